/*
 * Carries the shared work of points that sit on a panel key: reading DeviceID replies, looking up
 * type names, saving and refreshing rows, and running transfer tries. SavePoint and RefreshPoint
 * work through the references in PointFields, so they change the caller's record directly, and the
 * callbacks add the columns of one kind of point. UploadDevice only returns the parsed reply;
 * applying it to a record is left to the caller, who should ask Apply first.
 */
#include "PanelPointReply.h"

#include "ClsDatabase.h"
#include "DeviceId.h"
#include "ModPublic.h"
#include "PanelText.h"
#include "PanelContext.h"
#include "PeripheralValues.h"

namespace PanelPointReply
{

namespace
{
    const QString kNoDeviceEnding = QStringLiteral("ff");
    constexpr int kTypeCharacters = 2;
    constexpr int kMaxType = 255;
    constexpr int kMixedFamilyControllerType = 200; // TS4600: catalogue types folded mod 100
    constexpr int kCatalogueTypes = 100;

    QString selectRow(const PointTable& table)
    {
        // The placeholders are filled by position, so both callers must pass controller, loop,
        // panel and key in this order.
        return QStringLiteral("select * from ") + table.table
            + QStringLiteral(" where controllerid = ? and LoopNumber = ? and PanelNo = ? and KeyNo = ?");
    }
} // namespace

QString DeviceIdText(const QString& deviceNumber, int type)
{
    // The number is not padded here, and a three-digit type makes the text one character longer:
    // "000001" with type 123 gives "000001123".
    return deviceNumber + RecordValue::FormatDigits(type, kTypeCharacters);
}

std::optional<Device> ParseDeviceId(const QString& deviceId)
{
    if (NamesNoDevice(deviceId))
        return std::nullopt;
    const QString last = deviceId.right(kTypeCharacters);
    if (last == kNoDeviceEnding)
        return std::nullopt;
    std::optional<long long> type = RecordValue::ToWholeNumber(last);
    // The handshake panels report a telephone or broadcast key's kind as a hex byte ("0c", "0e").
    bool hex = false;
    // Hex is tried only after decimal has failed, so "12" stays 12 and is not read as 18, while
    // "0c" gives 12 and "0e" gives 14.
    if (!type) {
        const long long value = last.toLongLong(&hex, 16);
        if (hex)
            type = value;
    }
    // The upper limit matches the eight-bit type field of PointFields, so an accepted type can be
    // stored there without loss.
    if (!type || *type <= 0 || *type > kMaxType)
        return std::nullopt;
    return Device { deviceId.left(kDeviceNumberLength), static_cast<int>(*type) };
}

bool NamesNoDevice(const QString& deviceId)
{
    if (deviceId.isEmpty() || deviceId.right(kTypeCharacters) == kNoDeviceEnding
        || DeviceId::IsEmptySlot(deviceId))
        return true;
    const std::optional<long long> type = RecordValue::ToWholeNumber(deviceId.right(kTypeCharacters));
    // An ending that is no decimal number is not counted as an empty key here, so a caller can
    // tell an unreadable reply from a key without a device.
    return type && *type == 0;
}

std::optional<QString> CatalogueTypeName(int type)
{
    const auto* entry = ModPublic::g_colDevTypes.Item(NumberKey(type));
    // Two cases are caught: no entry under the key, and an entry that holds a null pointer.
    if (!entry || !*entry)
        return std::nullopt;
    return (*entry)->mDeviceTypeName;
}

int CatalogueKeyForSave(int type, int controllerType)
{
    // For controller type 200, type 123 is looked up as 23; for others it stays 123. Only the
    // lookup uses the folded number, and SavePoint still stores the full type.
    return controllerType == kMixedFamilyControllerType ? type % kCatalogueTypes : type;
}

QString MissingTypeMessage(int keyNo, int type)
{
    return QStringLiteral("一次码为") + QString::number(keyNo) + QStringLiteral("的设备的类型（")
        + QString::number(type) + QStringLiteral("）在数据库中不存在，请添加此设备类型");
}

QString TrimPanelPadding(const QString& text)
{
    return PanelText::WithoutPadding(text);
}

bool SamePanelText(const QString& panelText, const QString& recordText)
{
    // Both sides are trimmed, so a record text that itself ends in padding still matches the
    // panel's copy.
    return TrimPanelPadding(panelText) == TrimPanelPadding(recordText);
}

bool SavePoint(const PointTable& table, const PointFields& point, const ExtraColumns& writeExtra)
{
    using peripherals::WriteColumn;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(
        selectRow(table), rs, { point.controllerId, point.loopNumber, point.panelNo, point.keyNo });
    if (rows == 0) {
        if (point.modifyFlag == RecordState::kDeleted) {
            db.CloseRecordSet(rs); // a deleted point without a row: nothing to write
            return true;
        }
        // On failure the ModifyFlag is left alone, so the point still counts as unsaved.
        if (!rs.AddNew()) {
            RecordRow::Report(rs.LastError());
            db.CloseRecordSet(rs);
            return false;
        }
    }
    // The name has to be settled before the columns are written, because it is one of them. A type
    // missing from the catalogue does not stop the save: the message is written and the record's
    // existing name is stored.
    const int key = CatalogueKeyForSave(point.type, point.controllerType);
    if (const auto name = CatalogueTypeName(key))
        point.typeName = *name;
    else
        peripherals::WriteMessageLine(MissingTypeMessage(point.keyNo, point.type));

    // The chain stops at the first column that fails, so writeExtra runs only after the shared
    // columns have all been written.
    const bool written = WriteColumn(rs, QStringLiteral("ControllerID"), point.controllerId)
        && WriteColumn(rs, table.numberColumn, point.number)
        && WriteColumn(rs, table.typeNameColumn, point.typeName)
        && WriteColumn(rs, table.typeColumn, point.type)
        && WriteColumn(rs, QStringLiteral("PanelNo"), point.panelNo)
        && WriteColumn(rs, QStringLiteral("KeyNo"), point.keyNo)
        && WriteColumn(rs, QStringLiteral("LoopNumber"), point.loopNumber) && writeExtra(rs);
    // The flag is cleared only after this call succeeds; otherwise the record keeps its pending
    // state.
    if (!peripherals::FinishRowWrite(db, rs, written))
        return false;
    point.modifyFlag = RecordState::kUnchanged;
    return true;
}

bool RefreshPoint(const PointTable& table, const PointFields& point, const ExtraColumns& readExtra)
{
    using peripherals::ReadColumn;
    // Only modified and deleted points go on to the database.
    if (point.modifyFlag == RecordState::kUnchanged || point.modifyFlag == RecordState::kNew)
        return false;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(
        selectRow(table), rs, { point.controllerId, point.loopNumber, point.panelNo, point.keyNo });
    bool result = false;
    if (rows > 0) {
        // Each value goes straight into the caller's record. If a later read fails, the fields
        // already read keep their new values, while the ModifyFlag stays as it was.
        result = ReadColumn(rs, QStringLiteral("ControllerID"), point.controllerId)
            && ReadColumn(rs, table.numberColumn, point.number)
            && ReadColumn(rs, table.typeColumn, point.type)
            && ReadColumn(rs, table.typeNameColumn, point.typeName)
            && ReadColumn(rs, QStringLiteral("KeyNo"), point.keyNo)
            && ReadColumn(rs, QStringLiteral("PanelNo"), point.panelNo)
            && ReadColumn(rs, QStringLiteral("LoopNumber"), point.loopNumber) && readExtra(rs);
        if (result)
            point.modifyFlag = RecordState::kUnchanged;
    }
    // A missing row also comes through here, so the record set is closed whatever the result, and
    // false is returned.
    db.CloseRecordSet(rs);
    return result;
}

UploadResult UploadDevice(int tries, const std::function<bool(QString& deviceId)>& ask)
{
    UploadResult result;
    result.outcome = peripherals::RunAttempts(tries, true, [&]() {
        QString deviceId;
        // Cleared before each call so that it describes the last try alone: an empty-key answer
        // followed by a failed call leaves it false.
        result.noDevice = false;
        if (!ask(deviceId))
            return peripherals::Attempt::Failed;
        result.device = ParseDeviceId(deviceId);
        result.noDevice = NamesNoDevice(deviceId);
        // An empty key and an unreadable reply both fail the try; noDevice is what tells them
        // apart afterwards.
        return result.device ? peripherals::Attempt::Succeeded : peripherals::Attempt::Failed;
    });
    return result;
}

bool DownloadPoint(int tries, const std::function<bool()>& send)
{
    // Only the ok part of the outcome is returned, so a caller that must know about a cancel
    // cannot learn it from this result.
    return peripherals::RunAttempts(tries, true, [&]() {
        return send() ? peripherals::Attempt::Succeeded : peripherals::Attempt::Failed;
    }).ok;
}

} // namespace PanelPointReply
