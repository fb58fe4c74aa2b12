/*
 * Offers a handler each key press as a VB key code before the target handles it. KeyCodeOf()
 * translates Qt's key, and eventFilter() passes the code by reference and reads it back. Only a 0
 * left there has an effect; any other new value lets the original key through unchanged.
 */
#include "KeyDownFilter.h"

#include "FlexGrid.h"

#include <QKeyEvent>

namespace ui
{

namespace
{
    constexpr int vbKeyBackCode = 8;
    constexpr int vbKeyTab = 9;
    constexpr int vbKeyReturnCode = 13;
    constexpr int vbKeyEscapeCode = 27;
    constexpr int vbKeySpace = 32;
    constexpr int vbKeyPageUp = 33;
    constexpr int vbKeyPageDown = 34;
    constexpr int vbKeyEnd = 35;
    constexpr int vbKeyHome = 36;
    constexpr int vbKeyLeft = 37;
    constexpr int vbKeyUp = 38;
    constexpr int vbKeyRight = 39;
    constexpr int vbKeyDown = 40;
    constexpr int vbKeyInsert = 45;
    constexpr int vbKeyDelete = 46;
    constexpr int vbKeyF1 = 112;
} // namespace

int KeyCodeOf(const QKeyEvent* event)
{
    const int key = event->key();
    // Qt numbers these keys by their ASCII capitals and digits, so A is 65 with or without Shift.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key; // the same codes
    // The function keys are consecutive in both numberings: F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return vbKeyF1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return vbKeyBackCode;
    case Qt::Key_Tab:
        return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vbKeyReturnCode;
    case Qt::Key_Escape:
        return vbKeyEscapeCode;
    case Qt::Key_Space:
        return vbKeySpace;
    case Qt::Key_PageUp:
        return vbKeyPageUp;
    case Qt::Key_PageDown:
        return vbKeyPageDown;
    case Qt::Key_End:
        return vbKeyEnd;
    case Qt::Key_Home:
        return vbKeyHome;
    case Qt::Key_Left:
        return vbKeyLeft;
    case Qt::Key_Up:
        return vbKeyUp;
    case Qt::Key_Right:
        return vbKeyRight;
    case Qt::Key_Down:
        return vbKeyDown;
    case Qt::Key_Insert:
        return vbKeyInsert;
    case Qt::Key_Delete:
        return vbKeyDelete;
    default:
        return 0;
    }
}

KeyDownFilter::KeyDownFilter(QObject* target, Handler handler)
    : QObject(target)
    , m_handler(std::move(handler))
{
    // Qt runs the filter installed last first, so the order of installation decides which one sees
    // a key before the others.
    target->installEventFilter(this);
}

bool KeyDownFilter::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_handler)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    int code = KeyCodeOf(key);
    // A key without a code must leave here: the test at the end would take its 0 for a dropped key
    // and swallow it.
    if (code == 0)
        return false;
    m_handler(code, VbShift(key->modifiers()));
    return code == 0; // 0: the key is dropped
}

} // namespace ui
