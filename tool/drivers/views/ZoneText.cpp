/*
 * Formats zone numbers and zone labels; Of builds on Number, so both pad alike.
 */
#include "ZoneText.h"

#include "ClsZoneInfo.h"

QString ZoneText::Number(int zoneNumber)
{
    // Base 10, zeros on the left: 42 gives "042".
    return QStringLiteral("%1").arg(zoneNumber, kDigits, 10, QLatin1Char('0'));
}

QString ZoneText::Of(const ClsZoneInfo& zone)
{
    const QString number = Number(zone.ZoneNumber());
    return zone.Description().isEmpty() ? number : number + QStringLiteral("-") + zone.Description();
}
