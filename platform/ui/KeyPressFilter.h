// KeyAscii semantics: a KeyPress handler sees the character code of a typed key (8 for Backspace,
// 13 for Enter, 27 for Esc, 1..26 for Ctrl+letter, the UTF-16 code of a printable character) and may
// change it; 0 swallows the key, another value is typed in its place. Keys that type nothing
// (arrows, F-keys) pass unseen.
#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;

namespace ui
{

constexpr int vbKeyBack = 8;
constexpr int vbKeyReturn = 13;
constexpr int vbKeyEscape = 27;

// The KeyAscii of a key event, or 0 when the key types no character.
int KeyAsciiOf(const QKeyEvent* event);

class KeyPressFilter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(int& keyAscii)>;

    // Installs itself on `target` (and is owned by it).
    KeyPressFilter(QObject* target, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
    bool m_resending = false;
};

} // namespace ui
