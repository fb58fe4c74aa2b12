// The text of a device's property cell, shared by the grid views and the row writers of every family.
//
// A family with a property list shows its two texts for the values 0 and 1; any other stored value is
// one the list lacks, and it is shown as itself, so that the grid never claims a value the record does
// not hold (and a press on the cell picks no entry for it).
#pragma once

#include <QString>
#include <QStringList>

class PropertyCellText
{
public:
    struct Rule {
        // The list's texts of 0 and 1 (first and second); null or fewer than two: no list.
        const QStringList* texts = nullptr;
        // The list is for a panel code above this one only; a lower code shows its number (< 0: every code).
        int textsAboveCode = -1;
        // Without the list: a panel code above this one shows only the flag "1" or "0" (< 0: never).
        int flagAboveCode = -1;
    };

    // `code` is the device's type as the panel knows it (its code within the family's catalogue).
    static QString Of(int property, int code, const Rule& rule);
};
