// The device term of a linkage equation made from what the user typed: the 6-character device code
// (digits, "&" and "#" kept, any other character shown as "*") and the 2-digit device type. A typed
// type stands when the device-type catalogue holds it; otherwise the term takes the type of the
// controller's device with that code, as the device picker writes it, and "01" when no device has it.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class ClsControlInfo;

class DeviceTerm
{
public:
    // Whether the device-type catalogue holds a type.
    using KnownType = std::function<bool(int type)>;
    // The type of the device with a 6-character code; nullopt when no device has it.
    using DeviceType = std::function<std::optional<int>(const QString& code)>;

    // The 8-character term for a non-empty typed text (longer texts: the first 6 characters and the
    // last 2 as the type).
    static QString FromTyped(const QString& typed, const KnownType& known, const DeviceType& deviceType);
    // The two characters a term holds for a device type: its last two digits (type 5 is "05"; a type
    // stored above 100 by its code, 101 as "01" and 203 as "03").
    static QString TypeDigits(int type);

    // The type of the first registered device of `controller` whose code is `code` (the free code
    // "000000" names no device).
    static std::optional<int> TypeIn(ClsControlInfo& controller, const QString& code);
    // The same in the current controller (g_curController); nullopt without one.
    static std::optional<int> TypeInCurrent(const QString& code);
};
