// What a running pane command shows and uses around its items: the main window's progress bar and
// panel 1 of its status bar, the status text of a running operation, the yield to the message loop
// between items, and the opening and closing of the panel link. Without a main window (and without
// installed targets) the display steps do nothing.
#pragma once

#include <QString>
#include <functional>

namespace ui
{
class ProgressBar;
class StatusBar;
} // namespace ui

namespace CommandDisplay
{

// The status text of a running operation: "正在 " + word + label + count + "/" + max + tail
// (正在 下载 设备:3/10). No other blanks are added.
QString StatusText(const QString& word, const QString& label, int count, int max, const QString& tail = {});

// ---- progress bar and status text
void SetProgressMax(int max); // a maximum below 1 is shown as 1 (the bar refuses 0)
int ProgressMax(); // the maximum as set (0 when nothing was set)
void SetProgressValue(int value); // a value outside the bar's range leaves the bar as it was
int ProgressValue();
void SetProgressVisible(bool visible);
void SetStatus(const QString& text);
QString Status();
// Progress value 0 and an empty status text.
void Reset();

// Lets the message loop run once (the user may press "cancel" meanwhile). While a transaction of the
// project database is open no event is handled: the bar and the status text are painted as they are
// (ShowNow) instead.
void DoEvents();
// Paints the bar and the status text as they are now, without the message loop, a few times a second
// at most: what a save running in a transaction shows of its progress.
void ShowNow();

// Targets other than the main window's bar (tests); nullptr for both goes back to the main window.
void Install(ui::ProgressBar* bar, ui::StatusBar* status);

} // namespace CommandDisplay

// Opening and closing the panel link for a transfer command: by default ClsComm::StartComm with
// g_nComPort and g_curController, and ClsComm::StopComm(g_nComPort). Tests install their own.
namespace CommandLink
{
struct Hooks {
    std::function<bool()> open;
    std::function<void()> close;
    // The result code the installed close answers (empty: 0).
    std::function<long()> closeCode;
};
// True when the link opened; false (StartComm has reported why) otherwise.
bool Open();
// The link client's result code of the close.
long Close();
// Replaces the hooks; empty hooks go back to the communication client.
void Install(Hooks hooks);
} // namespace CommandLink
