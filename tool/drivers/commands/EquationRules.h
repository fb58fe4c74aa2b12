// What the equation commands (list, editor and transfers) take from a family. Every default is the
// 740 family's value.
#pragma once

#include <QString>
#include <optional>

struct EquationRules {
    // Normal and gas equations in two lists (the pane's OptionGas chooses the one on show), each
    // keeping the gas rule (a normal equation names no gas action device, a gas equation names one),
    // each saved with its list's EquationType; false: one list (Equations) without a gas rule.
    bool normalAndGasLists = true;
    // The EquationType the list's "save" gives every equation of the one list (nullopt: each keeps
    // its own).
    std::optional<int> oneListSavedType;
    // Digits of the equation number at the head of Content (3, or 4 for the 4600 family).
    int numberDigits = 3;
    // Condition and action rows an equation holds at most (17, or 24 for the 4600 family).
    int maxDevices = 17;
    // "downloadall" opens the panel's list with an empty record before the first equation.
    bool openingRecord = true;
    // Compare ("compareall") is one of the list's commands.
    bool compare = true;
    // "uploadall" reads the panel's slots 1..n until the first empty one (0: slots 1..the panel's
    // equation total).
    int uploadSlots = 0;
    // With one list: the panel files a gas equation among its gas formulas, apart from the normal
    // ones, each kind numbered from 1 in list order. "uploadall" reads the gas formulas after the
    // normal ones (their own slot walk), and a single equation's upload and compare read its kind's
    // slot.
    bool gasSlotsApart = false;
    // "uploadall": a slot read as empty still makes the row of its number (false: no row, no record).
    bool uploadAllListsEmptySlots = true;
    // "uploadall" when the panel's totals cannot be read or name no equation: this line (nullopt: the
    // command ends without one).
    std::optional<QString> uploadAllNothingLine = QStringLiteral("控制器没有联动公式定义或者通讯不正常");
    // With one list: a download of the selected rows is refused while an equation of the list names
    // a gas action device ("联动公式 n 不能包含气体设备").
    bool oneListRefusesGas = false;
    // The gas test reads action terms of digits, "*" and "&" (false: "&" ends the walk, as any other
    // character but a digit or "*" does).
    bool gasTermsHoldAmpersand = true;

    // The equation editor grids (condition and action side):
    //  - the number a row laid out from the list shows in column 0: "n", " n" or none;
    enum class RowNumber { Plain, LeadingBlank, None };
    RowNumber editorRowNumber = RowNumber::Plain;
    //  - "insertdevice" makes the new last row current at its device column (false: the current
    //    cell stays);
    bool insertedRowCurrent = false;
    //  - "deletedevice" on the only data row leaves "0" in the action grid's delay (false: empty);
    bool emptiedDelayReadsZero = true;
    //  - "deletedevice" writes the numbers of the rows from the removed one on again.
    bool deleteRenumbers = true;
};
