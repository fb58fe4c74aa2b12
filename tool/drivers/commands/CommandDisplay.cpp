/*
 * Shows a command's progress on a bar and a status panel, and opens and closes the panel link,
 * each through replaceable targets. Every display call looks its widget up anew through Bar or
 * StatusPanel and does nothing when there is none. The targets, the maximum and the link hooks are
 * held in file-level variables, so all commands share them. Callers yield between items through
 * DoEvents, which falls back to ShowNow during a transaction.
 */
#include "CommandDisplay.h"

#include "ClsComm.h"
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "DriverHost.h"
#include "ModPublic.h"
#include "ProgressBar.h"
#include "StatusBar.h"

#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>

namespace CommandDisplay
{

namespace
{
    constexpr int kStatusPanel = 1;

    // QPointer turns null when the widget is destroyed, so a target that has gone is skipped
    // instead of being used.
    QPointer<ui::ProgressBar> s_bar;
    QPointer<ui::StatusBar> s_status;
    bool s_installed = false;
    int s_max = 0;

    ui::ProgressBar* Bar()
    {
        // Once targets are installed there is no fallback: a missing one gives null, not the main
        // window's widget.
        if (s_installed)
            return s_bar.data();
        DriverHost* main = DriverHost::Current();
        return main ? main->ProgressBar : nullptr;
    }

    ui::StatusBar* StatusPanel()
    {
        if (s_installed)
            return s_status.data();
        DriverHost* main = DriverHost::Current();
        return main ? main->StatusBar : nullptr;
    }
} // namespace

QString StatusText(const QString& word, const QString& label, int count, int max, const QString& tail)
{
    return QStringLiteral("正在 ") + word + label + QString::number(count) + QStringLiteral("/")
        + QString::number(max) + tail;
}

void SetProgressMax(int max)
{
    // Kept as given while the bar gets at least 1: for a maximum of 0, ProgressMax answers 0 and
    // the bar is set to 1.
    s_max = max;
    if (ui::ProgressBar* bar = Bar())
        bar->SetMax(std::max(max, 1));
}

int ProgressMax()
{
    return s_max;
}

void SetProgressValue(int value)
{
    // A value outside the bar's range is not put into it: the bar keeps its last value (the status
    // text still counts on).
    if (ui::ProgressBar* bar = Bar())
        bar->SetValue(static_cast<double>(value));
}

int ProgressValue()
{
    ui::ProgressBar* bar = Bar();
    return bar ? static_cast<int>(bar->Value()) : 0;
}

void SetProgressVisible(bool visible)
{
    if (ui::ProgressBar* bar = Bar())
        bar->setVisible(visible);
}

void SetStatus(const QString& text)
{
    if (ui::StatusBar* status = StatusPanel())
        status->SetPanelText(kStatusPanel, text);
}

QString Status()
{
    ui::StatusBar* status = StatusPanel();
    return status ? status->PanelText(kStatusPanel) : QString();
}

void Reset()
{
    // Only the value goes back; the bar's maximum and s_max stay until the next SetProgressMax.
    if (ui::ProgressBar* bar = Bar())
        bar->SetValue(bar->Min());
    SetStatus(QString());
}

void DoEvents()
{
    // Handling events here could run other code in the middle of the open transaction.
    if (ClsDatabase::AnyInTransaction())
        ShowNow();
    else
        ModPublic::DoEvents();
}

void ShowNow()
{
    constexpr qint64 kIntervalMs = 50;
    // One timer serves all callers. It is invalid before the first call, which therefore paints at
    // once; later calls within 50 ms of the last paint return without painting.
    static QElapsedTimer lastPaint;
    if (lastPaint.isValid() && lastPaint.elapsed() < kIntervalMs)
        return;
    lastPaint.start();
    // repaint draws immediately, whereas update would wait for the event loop, which does not run
    // here.
    if (ui::ProgressBar* bar = Bar(); bar && bar->isVisible())
        bar->repaint();
    if (ui::StatusBar* status = StatusPanel(); status && status->isVisible())
        status->repaint();
}

void Install(ui::ProgressBar* bar, ui::StatusBar* status)
{
    s_bar = bar;
    s_status = status;
    // One target is enough to switch away from the main window; the one passed as null then shows
    // nothing.
    s_installed = bar || status;
}

} // namespace CommandDisplay

namespace CommandLink
{

namespace
{
    Hooks s_hooks;
}

bool Open()
{
    if (s_hooks.open)
        return s_hooks.open();
    if (!ModPublic::g_objComm)
        return false;
    return ModPublic::g_objComm->StartComm(ModPublic::g_nComPort, ModPublic::g_curController);
}

long Close()
{
    if (s_hooks.close) {
        s_hooks.close();
        // The code is asked for after the close hook has run, so it can report that close.
        return s_hooks.closeCode ? s_hooks.closeCode() : 0;
    }
    if (!ModPublic::g_objComm)
        return 0;
    ModPublic::g_objComm->StopComm(ModPublic::g_nComPort);
    return ModPublic::g_objComm->LastResult();
}

void Install(Hooks hooks)
{
    s_hooks = std::move(hooks);
}

} // namespace CommandLink
