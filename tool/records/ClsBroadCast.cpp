#include "ClsBroadCast.h"

#include "ClsDatabase.h"
#include "ModPublic.h"
#include "PanelPointReply.h"
#include "PeripheralValues.h"

using RecordValue::Assign;
using peripherals::ReadColumn;
using peripherals::WriteColumn;

namespace
{
const QString kSelectRow = QStringLiteral(
    "select * from BroadCastinfo where controllerid = ? and LoopNumber = ? and PanelNo = ? and KeyNo = ?");
} // namespace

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

bool ClsBroadCast::Save()
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(kSelectRow, rs, { m_ControllerID, m_LoopNumber, m_PanelNo, m_KeyNo });
    if (rows == 0) {
        if (m_ModifyFlag == RecordState::kDeleted) {
            db.CloseRecordSet(rs); // a deleted point without a row: nothing to write
            return true;
        }
        if (!rs.AddNew()) {
            RecordRow::Report(rs.LastError());
            db.CloseRecordSet(rs);
            return false;
        }
    }
    const int key = PanelPointReply::CatalogueKeyForSave(m_BroadCastType, m_ControllerType);
    if (const auto name = PanelPointReply::CatalogueTypeName(key))
        m_BroadCastTypeName = *name;
    else
        peripherals::WriteMessageLine(PanelPointReply::MissingTypeMessage(m_KeyNo, m_BroadCastType));

    const bool written = WriteColumn(rs, QStringLiteral("ControllerID"), m_ControllerID)
        && WriteColumn(rs, QStringLiteral("BroadCastNumber"), m_BroadCastNumber)
        && WriteColumn(rs, QStringLiteral("BroadCastTypeName"), m_BroadCastTypeName)
        && WriteColumn(rs, QStringLiteral("BroadCastType"), m_BroadCastType)
        && WriteColumn(rs, QStringLiteral("PanelNo"), m_PanelNo)
        && WriteColumn(rs, QStringLiteral("KeyNo"), m_KeyNo)
        && WriteColumn(rs, QStringLiteral("LoopNumber"), m_LoopNumber)
        && WriteColumn(rs, QStringLiteral("RegisteredFlag"), m_RegisteredFlag);
    if (!peripherals::FinishRowWrite(db, rs, written))
        return false;
    m_ModifyFlag = RecordState::kUnchanged;
    return true;
}

bool ClsBroadCast::Refresh()
{
    if (m_ModifyFlag == RecordState::kUnchanged || m_ModifyFlag == RecordState::kNew)
        return false;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(kSelectRow, rs, { m_ControllerID, m_LoopNumber, m_PanelNo, m_KeyNo });
    bool result = false;
    if (rows > 0) {
        result = ReadColumn(rs, QStringLiteral("ControllerID"), m_ControllerID)
            && ReadColumn(rs, QStringLiteral("BroadCastNumber"), m_BroadCastNumber)
            && ReadColumn(rs, QStringLiteral("BroadCastType"), m_BroadCastType)
            && ReadColumn(rs, QStringLiteral("BroadCastTypeName"), m_BroadCastTypeName)
            && ReadColumn(rs, QStringLiteral("KeyNo"), m_KeyNo)
            && ReadColumn(rs, QStringLiteral("PanelNo"), m_PanelNo)
            && ReadColumn(rs, QStringLiteral("LoopNumber"), m_LoopNumber)
            && ReadColumn(rs, QStringLiteral("RegisteredFlag"), m_RegisteredFlag);
        if (result)
            m_ModifyFlag = RecordState::kUnchanged;
    }
    db.CloseRecordSet(rs);
    return result;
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
