// A zone (分区) of a controller: number, text and background colours (RGB values, red in the low byte)
// and description, stored as one row of the table zoneinfo. The families use the variants
// ClsZoneInfoVa310, ClsZoneInfoEn740 and ClsZoneInfoCh4600, which place a zone in its controller's
// zones collection and give it its node in the zone tree (ZoneAdd); zones exchange nothing with a panel.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

namespace ui
{
class FlexGrid;
}

class ClsZoneInfo : public std::enable_shared_from_this<ClsZoneInfo>
{
public:
    static constexpr std::int32_t kWhite = 16777215;
    static constexpr std::int32_t kBlack = 0;

    ClsZoneInfo() = default;
    virtual ~ClsZoneInfo() = default;
    ClsZoneInfo(const ClsZoneInfo&) = delete;
    ClsZoneInfo& operator=(const ClsZoneInfo&) = delete;

    // Zones do no transfers: false here, true without traffic in the variants.
    virtual bool Compare();
    virtual bool Download();
    virtual bool Upload();
    // Writes the row (ModifyFlag 1, 2: then 0) or deletes it and removes the zone from the current
    // controller's zones (3: the flag stays 3); nothing for 0. A database error is reported and answers
    // false with the flag unchanged.
    bool Save();
    // Re-reads the row: false without reading for ModifyFlag 0 and 1, false when the row is missing;
    // ModifyFlag 0 after a read.
    bool Refresh();
    // badd: takes the current controller's ControllerID, becomes new (ModifyFlag 1, g_bModified) and
    // fills the grid's current row; then marks that row. The variants also place the zone in the
    // current controller's zones (badd) and add its tree node. False when a step of the variant fails.
    virtual bool ZoneAdd(ui::FlexGrid* msf, bool badd);

    std::int16_t ControllerID() const { return m_ControllerID; }
    bool SetControllerID(const QVariant& v);
    std::int16_t ZoneNumber() const { return m_ZoneNumber; }
    bool SetZoneNumber(const QVariant& v);
    std::int32_t BackColor() const { return m_BackColor; }
    bool SetBackColor(const QVariant& v);
    std::int32_t ForeColor() const { return m_ForeColor; }
    bool SetForeColor(const QVariant& v);
    QString Description() const { return m_Description; }
    bool SetDescription(const QVariant& v);
    int ModifyFlag() const { return m_ModifyFlag; }
    void SetModifyFlag(int v) { m_ModifyFlag = v; }

private:
    std::int16_t m_ControllerID = 0;
    std::int16_t m_ZoneNumber = 0;
    std::int32_t m_BackColor = 0;
    std::int32_t m_ForeColor = 0;
    QString m_Description;
    int m_ModifyFlag = 0;
};
