// The equation list's text rules: a typed device term made into its cell (a condition term: 6-character
// device code and 2-digit type; an action term: the same and two further digits), and an equation's
// RealContent made readable for the equation dialog (" + ", " x ", the mark between blanks, the
// 10-character action codes set apart).
#pragma once

#include <QString>
#include <functional>

class EquationTerm
{
public:
    // Whether the device-type catalogue holds a type.
    using KnownType = std::function<bool(int type)>;

    // The cell for the typed text `typed`; `previous` is the cell before the edit (an empty text keeps
    // it); `action` when a relation mark stands left of the cell.
    static QString Normalise(
        const QString& typed, const QString& previous, bool action, const KnownType& known);

    // The RealContent laid out for reading ("01000101 + 01000201 =x 0100030101 0100040101").
    static QString Readable(const QString& realContent);
};
