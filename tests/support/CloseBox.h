// The user's close box and Escape key on a window, for the tests of how each window ends: the close box
// reaches the window as the window system's close request does (a spontaneous close), Escape goes to
// the control with the focus and travels up to the window as a real key press does.
#pragma once

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace userinput
{

// A press on the window's close box (also what Alt+F4 asks). The window must be on show.
inline void PressCloseBox(QWidget& window)
{
    QWindow* handle = window.window()->windowHandle();
    if (!handle)
        return;
    QCloseEvent close;
    QCoreApplication::sendEvent(handle, &close);
}

// Escape pressed in the window: at its focused control, or at the window when none has the focus.
inline void PressEscape(QWidget& window)
{
    QWidget* target = window.window()->focusWidget();
    QTest::keyClick(target ? target : window.window(), Qt::Key_Escape);
}

// The two ways a user closes a window without its buttons, for tables of cases.
struct UserClose {
    const char* name;
    std::function<void(QWidget&)> act;
};

inline const UserClose kUserCloses[] = {
    { "Escape", [](QWidget& w) { PressEscape(w); } },
    { "close box", [](QWidget& w) { PressCloseBox(w); } },
};

// What ExecAndClose answers for a dialog that the act left open (the test then closes it itself).
constexpr int kDialogLeftOpen = 99;

// Runs the dialog modal, as the program opens it, and does `act` once it is up; answers the dialog's
// result (kDialogLeftOpen when it was still open a while after the act).
inline int ExecAndClose(QDialog& dialog, const std::function<void(QDialog&)>& act)
{
    constexpr int kGuardMs = 3000;
    QTimer::singleShot(0, &dialog, [&dialog, act] { act(dialog); });
    QTimer::singleShot(kGuardMs, &dialog, [&dialog] {
        if (dialog.isVisible())
            dialog.done(kDialogLeftOpen);
    });
    return dialog.exec();
}

} // namespace userinput
