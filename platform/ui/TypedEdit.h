// What of a user's edit a box takes under a typing rule (a longest text, or a test of the whole text).
// The edit replaced a run of the text before it by the run it brought in. When the rule refuses the
// text the edit leaves, the end of the brought run that it refuses is dropped, a surrogate pair never
// split, so the characters typed or pasted past the limit are refused where they come in and the rest
// of the text stays as it was. An edit that brings nothing in (a deletion) stands whole: a longer text
// set by code shortens as the user deletes.
#pragma once

#include <QString>
#include <functional>

namespace ui
{

// `edited` as the box takes it after `before`; `cursor` ends after what was kept of the brought run
// (left as it is when the edit stands whole).
QString FitTypedEdit(const QString& before, const QString& edited,
    const std::function<bool(const QString& text)>& takes, int& cursor);

} // namespace ui
