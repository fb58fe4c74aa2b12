/*
 * Yields to the event loop and switches the busy cursor, using one state object for the whole
 * process. DoEvents counts first, then processes events, then runs the hook.
 */
#include "AppEvents.h"

#include <QApplication>
#include <QCursor>

namespace ui
{

namespace
{
    struct State {
        int yields = 0;
        bool process = true;
        std::function<void(int)> hook;
        bool busy = false;
    };

    State& state()
    {
        static State s;
        return s;
    }
} // namespace

void DoEvents()
{
    State& s = state();
    // Kept in a local because an event handler may call DoEvents again and raise the count before
    // the hook runs.
    const int yield = ++s.yields;
    if (s.process)
        QCoreApplication::processEvents();
    if (s.hook) {
        const std::function<void(int)> hook = s.hook; // the hook may replace itself
        hook(yield);
    }
}

int DoEventsCount()
{
    return state().yields;
}

void ResetDoEventsCount()
{
    state().yields = 0;
}

void SetDoEventsHook(std::function<void(int yield)> hook)
{
    state().hook = std::move(hook);
}

void SetDoEventsProcesses(bool process)
{
    state().process = process;
}

void SetBusyCursor(bool busy)
{
    State& s = state();
    // Qt stacks override cursors, so a repeated "on" must not push a second one.
    if (busy == s.busy)
        return;
    s.busy = busy;
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

bool BusyCursor()
{
    return state().busy;
}

} // namespace ui
