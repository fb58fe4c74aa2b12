// What the equation commands (list, editor and transfers) take from a family. Every default is the
// 740 family's value.
#pragma once

#include <QString>

struct EquationRules {
    // Normal and gas equations in two lists (the pane's OptionGas chooses the one on show), each
    // keeping the gas rule (a normal equation names no gas action device, a gas equation names one);
    // false: one list (Equations) without a gas rule, saved with EquationType 0.
    bool normalAndGasLists = true;
    // Digits of the equation number at the head of Content (3, or 4 for the 4600 family).
    int numberDigits = 3;
    // Whether a Content made from a list row keeps the Tab after its last cell.
    bool trailingTab = false;
    // Condition and action rows an equation holds at most (17, or 24 for the 4600 family).
    int maxDevices = 17;
    // "downloadall" opens the panel's list with an empty record before the first equation.
    bool openingRecord = true;
    // Compare ("compareall") is one of the list's commands.
    bool compare = true;
    // "uploadall" reads the panel's slots 1..n until the first empty one (0: slots 1..the panel's
    // equation total).
    int uploadSlots = 0;
    // With one list: a download of the selected rows is refused while an equation of the list names
    // a gas action device ("联动公式 n 不能包含气体设备").
    bool oneListRefusesGas = false;
    // The editor's "insertdevice" makes the appended row the grid's current row, column 1 current.
    bool insertedRowCurrent = false;
    // The delay cell of the action grid's only data row that "deletedevice" empties.
    QString emptiedDelay = QStringLiteral("0");
};
