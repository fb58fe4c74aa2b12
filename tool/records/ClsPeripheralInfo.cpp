#include "ClsPeripheralInfo.h"

#include "ClsComm.h"
#include "ClsDatabase.h"
#include "DeviceId.h"
#include "EmptyAnswer.h"
#include "ModPublic.h"
#include "PanelText.h"
#include "PeripheralValues.h"
#include "TransferAttempts.h"

using RecordValue::Assign;
using peripherals::Attempt;
using peripherals::ReadColumn;
using peripherals::WriteColumn;

namespace
{

const QString kEmptyDeviceNumber = QStringLiteral("000000");
// The device text on the link: the device number right-padded with "0" to 8 characters.
constexpr int kDeviceTextLength = 8;
constexpr int kRightSide = 2; // PadString: fill behind

QString selectRow(ClsPeripheralInfo::Kind kind)
{
    return kind == ClsPeripheralInfo::Kind::Repeater
        ? QStringLiteral("select * from repeaterinfo where controllerid = ? and SerialNumber = ?")
        : QStringLiteral("select * from netnodeinfo where controllerid = ? and SerialNumber = ?");
}

// The answer of a slot the panel was never given a unit for: the free code, whatever type characters
// follow it, and no text. A unit given the free code with a text is read as it is.
bool holdsNothing(const QString& device, const QString& description)
{
    return device.left(ClsPeripheralInfo::kDeviceNumberLength) == kEmptyDeviceNumber
        && PanelText::WithoutPadding(description).trimmed().isEmpty();
}

} // namespace

ClsPeripheralInfo::ClsPeripheralInfo(Kind kind)
    : m_kind(kind)
{
}

void ClsPeripheralInfo::SetVariantDefaults()
{
    SetControllerID(1);
    SetDescription(QString());
    SetDeviceNumber(kEmptyDeviceNumber);
    SetSerialNumber(0);
    SetModifyFlag(RecordState::kUnchanged);
}

CompareOutcome ClsPeripheralInfo::CompareWithPanel(const PanelContext&)
{
    return CompareOutcome::NotRead;
}
bool ClsPeripheralInfo::Download(const PanelContext&)
{
    return false;
}
bool ClsPeripheralInfo::Upload(const PanelContext&)
{
    return false;
}

bool ClsPeripheralInfo::Save()
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(selectRow(m_kind), rs, { m_ControllerID, m_SerialNumber });

    // No part of the tool marks a repeater or node deleted; one that is marked so loses its row.
    if (m_ModifyFlag == RecordState::kDeleted) {
        return peripherals::DeleteRowIfAny(db, rs, rows);
    }

    if (!peripherals::BeginRowWrite(db, rs, rows))
        return false;
    const bool written = WriteColumn(rs, QStringLiteral("ControllerID"), m_ControllerID)
        && WriteColumn(rs, QStringLiteral("DeviceNumber"), m_DeviceNumber)
        && WriteColumn(rs, QStringLiteral("SerialNumber"), m_SerialNumber)
        && WriteColumn(rs, QStringLiteral("Description"), m_Description);
    if (!peripherals::FinishRowWrite(db, rs, written))
        return false;
    m_ModifyFlag = RecordState::kUnchanged;
    return true;
}

bool ClsPeripheralInfo::Refresh()
{
    if (m_ModifyFlag == RecordState::kUnchanged || m_ModifyFlag == RecordState::kNew)
        return true;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(selectRow(m_kind), rs, { m_ControllerID, m_SerialNumber });
    bool result = false;
    if (rows > 0) {
        result = ReadColumn(rs, QStringLiteral("ControllerID"), m_ControllerID)
            && ReadColumn(rs, QStringLiteral("DeviceNumber"), m_DeviceNumber)
            && ReadColumn(rs, QStringLiteral("SerialNumber"), m_SerialNumber)
            && ReadColumn(rs, QStringLiteral("Description"), m_Description);
        if (result)
            m_ModifyFlag = RecordState::kUnchanged;
    }
    db.CloseRecordSet(rs);
    return result;
}

