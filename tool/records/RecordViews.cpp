/*
 * Keeps the single installed views pointer without owning it; installing nullptr removes it.
 */
#include "RecordViews.h"

namespace
{
RecordViews* s_views = nullptr;
}

RecordViews* RecordViews::Current()
{
    return s_views;
}

void RecordViews::Install(RecordViews* views)
{
    s_views = views;
}
