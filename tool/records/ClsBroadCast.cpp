/*
 * Keeps one panel key in memory and leaves the row handling to PanelPointReply. Save and Refresh
 * both pass the table's names, the shared members bundled by fields(), and a callback for the one
 * column outside that bundle. Setters go through Assign, which does the conversion.
 */
#include "ClsBroadCast.h"

#include "PanelPointReply.h"
#include "PeripheralValues.h"

using peripherals::ReadColumn;
using peripherals::WriteColumn;
using RecordValue::Assign;

namespace
{
// Filled by position: table, number column, type column, type name column.
const PanelPointReply::PointTable kTable { QStringLiteral("BroadCastinfo"), QStringLiteral("BroadCastNumber"),
    QStringLiteral("BroadCastType"), QStringLiteral("BroadCastTypeName") };
} // namespace

// The three transfers here leave AnsweredEmpty() untouched, so their false does not mean an unused
// key.
bool ClsBroadCast::Compare(const PanelContext&)
{
    return false;
}
bool ClsBroadCast::Download(const PanelContext&)
{
    return false;
}
bool ClsBroadCast::Upload(const PanelContext&)
{
    return false;
}

PanelPointReply::PointFields ClsBroadCast::fields()
{
    // Order matters: m_PanelNo and m_KeyNo have the same type, so swapping them would still
    // compile.
    return { m_ControllerID, m_ControllerType, m_BroadCastNumber, m_BroadCastType, m_BroadCastTypeName,
        m_PanelNo, m_KeyNo, m_LoopNumber, m_ModifyFlag };
}

// BroadCastProperty, Description and DevAddress are not stored.
bool ClsBroadCast::Save()
{
    // RegisteredFlag is not among fields(); a column added here needs its counterpart in Refresh.
    return PanelPointReply::SavePoint(kTable, fields(), [this](Recordset& rs) {
        return WriteColumn(rs, QStringLiteral("RegisteredFlag"), m_RegisteredFlag);
    });
}

bool ClsBroadCast::Refresh()
{
    return PanelPointReply::RefreshPoint(kTable, fields(),
        [this](Recordset& rs) { return ReadColumn(rs, QStringLiteral("RegisteredFlag"), m_RegisteredFlag); });
}

bool ClsBroadCast::SetControllerID(const QVariant& v)
{
    return Assign(m_ControllerID, v);
}
bool ClsBroadCast::SetControllerType(const QVariant& v)
{
    return Assign(m_ControllerType, v);
}
bool ClsBroadCast::SetBroadCastNumber(const QVariant& v)
{
    return Assign(m_BroadCastNumber, v);
}
// The field holds 0 to 255: 300 gives false and the old type stays.
bool ClsBroadCast::SetBroadCastType(const QVariant& v)
{
    return Assign(m_BroadCastType, v);
}
bool ClsBroadCast::SetKeyNo(const QVariant& v)
{
    return Assign(m_KeyNo, v);
}
bool ClsBroadCast::SetLoopNumber(const QVariant& v)
{
    return Assign(m_LoopNumber, v);
}
bool ClsBroadCast::SetBroadCastProperty(const QVariant& v)
{
    return Assign(m_BroadCastProperty, v);
}
bool ClsBroadCast::SetDevAddress(const QVariant& v)
{
    return Assign(m_DevAddress, v);
}
bool ClsBroadCast::SetDescription(const QVariant& v)
{
    // The result is dropped, so callers get true even when the text was not taken.
    Assign(m_Description, v); // a value that is no text leaves the old text
    return true;
}
bool ClsBroadCast::SetBroadCastTypeName(const QVariant& v)
{
    return Assign(m_BroadCastTypeName, v);
}
bool ClsBroadCast::SetRegisteredFlag(const QVariant& v)
{
    return Assign(m_RegisteredFlag, v);
}
bool ClsBroadCast::SetPanelNo(const QVariant& v)
{
    return Assign(m_PanelNo, v);
}
