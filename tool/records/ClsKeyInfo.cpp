/*
 * Keeps a panel key in memory in step with its KeyInfo row. The modified flag decides whether Save
 * writes, deletes or does nothing, and the row is looked up where it was last stored, which need
 * not be where the key stands now. TakeDevice, MoveTo and GiveBindingText each note something a
 * later save needs: the device given up, the old row place, the text that came with a binding. A
 * complete write clears these notes, while a failed one leaves them for another try. SaveBinding
 * is the narrow write and hands over to Save where the device columns alone would not do.
 */
#include "ClsKeyInfo.h"

#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfoCh4600.h"
#include "ClsKeyInfoEn740.h"
#include "ClsKeyInfoVa310.h"
#include "ModPublic.h"
#include "PeripheralFamily.h"
#include "PeripheralValues.h"

using RecordValue::Assign;
using peripherals::ReadColumn;
using peripherals::WriteColumn;

namespace
{

// Saves look a row up by ID, so a key whose KeyNum was edited still finds its own row; Refresh
// looks it up by KeyNum instead.
const QString kSelectById = QStringLiteral(
    "select * from KeyInfo where controllerid = ? and loopnum = ? and panelnum = ? and id = ?");
const QString kSelectByKeyNum = QStringLiteral(
    "select * from KeyInfo where controllerid = ? and loopnum = ? and panelnum = ? and KeyNum = ?");

} // namespace

std::shared_ptr<ClsKeyInfo> ClsKeyInfo::CreateForControllerType(int controllerType)
{
    switch (PeripheralFamilyOf(controllerType)) {
    case PeripheralFamily::Va310:
        return std::make_shared<ClsKeyInfoVa310>();
    case PeripheralFamily::Ch4600:
        return std::make_shared<ClsKeyInfoCh4600>();
    case PeripheralFamily::En740:
        // Leaves the switch for the return below, which also gives a result for a value that
        // matches no case.
        break;
    }
    return std::make_shared<ClsKeyInfoEn740>();
}

CompareOutcome ClsKeyInfo::CompareWithPanel(const PanelContext&)
{
    return CompareOutcome::NotRead;
}
bool ClsKeyInfo::Download(const PanelContext&)
{
    return false;
}
bool ClsKeyInfo::Upload(const PanelContext&)
{
    return false;
}

// The row is searched under RowLoop and RowPanel but written with m_loopnum and m_panelnum, and
// that difference is what moves it: a key taken from loop 1 to loop 2 is found under 1 and stored
// with 2.
bool ClsKeyInfo::Save()
{
    if (m_ModifyFlag == RecordState::kUnchanged)
        return true;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(kSelectById, rs, { m_ControllerID, RowLoop(), RowPanel(), m_ID });

    // No part of the tool marks a key deleted; a key that is marked so loses its row.
    if (m_ModifyFlag == RecordState::kDeleted) {
        const bool deleted = peripherals::DeleteRowIfAny(db, rs, rows);
        // There is no old row left to find, so the remembered place goes; the flag stays at
        // deleted.
        if (deleted)
            m_rowPlace = RowPlace {};
        return deleted;
    }

    if (!peripherals::BeginRowWrite(db, rs, rows))
        return false;
    // The chain stops at the first column that fails, and the pending edit is then cancelled so
    // that no half-filled row is stored.
    const bool written = WriteColumn(rs, QStringLiteral("ID"), m_ID)
        && WriteColumn(rs, QStringLiteral("ControllerID"), m_ControllerID)
        && WriteColumn(rs, QStringLiteral("DeviceNumber"), m_DeviceNumber)
        && WriteColumn(rs, QStringLiteral("DevAddress"), m_DevAddress)
        && WriteColumn(rs, QStringLiteral("Devtype"), m_Devtype)
        && WriteColumn(rs, QStringLiteral("KeyNum"), m_KeyNum)
        && WriteColumn(rs, QStringLiteral("panelnum"), m_panelnum)
        && WriteColumn(rs, QStringLiteral("loopnum"), m_loopnum)
        && WriteColumn(rs, QStringLiteral("ZoneNum"), m_ZoneNum)
        && WriteColumn(rs, QStringLiteral("KeyType"), m_KeyType)
        && WriteColumn(rs, QStringLiteral("Description"), m_Description);
    if (!written) {
        rs.CancelUpdate();
        db.CloseRecordSet(rs);
        return false;
    }
    if (!rs.Update()) {
        RecordRow::Report(rs.LastError());
        rs.CancelUpdate();
        db.CloseRecordSet(rs);
        return false;
    }
    // Reached only after Update succeeded. Clearing these any earlier would make a failed save
    // look done and lose the place of the old row.
    m_ModifyFlag = RecordState::kUnchanged;
    m_rowPlace = RowPlace {};
    m_formerBinding.reset();
    m_givenText.reset();
    db.CloseRecordSet(rs);
    return true;
}

