/*
 * Keeps one equation record in step with its row in the equationinfo table and picks the record
 * class that fits a controller type. Save, Refresh and TakeStoredTexts find the row by the same
 * three values, taken from the record as it stands at the call. The record's modify flag steers
 * the first two: Save writes, deletes or does nothing by it, and Refresh rereads only a record
 * that may differ from its stored row. The panel transfers and text checks here are plain defaults
 * that report failure or give an empty text.
 */
#include "ClsEquationInfo.h"

#include "ClsDatabase.h"
#include "ClsEquationInfoCh4600.h"
#include "ClsEquationInfoEn740.h"
#include "ClsEquationInfoVa310.h"
#include "EquationText.h"
#include "ModPublic.h"
#include "PeripheralFamily.h"
#include "PeripheralValues.h"

using RecordValue::Assign;
using peripherals::ReadColumn;
using peripherals::WriteColumn;

namespace
{

const QString kSelectRow = QStringLiteral(
    "select * from equationinfo where controllerid = ? and EquationID = ? and equationtype = ?");

// A text column read the way the equation text is joined: Null adds nothing.
QString textOrEmpty(const Recordset& rs, const QString& column)
{
    const QVariant v = rs.Value(column);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

std::shared_ptr<ClsEquationInfo> ClsEquationInfo::CreateForControllerType(int controllerType)
{
    // The En740 case leaves the switch for the final return, which also takes a value matching no
    // case, so the caller gets a record for every number.
    switch (PeripheralFamilyOf(controllerType)) {
    case PeripheralFamily::Va310:
        return std::make_shared<ClsEquationInfoVa310>();
    case PeripheralFamily::Ch4600:
        return std::make_shared<ClsEquationInfoCh4600>();
    case PeripheralFamily::En740:
        break;
    }
    return std::make_shared<ClsEquationInfoEn740>();
}

bool ClsEquationInfo::Compare(const PanelContext&)
{
    return false;
}
bool ClsEquationInfo::Download(const PanelContext&)
{
    return false;
}
bool ClsEquationInfo::Upload(const PanelContext&)
{
    return false;
}
ClsEquationInfo::UploadResult ClsEquationInfo::UploadSlot(const PanelContext& link)
{
    // Upload's yes or no becomes Read or Failed; no other outcome can come from here.
    return Upload(link) ? UploadResult::Read : UploadResult::Failed;
}
bool ClsEquationInfo::CheckEquationOk(QString&)
{
    return false;
}
QString ClsEquationInfo::GetContentFromRealContent(const QString&)
{
    return QString();
}
QString ClsEquationInfo::GetRealContent() const
{
    return QString();
}

bool ClsEquationInfo::Save(EquationCollection* currentEquations)
{
    if (m_ModifyFlag == RecordState::kUnchanged)
        return true;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    // New and modified records share one write path: the row count found here, not the flag, is
    // what BeginRowWrite receives.
    const int rows = db.OpenRecordSet(kSelectRow, rs, { m_ControllerID, m_EquationID, m_EquationType });

    if (m_ModifyFlag == RecordState::kNew || m_ModifyFlag == RecordState::kModified) {
        if (!peripherals::BeginRowWrite(db, rs, rows))
            return false;
        // The text is stored across two columns, which Refresh joins in the same order; a change
        // to the split must keep that join exact.
        const EquationText::StoredContent stored = EquationText::SplitForStorage(m_Content);
        // The chain stops at the first column that fails, and FinishRowWrite is told of it through
        // `written`.
        const bool written = WriteColumn(rs, QStringLiteral("ControllerID"), m_ControllerID)
            && WriteColumn(rs, QStringLiteral("NodeName"), m_NodeName)
            && WriteColumn(rs, QStringLiteral("EquationID"), m_EquationID)
            && WriteColumn(rs, QStringLiteral("Content"), stored.content)
            && WriteColumn(rs, QStringLiteral("contentadd"), stored.contentadd)
            && WriteColumn(rs, QStringLiteral("EquationType"), m_EquationType)
            && WriteColumn(rs, QStringLiteral("Description"), m_Description);
        return peripherals::FinishRowWrite(db, rs, written);
    }

    if (m_ModifyFlag == RecordState::kDeleted) {
        // A row that is already absent counts as deleted. A failed delete returns before the
        // collection is touched, so the record stays listed there.
        if (rows > 0 && !rs.Delete()) {
            RecordRow::Report(rs.LastError());
            db.CloseRecordSet(rs);
            return false;
        }
        db.CloseRecordSet(rs);
        // Last step: the collection may hold the last reference to this record.
        const QString key = NumberKey(m_EquationID);
        // After Remove this object may be gone, so nothing below may use a member.
        if (currentEquations && currentEquations->Contains(key))
            currentEquations->Remove(key);
        return true;
    }

    db.CloseRecordSet(rs);
    return true;
}

// Replaces only the node name and description with the stored ones; the content stays as edited,
// and without a row both texts stay too.
void ClsEquationInfo::TakeStoredTexts()
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    if (db.OpenRecordSet(kSelectRow, rs, { m_ControllerID, m_EquationID, m_EquationType }) > 0) {
        ReadColumn(rs, QStringLiteral("NodeName"), m_NodeName);
        ReadColumn(rs, QStringLiteral("Description"), m_Description);
    }
    db.CloseRecordSet(rs);
}

bool ClsEquationInfo::Refresh()
{
    if (m_ModifyFlag == RecordState::kUnchanged || m_ModifyFlag == RecordState::kNew)
        return true;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(kSelectRow, rs, { m_ControllerID, m_EquationID, m_EquationType });
    // Stays false when no row is found, and the fields then keep their values. A column failing
    // midway leaves those read before it already replaced.
    bool result = false;
    if (rows > 0) {
        result = ReadColumn(rs, QStringLiteral("ControllerID"), m_ControllerID)
            && ReadColumn(rs, QStringLiteral("NodeName"), m_NodeName)
            && ReadColumn(rs, QStringLiteral("EquationID"), m_EquationID);
        if (result) {
            // The whole text is always Content followed by contentadd.
            m_Content
                = textOrEmpty(rs, QStringLiteral("Content")) + textOrEmpty(rs, QStringLiteral("contentadd"));
            result = ReadColumn(rs, QStringLiteral("EquationType"), m_EquationType)
                && ReadColumn(rs, QStringLiteral("Description"), m_Description);
        }
    }
    db.CloseRecordSet(rs);
    return result;
}

// Like the setters below, this leaves m_ModifyFlag alone: unless the flag is set separately, Save
// returns at once on an unchanged record.
bool ClsEquationInfo::SetControllerID(const QVariant& v)
{
    return Assign(m_ControllerID, v);
}
bool ClsEquationInfo::SetNodeName(const QVariant& v)
{
    return Assign(m_NodeName, v);
}
// The number is part of the row's key: after a change from 5 to 7, Save looks for row 7 and does
// not touch row 5.
bool ClsEquationInfo::SetEquationID(const QVariant& v)
{
    return Assign(m_EquationID, v);
}
bool ClsEquationInfo::SetContent(const QVariant& v)
{
    return Assign(m_Content, v);
}
bool ClsEquationInfo::SetEquationType(const QVariant& v)
{
    return Assign(m_EquationType, v);
}
bool ClsEquationInfo::SetDescription(const QVariant& v)
{
    return Assign(m_Description, v);
}
// Neither Save nor Refresh carries this value, so it lives only in the record.
bool ClsEquationInfo::SetOriEquationID(const QVariant& v)
{
    return Assign(m_OriEquationID, v);
}
