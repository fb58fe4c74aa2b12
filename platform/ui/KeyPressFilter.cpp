/*
 * Shows a handler the character code a key press would type, then compares the code before and
 * after the call. An unchanged code lets the original press through, 0 swallows it, and any other
 * value is sent to the same object as a new press in its place.
 */
#include "KeyPressFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace ui
{

namespace
{
    constexpr int kFirstPrintable = 32;
    constexpr int kDelete = 127;
} // namespace

int KeyAsciiOf(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
        return vbKeyBack;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vbKeyReturn;
    case Qt::Key_Escape:
        return vbKeyEscape;
    default:
        break;
    }
    // Ctrl+letter types the control code 1..26 (Ctrl+C 3, Ctrl+V 22, Ctrl+X 24); dropping it also
    // drops the editing command the key stands for.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // Ctrl must be held without Alt: AltGr can arrive as Ctrl+Alt, and such a key is judged by the
    // text it types.
    if (mods == Qt::ControlModifier && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return event->key() - Qt::Key_A + 1;
    const QString text = event->text();
    // Arrow keys have no text and a surrogate pair has two units; neither reaches the handler.
    if (text.size() != 1)
        return 0;
    const int code = text.at(0).unicode();
    return (code >= kFirstPrintable && code != kDelete) ? code : 0;
}

KeyPressFilter::KeyPressFilter(QObject* target, Handler handler)
    : QObject(target)
    , m_handler(std::move(handler))
{
    target->installEventFilter(this);
}

bool KeyPressFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || m_resending || !m_handler)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int original = KeyAsciiOf(key);
    if (original == 0)
        return false;
    int keyAscii = original;
    m_handler(keyAscii);
    if (keyAscii == original)
        return false;
    if (keyAscii != 0) {
        // Type the replacement character instead.
        const QString text(QChar(static_cast<char16_t>(keyAscii)));
        // The replacement carries its character as text with key 0, while Backspace types nothing
        // and needs its real key.
        QKeyEvent replacement(QEvent::KeyPress, keyAscii == vbKeyBack ? int(Qt::Key_Backspace) : 0,
            key->modifiers(), keyAscii == vbKeyBack ? QString() : text);
        // sendEvent() delivers before it returns, so the flag covers the whole delivery and keeps
        // the handler from being asked about its own replacement.
        m_resending = true;
        QCoreApplication::sendEvent(watched, &replacement);
        m_resending = false;
    }
    return true;
}

} // namespace ui