bool ClsKeyInfo::SaveBinding()
{
    if (m_ModifyFlag == RecordState::kUnchanged)
        return true;
    // The partial write below leaves out ID, loop and panel, so it can neither create a row nor
    // move one. Testing the loop is enough to detect a move, as MoveTo sets both parts of the
    // place together.
    if (m_ModifyFlag != RecordState::kModified || m_rowPlace.loop != kAtOwnPlace)
        return Save();
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(kSelectById, rs, { m_ControllerID, RowLoop(), RowPanel(), m_ID });
    // A key marked modified may still have no row; the recordset is closed first because Save
    // opens its own.
    if (rows == 0) {
        db.CloseRecordSet(rs);
        return Save();
    }
    // The description goes with the binding only as a binding act gave it: a text typed into the key since
    // (whatever it reads) waits for the key's own pane.
    const bool withDescription = m_givenText && *m_givenText == m_Description;
    // The columns the key does not write here: when they hold what the key holds, the row is the key's
    // whole once written, and the key is stored.
    const bool restAsHeld = rs.Value(QStringLiteral("KeyNum")).toInt() == m_KeyNum
        && rs.Value(QStringLiteral("ZoneNum")).toInt() == m_ZoneNum
        && rs.Value(QStringLiteral("KeyType")).toInt() == m_KeyType
        && (withDescription || rs.Value(QStringLiteral("Description")).toString() == m_Description);
    // When the description is not to be written, the last term is true without touching the
    // column, so the stored text stays.
    const bool written = WriteColumn(rs, QStringLiteral("DeviceNumber"), m_DeviceNumber)
        && WriteColumn(rs, QStringLiteral("DevAddress"), m_DevAddress)
        && WriteColumn(rs, QStringLiteral("Devtype"), m_Devtype)
        && (!withDescription || WriteColumn(rs, QStringLiteral("Description"), m_Description));
    if (!peripherals::FinishRowWrite(db, rs, written))
        return false;
    // The stored binding is the key's own now, and so is a text given with it.
    m_formerBinding.reset();
    if (withDescription)
        m_givenText.reset();
    // A key with an unsaved KeyType edit, for example, differs from its row here and stays
    // modified, so a later Save still writes that edit.
    if (restAsHeld)
        m_ModifyFlag = RecordState::kUnchanged;
    return true;
}

void ClsKeyInfo::GiveBindingText(const QString& text)
{
    m_Description = text;
    m_givenText = std::make_unique<QString>(text);
}

// An empty text is not the same as none: a binding act may give an empty description, and that
// still has to be written.
std::optional<QString> ClsKeyInfo::GivenText() const
{
    if (!m_givenText)
        return std::nullopt;
    return *m_givenText;
}

void ClsKeyInfo::SetGivenText(const std::optional<QString>& text)
{
    m_givenText = text ? std::make_unique<QString>(*text) : nullptr;
}

const QString ClsKeyInfo::kNoDeviceNumber = QStringLiteral("000000");