bool ClsPeripheralInfo::UploadFromPanel(const PanelContext& link, bool applyToProject)
{
    ClsComm* comm = peripherals::LinkClient(link);
    QString device;
    QString description;
    bool emptySlot = false;
    const peripherals::TransferOutcome outcome = peripherals::RunAttempts(kTransferRetries, true, [&]() {
        emptySlot = false;
        if (!comm)
            return Attempt::Failed;
        const bool ok = m_kind == Kind::Repeater
            ? comm->UploadRepeater(link.ControllerAddress, m_SerialNumber, device, description)
            : comm->UploadNetNode(link.ControllerAddress, m_SerialNumber, device, description);
        // A slot that holds nothing answers with every device byte 0xFF, or with the free code and no text
        // (a panel never given that unit): no repeater or node was read, and asking again would get the
        // same answer.
        emptySlot = ok && (DeviceId::IsEmptySlot(device) || holdsNothing(device, description));
        if (emptySlot)
            return Attempt::Abandoned;
        return ok ? Attempt::Succeeded : Attempt::Failed;
    });
    m_answeredEmpty = !outcome.ok && !outcome.cancelled && emptySlot;
    if (outcome.cancelled || !outcome.ok)
        return outcome.ok;
    m_DeviceNumber = device.left(kDeviceNumberLength);
    // The panel fills its field with blanks or NULs after the text; the blanks the user typed stay.
    m_Description = PanelText::WithoutPadding(description);
    if (applyToProject && m_ModifyFlag != RecordState::kNew) {
        m_ModifyFlag = RecordState::kModified;
        peripherals::MarkProjectModified();
    }
    return true;
}

bool ClsPeripheralInfo::DownloadToPanel(const PanelContext& link)
{
    ClsComm* comm = peripherals::LinkClient(link);
    const QString device
        = ModPublic::PadString(m_DeviceNumber, QStringLiteral("0"), kDeviceTextLength, kRightSide);
    const peripherals::TransferOutcome outcome = peripherals::RunAttempts(kTransferRetries, true, [&]() {
        if (!comm)
            return Attempt::Failed;
        const bool ok = m_kind == Kind::Repeater
            ? comm->DownloadRepeater(link.ControllerAddress, m_SerialNumber, device, m_Description)
            : comm->DownloadNetNode(link.ControllerAddress, m_SerialNumber, device, m_Description);
        return ok ? Attempt::Succeeded : Attempt::Failed;
    });
    return outcome.ok;
}

CompareOutcome ClsPeripheralInfo::ComparePanelCopy(const PanelContext& link)
{
    const std::unique_ptr<ClsPeripheralInfo> scratch = NewScratch();
    scratch->m_ControllerID = m_ControllerID;
    scratch->m_SerialNumber = m_SerialNumber;
    // A reply that came with a cancel was not taken into the scratch record: nothing was read. The empty
    // slot equals a unit the project holds free.
    const bool read = scratch->UploadFromPanel(link, false);
    if (peripherals::CancelRequested())
        return CompareOutcome::NotRead;
    if (!read && EmptyAnswer::Agrees(*this, scratch->AnsweredEmpty()))
        return CompareOutcome::Same;
    if (!read)
        return CompareOutcome::NotRead;
    // The upload drops the padding after the panel's text; the record's text is read the same way, so a
    // blank typed at its end (which the panel keeps as padding) is no difference, one inside it is.
    const bool same = scratch->m_ControllerID == m_ControllerID
        && scratch->m_Description == PanelText::WithoutPadding(m_Description)
        && scratch->m_DeviceNumber == m_DeviceNumber && scratch->m_SerialNumber == m_SerialNumber;
    return same ? CompareOutcome::Same : CompareOutcome::Differs;
}

bool ClsPeripheralInfo::SetControllerID(const QVariant& v)
{
    return Assign(m_ControllerID, v);
}
bool ClsPeripheralInfo::SetDeviceNumber(const QVariant& v)
{
    return Assign(m_DeviceNumber, v);
}
bool ClsPeripheralInfo::SetSerialNumber(const QVariant& v)
{
    return Assign(m_SerialNumber, v);
}
bool ClsPeripheralInfo::SetDescription(const QVariant& v)
{
    return Assign(m_Description, v);
}
