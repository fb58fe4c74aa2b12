// KeyDown semantics: a handler sees the VB key code of each key pressed (Enter 13, digits 48-57, letters
// 65-90, arrows 37-40 ...) and the shift state (1 Shift, 2 Ctrl, 4 Alt) before the key is typed and
// before KeyPress; setting the key code to 0 drops the key.
#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;

namespace ui
{

// The VB key code of a key event, or 0 for a key without one.
int KeyCodeOf(const QKeyEvent* event);

class KeyDownFilter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(int& keyCode, int shift)>;

    // Installs itself on `target` (and is owned by it). Install it after a KeyPressFilter so that it
    // runs first.
    KeyDownFilter(QObject* target, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};

} // namespace ui