bool ClsKeyInfo::HoldsDefinition() const
{
    const QString code = m_DeviceNumber.trimmed();
    // A code made of zeros alone names no device, whatever its length: "000000" has 6 zeros in 6
    // characters, while "001200" has 4 in 6 and counts as a device.
    const bool namesDevice = !code.isEmpty() && code.count(QLatin1Char('0')) != code.size();
    return namesDevice || !m_Description.trimmed().isEmpty();
}

void ClsKeyInfo::Release(int devtype)
{
    // Must run before TakeDevice overwrites the code. Releasing a key that is already free skips
    // this, so the code noted by the earlier release survives.
    if (!m_DeviceNumber.isEmpty() && m_DeviceNumber != kNoDeviceNumber)
        m_leftCode = std::make_unique<QString>(m_DeviceNumber);
    TakeDevice(kNoDeviceNumber, 0, devtype);
}

std::optional<QString> ClsKeyInfo::LeftCode() const
{
    if (!m_leftCode)
        return std::nullopt;
    return *m_leftCode;
}

bool ClsKeyInfo::Binding::Names(const ClsDevInfo& device) const
{
    // With address 5 a device whose one-code is 5 matches, whatever its code and type; with
    // address 0 both code and type must agree.
    return address != 0 ? device.onecode() == address
                        : device.DeviceNumber() == deviceNumber && device.DeviceType() == devtype;
}

std::optional<ClsKeyInfo::Binding> ClsKeyInfo::FormerBinding() const
{
    if (!m_formerBinding)
        return std::nullopt;
    return *m_formerBinding;
}

void ClsKeyInfo::SetFormerBinding(const std::optional<Binding>& binding)
{
    m_formerBinding = binding ? std::make_unique<Binding>(*binding) : nullptr;
}

void ClsKeyInfo::TakeDevice(const QString& deviceNumber, int onecode, int devtype)
{
    // Only the first change is noted, because that is the device the stored row still names: a key
    // stored with A, then given B and then C, keeps A. A free key has nothing to note, and a
    // change of type alone does not count. The test needs the old values, so it comes before the
    // setters.
    if (!m_formerBinding && m_DeviceNumber != kNoDeviceNumber
        && (deviceNumber != m_DeviceNumber || onecode != m_DevAddress))
        m_formerBinding = std::make_unique<Binding>(Binding { m_DeviceNumber, m_Devtype, m_DevAddress });
    SetDeviceNumber(deviceNumber);
    SetDevAddress(onecode);
    SetDevtype(devtype);
}

void ClsKeyInfo::MoveTo(int loop, int panel)
{
    // Noted before the loop and panel change, and only once: a key moved from loop 1 to 2 and then
    // to 3 still has its row under 1. A new key has no row to remember.
    if (m_rowPlace.loop == kAtOwnPlace && m_ModifyFlag != RecordState::kNew)
        m_rowPlace = RowPlace { m_loopnum, m_panelnum };
    Setloopnum(loop);
    Setpanelnum(panel);
    // A key moved back to where its row stands counts as not moved, which lets SaveBinding use the
    // partial write again.
    if (m_rowPlace.loop == m_loopnum && m_rowPlace.panel == m_panelnum)
        m_rowPlace = RowPlace {};
}

void ClsKeyInfo::RenumberLoop(int from, int to)
{
    // The first test keeps the marker for "not moved" from being taken for a loop number.
    if (m_rowPlace.loop != kAtOwnPlace && m_rowPlace.loop == from)
        m_rowPlace.loop = static_cast<std::int16_t>(to);
    if (m_loopnum == from)
        Setloopnum(to);
    // Renumbering can bring key and row together: with the row under loop 2 and the key moved to
    // loop 5 on the same panel, turning 2 into 5 leaves no move to make.
    if (m_rowPlace.loop == m_loopnum && m_rowPlace.panel == m_panelnum)
        m_rowPlace = RowPlace {};
}

