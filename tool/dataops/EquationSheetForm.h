// The equation texts of the definition workbook's equation sheet.
#pragma once

#include <QString>

namespace EquationSheetForm
{
// A RealContent cut into pieces, each followed by one blank, trimmed: the relation piece (the last
// condition code with the first mark character) and the rest of the mark stand together, every action
// code is its own piece. "C1+C2xC3==xA1A2" -> "C1+ C2x C3==x A1 A2".
QString FromRealContent(const QString& realContent);
// Why the import refuses the text of an equation cell, its blanks removed: "" when it takes it; a
// character no panel takes, no text a panel holds ("：联动公式无效"), or with `digitCodes` (a family
// whose panels take device codes as digits) a group or special term. An empty text is refused apart.
// The export leaves out what this refuses.
QString TextProblem(const QString& text, bool digitCodes);
// The characters after the last "=" or lower-case "x" at position 5 or later, blanks dropped.
QString ResultPartOf(const QString& text);
// True when an action code of a laid-out content carries the gas type 37 at its characters 7-8.
bool IsGasEquation(const QString& text);
} // namespace EquationSheetForm
