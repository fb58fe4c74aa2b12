#pragma once

#include <string>
#include <vector>

namespace instance
{

// True when a top-level window whose title is exactly one of `titlesUtf8` exists on the
// display. Only an X11 display (DISPLAY set, reachable) can list windows; without one (no
// display, offscreen, a display that does not answer) no window is found and the answer is
// false. The title is taken from _NET_WM_NAME, else from WM_NAME.
bool TopLevelWindowExists(const std::vector<std::string>& titlesUtf8);

} // namespace instance
