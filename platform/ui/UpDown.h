// The up-down (spin) control: two arrow buttons. UpClick / DownClick are raised for the user's clicks;
// Value steps by Increment between Min and Max (wrapping when Wrap is set) and raises Change when it
// changes, by a click or by code.
#pragma once

#include "Event.h"

#include <QWidget>
#include <functional>

class QToolButton;

namespace ui
{

class UpDown : public QWidget
{
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    int Value() const { return m_value; }
    bool SetValue(int value); // Min..Max; Change when it differs
    int Min() const { return m_min; }
    void SetMin(int v) { m_min = v; }
    int Max() const { return m_max; }
    void SetMax(int v) { m_max = v; }
    int Increment() const { return m_increment; }
    void SetIncrement(int v) { m_increment = v; }
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool wrap) { m_wrap = wrap; }

    Event<> onUpClick;
    Event<> onDownClick;
    Event<> onChange;

    // Test seams (also what the buttons do).
    void clickUp();
    void clickDown();
    void spinUp(int steps)
    {
        for (int i = 0; i < steps; ++i)
            clickUp();
    }
    void spinDown(int steps)
    {
        for (int i = 0; i < steps; ++i)
            clickDown();
    }

private:
    void step(int delta);

    QToolButton* m_up;
    QToolButton* m_down;
    int m_value = 0;
    int m_min = 0;
    int m_max = 10;
    int m_increment = 1;
    bool m_wrap = false;
};

} // namespace ui
