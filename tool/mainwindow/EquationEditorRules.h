// What the equation pane's in-place editors write into a grid cell: the device-code normalisation of
// the text box (general rules, and the rules of controller type 20 that also rewrite the delay cell),
// and the delay box. Pure functions; `known(type)` answers whether the device-type catalogue holds a type.
#pragma once

#include "DeviceTerm.h"

#include <QString>

namespace EquationEditorRules
{
using KnownType = DeviceTerm::KnownType;
using DeviceType = DeviceTerm::DeviceType;

constexpr int kCodeLength = 8;
constexpr int kMaxDelay = 99;

// The device cell for a typed text under the general rules (every controller type but 20): the device
// term of DeviceTerm. An empty text gives `previous` (emptying the box never empties the cell).
QString DeviceCode(
    const QString& typed, const QString& previous, const KnownType& known, const DeviceType& deviceType);

// Type 20: the device cell and the delay cell of the same row.
struct Type20Cells {
    QString device;
    QString delay;
};
Type20Cells DeviceCode20(
    const QString& typed, const QString& previous, const QString& delay, const KnownType& known);

// The delay box: `boxText` is the box's text with its "_" prompts. Answers the new delay cell and, for
// type 20, the new device cell (unchanged when it holds other than 8 characters).
struct DelayCells {
    QString delay;
    QString device;
};
DelayCells Delay(const QString& boxText, const QString& delayCell, const QString& deviceCell, bool type20);
} // namespace EquationEditorRules
