/*
 * Counts living scopes in one shared integer, so quiet lasts until the outermost ends.
 */
#include "QuietScope.h"

namespace ui
{

namespace
{
    int& depth()
    {
        static int value = 0;
        return value;
    }
} // namespace

QuietScope::QuietScope()
{
    ++depth();
}

QuietScope::~QuietScope()
{
    --depth();
}

bool IsQuiet()
{
    return depth() > 0;
}

} // namespace ui