bool ClsKeyInfo::Refresh()
{
    // A new key has no row to read yet, and an unchanged one has no edits to drop.
    if (m_ModifyFlag == RecordState::kUnchanged || m_ModifyFlag == RecordState::kNew)
        return false;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows
        = db.OpenRecordSet(kSelectByKeyNum, rs, { m_ControllerID, m_loopnum, m_panelnum, m_KeyNum });
    bool result = false;
    // Without a matching row the key keeps its fields and its flag, and the answer is false.
    if (rows > 0) {
        result = ReadColumn(rs, QStringLiteral("ID"), m_ID)
            && ReadColumn(rs, QStringLiteral("ControllerID"), m_ControllerID)
            && ReadColumn(rs, QStringLiteral("DeviceNumber"), m_DeviceNumber)
            && ReadColumn(rs, QStringLiteral("DevAddress"), m_DevAddress)
            && ReadColumn(rs, QStringLiteral("Devtype"), m_Devtype)
            && ReadColumn(rs, QStringLiteral("KeyNum"), m_KeyNum)
            && ReadColumn(rs, QStringLiteral("panelnum"), m_panelnum)
            && ReadColumn(rs, QStringLiteral("loopnum"), m_loopnum)
            && ReadColumn(rs, QStringLiteral("ZoneNum"), m_ZoneNum)
            && ReadColumn(rs, QStringLiteral("KeyType"), m_KeyType)
            && ReadColumn(rs, QStringLiteral("Description"), m_Description);
        if (result) {
            // The key holds its stored row again: it has given up no binding and been given no text.
            m_ModifyFlag = RecordState::kUnchanged;
            m_formerBinding.reset();
            m_givenText.reset();
        }
    }
    db.CloseRecordSet(rs);
    return result;
}

// None of these setters touches the modified flag. The caller has to set it, or Save will skip the
// change.
bool ClsKeyInfo::SetControllerID(const QVariant& v)
{
    return Assign(m_ControllerID, v);
}
bool ClsKeyInfo::SetDeviceNumber(const QVariant& v)
{
    return Assign(m_DeviceNumber, v);
}
bool ClsKeyInfo::SetDevAddress(const QVariant& v)
{
    return Assign(m_DevAddress, v);
}
bool ClsKeyInfo::SetKeyNum(const QVariant& v)
{
    return Assign(m_KeyNum, v);
}
bool ClsKeyInfo::SetKeyType(const QVariant& v)
{
    return Assign(m_KeyType, v);
}
bool ClsKeyInfo::SetDescription(const QVariant& v)
{
    return Assign(m_Description, v);
}
bool ClsKeyInfo::SetZoneNum(const QVariant& v)
{
    return Assign(m_ZoneNum, v);
}
bool ClsKeyInfo::SetDevtype(const QVariant& v)
{
    return Assign(m_Devtype, v);
}
bool ClsKeyInfo::Setpanelnum(const QVariant& v)
{
    return Assign(m_panelnum, v);
}
bool ClsKeyInfo::Setloopnum(const QVariant& v)
{
    return Assign(m_loopnum, v);
}
bool ClsKeyInfo::SetID(const QVariant& v)
{
    return Assign(m_ID, v);
}

// Meant for a freshly made key: the row place, former binding, given text and left code are not
// reset here. The strings are moved out of the row, so the caller should not read them afterwards.
void ClsKeyInfo::TakeStored(StoredFields&& row, const ClsKeyInfo& defaults)
{
    m_ID = row.id;
    m_ControllerID = row.controllerId;
    m_DeviceNumber = std::move(row.deviceNumber);
    m_DevAddress = row.devAddress;
    m_Devtype = row.devtype;
    m_KeyNum = row.keyNum;
    m_panelnum = row.panelnum;
    m_loopnum = row.loopnum;
    m_ZoneNum = row.zoneNum;
    m_KeyType = row.keyType;
    m_Description = std::move(row.description);
    // The flag is whatever the defaults carry, so a caller that needs another state sets it after
    // this call.
    m_ModifyFlag = defaults.m_ModifyFlag;
}
