// The progress bar with Min, Max and Value as set. A range without room (Max <= Min, e.g. Max 0)
// shows an empty bar, never Qt's busy indicator. A Value outside Min..Max fails.
#pragma once

#include <QProgressBar>

namespace ui
{

class ProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int Min() const { return m_min; }
    bool SetMin(int min);
    int Max() const { return m_max; }
    bool SetMax(int max);
    int Value() const { return m_value; }
    bool SetValue(int value);
    bool isBusyIndicator() const { return minimum() == 0 && maximum() == 0; }

private:
    void apply();

    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
};

} // namespace ui
