// The checks a workbook import makes on a cell before it takes the value, the ones the grid editors
// make where the value is typed: a device code is six digits, a text that goes to a panel fits its code
// page and its length. A refusal names the column and the value. A panel upload holds what it reads to
// the same checks: a reply outside them is a failed read.
#pragma once

#include <QString>

namespace ImportedCell
{
// The free code: a key or device that binds nothing.
inline const QString kFreeCode = QStringLiteral("000000");

// An empty code cell, or the eight zeros earlier versions stored for one: the free code.
bool IsFree(const QString& code);
// "\n第<col>列“<value>”" followed by the reason.
QString Refusal(int col, const QString& value, const QString& reason);
// Six decimal digits, as the code editor ("###-###") takes them.
bool IsDeviceCode(const QString& code);
// A hand key's code: six characters, each a digit or "*", "&" or "#" (a key bound to every device the
// pattern matches, as the device picker's fuzzy pick or the key's code box leaves it).
bool IsKeyCode(const QString& code);
// The reason a code cell is refused ("" when it is a device code).
QString CodeProblem(const QString& code);
// A stored code as the imports take it (`keyPattern`: a hand key's or a broadcast key's, which may hold
// "*", "&" and "#"): the free code for an empty one or the eight zeros, the code itself where it is one,
// any other as the free code, with `line` set to the message-window line naming it after `what` (empty
// otherwise).
QString KeptCode(const QString& code, bool keyPattern, const QString& what, QString& line);
// The reason a text cannot go to a panel: a control character (U+0000-U+001F, DEL), a character the
// panels' code page lacks, or more than
// `length` characters (0: any length); "" when it can.
QString PanelTextProblem(const QString& text, int length);
// The nearest text PanelTextProblem passes (at any length): `text` without its control characters and
// the characters the panels' code page lacks.
QString PanelTextKept(const QString& text);
// The highest number a field of `digits` decimal digits holds (999 for three).
int HighestNumber(int digits);
} // namespace ImportedCell
