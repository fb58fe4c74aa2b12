// The DeviceID: the text under which a device is named to a panel. Characters 1-6 are the device code,
// the rest the device type in decimal with at least two digits ("00"), so 8 characters for the types
// 0-99 and 9 for a type of 100 or more.
#pragma once

#include <QString>
#include <optional>

namespace DeviceId
{

inline constexpr int kCodeLength = 6;
inline constexpr int kTypeLength = 2;

// deviceNumber as it is (neither padded nor cut) followed by the type with at least two digits.
QString Compose(const QString& deviceNumber, int type);
// The device code: the first 6 characters.
QString Code(const QString& deviceId);
// The type: the last 2 characters read as a decimal number; nullopt when they are no number.
std::optional<int> Type(const QString& deviceId);
// The last 2 characters as an upload message shows them: upper-cased, every "A" made "*".
QString TypeForMessage(const QString& deviceId);
// True for a panel's answer from a slot that holds nothing: every device byte 0xFF, whatever digits the
// last byte is formatted with ("FFFFFFFF", "FFFFFFff", "FFFFFF255"; any letter case). Such a read fails.
bool IsEmptySlot(const QString& deviceId);

} // namespace DeviceId
