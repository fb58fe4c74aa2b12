// The block editor's text rules: a range of character positions of a cell replaced by a running number
// padded to the range's width, and how the running number moves from row to row (count up stopping at
// the range's largest number, count down stopping at zero, or stay equal).
#pragma once

#include <QString>
#include <cstdint>

namespace BlockEdit
{

enum class Mode { Up, Down, Equal };

// The mode of a mode-list text: "递增", "递减"; anything else counts as "相等".
Mode ModeOf(const QString& text);

// `old` with positions `from`..`to` (from 1) replaced by `value` padded with "0" to to - from + 1
// characters; characters missing before `from` are not inserted.
QString Replace(const QString& old, int from, int to, std::int64_t value);

// The largest number of `width` digits (capped at 18 digits).
std::int64_t Largest(int width);

// One row of a run: the value written into this row (kept within 0 .. Largest(width)), and `value`
// moved on for the next row.
std::int64_t Step(Mode mode, std::int64_t& value, int width);

// The start value of the masked box: its text as a whole number, 0 when it is not one (an empty box
// or places left unfilled).
std::int64_t StartValue(const QString& text);

} // namespace BlockEdit
