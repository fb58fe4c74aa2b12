// The rules that keep a device row's three hand-key cells consistent after one of them was edited:
// loop L (column 7), panel P (column 8) and key K (column 9). The edited cell is cut to two characters
// and, when it is not a number or its number is 0 ("00"), becomes "0" first. Setting a loop on a row without
// panel or key gives panel 1 and a key chosen by `firstKeyFree` (key 1 of panel 1 of that loop: missing or
// free gives "1", bound "0"); a panel without a loop gives loop 1; a key without loop or panel gives loop and
// panel 1.
#pragma once

#include <QString>
#include <functional>

class HandKeyCells
{
public:
    enum class Column { Loop, Panel, Key };
    // The state of key 1 of panel 1 of a loop.
    enum class FirstKey { Missing, Free, Bound };

    QString L;
    QString P;
    QString K;
    // A key set to "0" sets loop and panel to "0" too (otherwise they stay).
    bool zeroKeyClears = false;

    // Applies the rules after an edit of `edited`. `firstKey(loop)` is asked only when a loop is set on
    // a row without panel or key. Answers true when key 1 of panel 1 is free and the caller is to bind
    // it to the device.
    bool Apply(Column edited, const std::function<FirstKey(int loop)>& firstKey);

    // The number a cell reads as (0 for a text that is not a number).
    static int Number(const QString& cell);
};
