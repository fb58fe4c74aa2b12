// HandKeyCode: the texts in which a hand key travels between the tool and the communication server.
//  - 310 family: the upload reply is the bound device's one-code as three decimal digits ("000": no
//    device); the download code is 8 characters chosen by the key's function, sent with its own loop
//    and key-group arguments (zone indication: zone "000" + "000" + "64", loop 1, group 1; start one
//    device: device number + type characters, loop 0, group 0; silence: "000000" + "54", 1, 1).
//  - 740 and 4600 families: the device identifier, 8 characters both ways: 6 characters of device
//    number and 2 of device type ("**" for type 100); "FFFFFFFF" in any letter case means no device.
#pragma once

#include <QString>
#include <optional>

namespace HandKeyCode
{

// KeyType values: the function of a key.
inline constexpr int kZoneIndicationKey = 1;
inline constexpr int kStartDeviceKey = 2;
inline constexpr int kSilenceKey = 3;

inline constexpr int kCodeLength = 8;
inline constexpr int kDeviceNumberLength = 6;
inline constexpr int kOneCodeReplyLength = 3;
// The device type written "**" on the link.
inline constexpr int kCodedDeviceType = 100;
// The type text of that type where a user reads it (the grids, the picker, the workbook).
inline const QString kAnyTypeText = QStringLiteral("**-任何类型");

// The last two characters of a key's code: the device type, "**" for type 100, else two digits (a
// type above 100 by its code, the type mod 100).
QString TypeCharacters(int devtype);

// A 310 download: the code and the loop and key-group arguments that go with it.
struct Download310 {
    QString code;
    int loop = 0;
    int keyGroup = 0;
};
// The 310 download of a key; nullopt for a KeyType other than 1, 2, 3 (no code, never sent).
// `boundDeviceNumber` is the DeviceNumber of the first loop's device keyed "key" & devAddress (used
// only for KeyType 2 with a devAddress other than 0).
std::optional<Download310> Code310(
    int keyType, int zoneNum, int devAddress, int devtype, const QString& boundDeviceNumber);
// The one-code of a 310 upload reply: exactly three decimal digits; nullopt for anything else.
std::optional<int> ParseOneCode(const QString& reply);

// The 740/4600 download code: DeviceNumber left-padded with "0" to 6 characters ("000000" when it is
// longer), then the type characters.
QString DeviceIdCode(const QString& deviceNumber, int devtype);

// True for the reply "FFFFFFFF" in any letter case, or any other form of the empty slot's answer
// (DeviceId::IsEmptySlot): no device on the key.
bool IsNoDeviceReply(const QString& reply);
// A 740/4600 upload reply that names a device.
struct DeviceIdReply {
    QString deviceNumber; // the first 6 characters
    // The last 2 characters as a decimal number, 100 for "**" (any type); nullopt when they are neither.
    std::optional<int> devtype;
    QString typeText; // the last 2 characters upper-cased, "A" written "*" (for the message)
};
// nullopt for a reply too short to hold 8 characters.
std::optional<DeviceIdReply> ParseDeviceId(const QString& reply);
// The message-window text for an uploaded type that is no number.
QString UnknownTypeMessage(const QString& deviceNumber, const QString& typeText);

// The handshake panels' key byte is (panel - 1) * 64 + key number: whether it has room for the key
// (key 64 of the fourth panel would be 256).
bool FitsHandshakeKeyByte(int panel, int keyNum);
// The message-window text for a bound key the handshake panels have no key byte for.
QString KeyWithoutAddressMessage(int loop, int panel, int keyNum);
// The message-window text for a key of any type ("**") that a handshake panel cannot hold: its type
// travels as two decimal digits.
QString AnyTypeNotHeldMessage(const QString& deviceNumber);

} // namespace HandKeyCode
