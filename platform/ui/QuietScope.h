// Code changes made while a QuietScope is alive raise no events (Change, Click) in the controls of this
// layer; the user's own actions still do. Families use it where placing an editor must not commit
// the value it shows, and to reset an option button without re-running its Click handler. Scopes nest.
#pragma once

namespace ui
{

class QuietScope
{
public:
    QuietScope();
    ~QuietScope();
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;
};

// True while a QuietScope is alive.
bool IsQuiet();

} // namespace ui
