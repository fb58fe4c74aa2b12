#include "ClsMultiKz.h"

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
    "select * from MultiKzinfo where controllerid = ? and LoopNumber = ? and PanelNo = ? and KeyNo = ?");
// An empty text is stored as one blank.
const QString kEmptyDescription = QStringLiteral(" ");
} // namespace

bool ClsMultiKz::Compare(const PanelContext&)
{
    return false;
}
bool ClsMultiKz::Download(const PanelContext&)
{
    return false;
}
bool ClsMultiKz::Upload(const PanelContext&)
{
    return false;
}

bool ClsMultiKz::Save()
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
    const int key = PanelPointReply::CatalogueKeyForSave(m_MultiKzType, m_ControllerType);
    if (const auto name = PanelPointReply::CatalogueTypeName(key))
        m_MultiKzTypeName = *name;
    else
        peripherals::WriteMessageLine(PanelPointReply::MissingTypeMessage(m_KeyNo, m_MultiKzType));

    const bool written = WriteColumn(rs, QStringLiteral("ControllerID"), m_ControllerID)
        && WriteColumn(rs, QStringLiteral("MultiKzNumber"), m_MultiKzNumber)
        && WriteColumn(rs, QStringLiteral("MultiKzTypeName"), m_MultiKzTypeName)
        && WriteColumn(rs, QStringLiteral("MultiKzType"), m_MultiKzType)
        && WriteColumn(rs, QStringLiteral("PanelNo"), m_PanelNo)
        && WriteColumn(rs, QStringLiteral("KeyNo"), m_KeyNo)
        && WriteColumn(rs, QStringLiteral("LoopNumber"), m_LoopNumber)
        && WriteColumn(rs, QStringLiteral("mkzProperty"), m_mkzProperty)
        && WriteColumn(
            rs, QStringLiteral("Description"), m_Description.isEmpty() ? kEmptyDescription : m_Description);
    if (!peripherals::FinishRowWrite(db, rs, written))
        return false;
    m_ModifyFlag = RecordState::kUnchanged;
    return true;
}

bool ClsMultiKz::Refresh()
{
    if (m_ModifyFlag == RecordState::kUnchanged || m_ModifyFlag == RecordState::kNew)
        return false;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(kSelectRow, rs, { m_ControllerID, m_LoopNumber, m_PanelNo, m_KeyNo });
    bool result = false;
    if (rows > 0) {
        result = ReadColumn(rs, QStringLiteral("ControllerID"), m_ControllerID)
            && ReadColumn(rs, QStringLiteral("MultiKzNumber"), m_MultiKzNumber)
            && ReadColumn(rs, QStringLiteral("MultiKzType"), m_MultiKzType)
            && ReadColumn(rs, QStringLiteral("MultiKzTypeName"), m_MultiKzTypeName)
            && ReadColumn(rs, QStringLiteral("KeyNo"), m_KeyNo)
            && ReadColumn(rs, QStringLiteral("PanelNo"), m_PanelNo)
            && ReadColumn(rs, QStringLiteral("LoopNumber"), m_LoopNumber)
            && ReadColumn(rs, QStringLiteral("mkzProperty"), m_mkzProperty);
        if (result) {
            SetDescription(rs.Value(QStringLiteral("Description")));
            result = ReadColumn(rs, QStringLiteral("RegisteredFlag"), m_RegisteredFlag);
        }
        if (result)
            m_ModifyFlag = RecordState::kUnchanged;
    }
    db.CloseRecordSet(rs);
    return result;
}

bool ClsMultiKz::SetControllerID(const QVariant& v)
{
    return Assign(m_ControllerID, v);
}
bool ClsMultiKz::SetControllerType(const QVariant& v)
{
    return Assign(m_ControllerType, v);
}
bool ClsMultiKz::SetMultiKzNumber(const QVariant& v)
{
    return Assign(m_MultiKzNumber, v);
}
bool ClsMultiKz::SetMultiKzType(const QVariant& v)
{
    return Assign(m_MultiKzType, v);
}
bool ClsMultiKz::SetKeyNo(const QVariant& v)
{
    return Assign(m_KeyNo, v);
}
bool ClsMultiKz::SetLoopNumber(const QVariant& v)
{
    return Assign(m_LoopNumber, v);
}
bool ClsMultiKz::SetmkzProperty(const QVariant& v)
{
    return Assign(m_mkzProperty, v);
}
bool ClsMultiKz::SetDescription(const QVariant& v)
{
    Assign(m_Description, v); // a value that is no text leaves the old text
    return true;
}
bool ClsMultiKz::SetMultiKzTypeName(const QVariant& v)
{
    return Assign(m_MultiKzTypeName, v);
}
bool ClsMultiKz::SetRegisteredFlag(const QVariant& v)
{
    return Assign(m_RegisteredFlag, v);
}
bool ClsMultiKz::SetPanelNo(const QVariant& v)
{
    return Assign(m_PanelNo, v);
}
