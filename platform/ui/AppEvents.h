// DoEvents and the busy cursor.
// DoEvents processes pending events once (user input included, so that a "cancel" button works in the
// middle of a long command). Every call is counted; tests may install a hook that runs at each yield
// (to click something at yield k) and may turn the processing itself off.
// SetBusyCursor is an on/off switch: repeated "on" calls need only one "off".
#pragma once

#include <functional>

namespace ui
{

void DoEvents();
int DoEventsCount();
void ResetDoEventsCount();
// Called with the 1-based number of each yield, after the events were processed. nullptr removes it.
void SetDoEventsHook(std::function<void(int yield)> hook);
// false: DoEvents only counts and runs the hook (a "no-op yield").
void SetDoEventsProcesses(bool process);

void SetBusyCursor(bool busy);
bool BusyCursor();

} // namespace ui
