// The text of a zone in the device grid's zone column and in the zone list of its in-place editor:
// the zone number in three digits, then "-" and the description when there is one ("007-一楼", "007").
// The editing layer reads the first three characters back as the zone number.
#pragma once

#include <QString>

class ClsZoneInfo;

class ZoneText
{
public:
    static constexpr int kDigits = 3;

    static QString Of(const ClsZoneInfo& zone);
    // The number alone, in three digits.
    static QString Number(int zoneNumber);
};
