// The equation list's text rules: a typed device term made into its cell (a condition term: 6-character
// device code and 2-digit type, DeviceTerm; an action term: the same and two further digits, the
// delay), and an equation's
// RealContent made readable for the equation dialog (" + ", " x ", the mark between blanks, the
// 10-character action codes set apart).
#pragma once

#include "DeviceTerm.h"

#include <QString>

class EquationTerm
{
public:
    using KnownType = DeviceTerm::KnownType;
    using DeviceType = DeviceTerm::DeviceType;

    // The cell for the typed text `typed`; `previous` is the cell before the edit (an empty text keeps
    // it); `action` when a relation mark stands left of the cell. An action cell always holds 10
    // characters: one or two digits typed over an action term are its new delay, any other text ending
    // in two digits is a device term and its delay ("00" when it does not end in two digits).
    static QString Normalise(const QString& typed, const QString& previous, bool action, const KnownType& known,
        const DeviceType& deviceType);

    // The cell for a block edit that rewrote positions `from`..`to` (from 1) of the term `previous` into
    // `edited`. A run over the device code alone that leaves six digits there gives the term typing that
    // code gives: the type of the device with the code, "01" when none has it (the type digits left in
    // the cell were the old device's). Any other edit, a pattern's among them (its type digits are the
    // pattern's own), is taken as typed whole.
    static QString Rewritten(const QString& edited, const QString& previous, int from, int to, bool action,
        const KnownType& known, const DeviceType& deviceType);

    // The RealContent laid out for reading ("01000101 + 01000201 =x 0100030101 0100040101").
    static QString Readable(const QString& realContent);
};
