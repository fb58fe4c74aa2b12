// How points are paired by the device code they hold. The hand-key save binds a device to the key that
// holds its code, the device save releases the keys that still hold the code of an unbound device, and
// every duplicate check (devices, hand keys, multi-line points, broadcast and telephone keys) reports
// two points that hold the same code, whatever their loop, panel or key number.
//
// The free code "000000" names no device: a point that holds it is paired with nothing, and so is a
// point its check passes over as empty. A point is never paired with itself.
#pragma once

#include <QString>

class ClsBroadCast;
class ClsDevInfo;
class ClsKeyInfo;
class ClsMultiKz;

class CodePairing
{
public:
    static const QString kFreeCode;

    // What a point is to a duplicate check.
    enum class Kind { Device, HandKey, MultiKz, BroadCast };
    struct Point {
        Kind kind = Kind::Device;
        int loop = 0;
        int panel = 0; // 0 where the kind has no panels
        int key = 0; // the key number, or the device's address
        QString number; // the device code as stored
        QString compared; // what the check compares: the code, with the type where it compares it too
        bool empty = false; // passed over by its check as empty
    };

    static bool IsFree(const QString& number) { return number == kFreeCode; }
    // A duplicate: two different points, neither free nor empty, that hold the same code.
    static bool Pairs(const Point& a, const Point& b);

    // The points as their checks compare them: a device and a multi-line point by code and type, a
    // broadcast or telephone key by code alone (a broadcast and a telephone key may pair), a hand key
    // by the address of the device it names (none: empty).
    static Point Of(const ClsDevInfo& device);
    static Point Of(const ClsMultiKz& point);
    static Point Of(const ClsBroadCast& key);
    static Point Of(const ClsKeyInfo& key);
};
