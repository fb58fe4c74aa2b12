/*
 * Turns hand-key settings into the fixed-width texts of the link, reads the replies back and words
 * the operator messages for keys that cannot travel. The functions keep no state and make no link
 * calls. TypeCharacters writes the type ending for the downloads, and ParseDeviceId compares with
 * its result, so a change to the type 100 marker reaches both directions. A caller has to ask
 * IsNoDeviceReply before ParseDeviceId, which does no such test and would read "FFFFFFFF" as a
 * device numbered "FFFFFF".
 */
#include "HandKeyCode.h"

#include "DeviceId.h"
#include "ModPublic.h"
#include "PeripheralValues.h"

#include <limits>

namespace HandKeyCode
{

namespace
{
    const QString kNoDevice = QStringLiteral("000000");
    const QString kZoneSuffix = QStringLiteral("64");
    const QString kSilenceSuffix = QStringLiteral("54");
    const QString kNoDeviceType = QStringLiteral("03"); // a start key without device: the number 3
    const QString kNoDeviceReply = QStringLiteral("FFFFFFFF");
    constexpr int kZoneDigits = 3;
    constexpr int kTypeDigits = 2;
    constexpr int kLeftSide = 1; // PadString: fill in front
    constexpr int kHandshakeKeysPerPanel = 64;
    constexpr int kLargestKeyByte = 255;
    // Loop and key-group arguments of the 310 zone-indication and silence codes.
    constexpr int kFunctionKeyLoop = 1;
    constexpr int kFunctionKeyGroup = 1;

    bool allDigits(const QString& s)
    {
        // An empty text passes, since no character fails, so a caller that needs digits has to
        // check the length as well.
        for (const QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    }
} // namespace

QString TypeCharacters(int devtype)
{
    // This test has to come before the modulo: 100 % 100 is 0, and type 100 would go out as type
    // 0.
    if (devtype == kCodedDeviceType)
        return QStringLiteral("**");
    // A type of the high catalogue (a TS4600 device's 100 + code) travels as its code: the code is
    // always two characters.
    return RecordValue::FormatDigits(devtype % kCodedDeviceType, kTypeDigits);
}

std::optional<Download310> Code310(
    int keyType, int zoneNum, int devAddress, int devtype, const QString& boundDeviceNumber)
{
    switch (keyType) {
    // Zone 5 gives "005" + "000" + "64", so the code is "00500064".
    case kZoneIndicationKey:
        return Download310 { RecordValue::FormatDigits(zoneNum, kZoneDigits) + QStringLiteral("000")
                + kZoneSuffix,
            kFunctionKeyLoop, kFunctionKeyGroup };
    case kStartDeviceKey:
        // Without an address the bound number and the type are both ignored and the code is
        // "00000003".
        if (devAddress == 0)
            return Download310 { kNoDevice + kNoDeviceType, 0, 0 };
        // The number is used as given, without the padding DeviceIdCode applies: the code has 8
        // characters only when the caller passes 6.
        return Download310 { boundDeviceNumber + TypeCharacters(devtype), 0, 0 };
    case kSilenceKey:
        return Download310 { kNoDevice + kSilenceSuffix, kFunctionKeyLoop, kFunctionKeyGroup };
    default:
        return std::nullopt;
    }
}

std::optional<int> ParseOneCode(const QString& reply)
{
    // The digit test keeps out texts such as "-12" or " 12", which have the right length and which
    // toInt would accept. "007" gives 7, and "000" gives 0 rather than nullopt.
    if (reply.size() != kOneCodeReplyLength || !allDigits(reply))
        return std::nullopt;
    return reply.toInt();
}

QString DeviceIdCode(const QString& deviceNumber, int devtype)
{
    // Number "123" with type 3 becomes "000123" + "03".
    return ModPublic::PadString(deviceNumber, QStringLiteral("0"), kDeviceNumberLength, kLeftSide)
        + TypeCharacters(devtype);
}

bool IsNoDeviceReply(const QString& reply)
{
    return reply.compare(kNoDeviceReply, Qt::CaseInsensitive) == 0 || DeviceId::IsEmptySlot(reply);
}

std::optional<DeviceIdReply> ParseDeviceId(const QString& reply)
{
    // Only a short reply is refused. In a longer one the number comes from the front and the type
    // from the end, and what lies between is ignored.
    if (reply.size() < kCodeLength)
        return std::nullopt;
    DeviceIdReply r;
    r.deviceNumber = reply.left(kDeviceNumberLength);
    const QString last = reply.right(kTypeDigits);
    const std::optional<long long> n = RecordValue::ToWholeNumber(last);
    if (n && *n >= std::numeric_limits<std::int16_t>::min() && *n <= std::numeric_limits<std::int16_t>::max())
        r.devtype = static_cast<int>(*n);
    // Upper-casing comes first because the replacement looks for a capital "A" only: "aa" becomes
    // "AA" and then "**".
    r.typeText = last.toUpper().replace(QLatin1Char('A'), QLatin1Char('*'));
    // "**" (the server may hand the pattern's "A"s back) is the type a download writes for type 100:
    // the key reads back as it was sent.
    if (r.typeText == TypeCharacters(kCodedDeviceType))
        r.devtype = kCodedDeviceType;
    return r;
}

QString UnknownTypeMessage(const QString& deviceNumber, const QString& typeText)
{
    return QStringLiteral("上传手动键:设备编码为") + deviceNumber + QStringLiteral("的设备的类型（")
        + typeText + QStringLiteral("）在数据库中不存在") + QStringLiteral("\r\n")
        + QStringLiteral("请添加此设备类型或者进行更正,系统已经把这个设备的类型设为未定义");
}

bool FitsHandshakeKeyByte(int panel, int keyNum)
{
    // Panel 4, key 63 gives 3 * 64 + 63 = 255 and just fits. Only the upper limit is tested, so
    // panel and key are expected to count from 1.
    return (panel - 1) * kHandshakeKeysPerPanel + keyNum <= kLargestKeyByte;
}

QString KeyWithoutAddressMessage(int loop, int panel, int keyNum)
{
    return QStringLiteral("回路 ") + QString::number(loop) + QStringLiteral(" 手动盘 ")
        + QString::number(panel) + QStringLiteral(" 的手动键 ") + QString::number(keyNum)
        + QStringLiteral(" 在控制器上没有地址,不能上传和下载");
}

QString AnyTypeNotHeldMessage(const QString& deviceNumber)
{
    return QStringLiteral("下载手动键:设备编码为") + deviceNumber + QStringLiteral("的设备的类型（")
        + TypeCharacters(kCodedDeviceType)
        + QStringLiteral("）控制器不能保存,这个手动键没有下载,请为它选择一个设备类型");
}

} // namespace HandKeyCode
