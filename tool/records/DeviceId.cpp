/*
 * Builds a DeviceID from code and type, takes it apart again and recognises the reply of an empty
 * slot.
 */
#include "DeviceId.h"

#include "RecordValue.h"

namespace DeviceId
{

QString Compose(const QString& deviceNumber, int type)
{
    return deviceNumber + RecordValue::FormatDigits(type, kTypeLength);
}

QString Code(const QString& deviceId)
{
    return deviceId.left(kCodeLength);
}

std::optional<int> Type(const QString& deviceId)
{
    // "00123405" gives 5, and "001234FF" gives nullopt. Trimming lets a blank beside a single
    // digit pass.
    const QString chars = deviceId.right(kTypeLength).trimmed();
    if (chars.isEmpty())
        return std::nullopt;
    for (const QChar c : chars)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return chars.toInt();
}

QString TypeForMessage(const QString& deviceId)
{
    return deviceId.right(kTypeLength).toUpper().replace(QLatin1Char('A'), QLatin1Char('*'));
}

bool IsEmptySlot(const QString& deviceId)
{
    // Takes everything after the code, not the last two characters, because "255" has three.
    const QString lastByte = deviceId.mid(kCodeLength);
    return deviceId.left(kCodeLength).compare(QStringLiteral("FFFFFF"), Qt::CaseInsensitive) == 0
        && (lastByte.compare(QStringLiteral("FF"), Qt::CaseInsensitive) == 0 || lastByte == QStringLiteral("255"));
}

} // namespace DeviceId
