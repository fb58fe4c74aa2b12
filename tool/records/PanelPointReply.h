// What the multi-line and the broadcast/telephone points share on the link and in the catalogue: the
// DeviceID text (6-character device number + type with at least two digits), the reply test of their
// uploads, the device-type names, the comparison of a text that the panel keeps in a fixed field, and
// the row sequence and upload tries of a point on a panel key kept in a table keyed by (controller,
// loop, panel, key).
#pragma once

#include "TransferAttempts.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class Recordset;

namespace PanelPointReply
{

inline constexpr int kDeviceNumberLength = 6;
// Characters of a point's text that the panel field holds (packed form: 7 characters).
inline constexpr int kPanelTextCapacity = 7;

// MultiKzNumber/BroadCastNumber followed by the type with at least two digits ("03"; 123 -> "123").
QString DeviceIdText(const QString& deviceNumber, int type);

struct Device {
    QString deviceNumber; // the first 6 characters
    int type = 0; // the last 2 characters
};
// The device a reply names. No device on the key (an empty text, a text ending in "ff", type 0) and a
// text whose last two characters are no decimal number both give nullopt: a failed try.
std::optional<Device> ParseDeviceId(const QString& deviceId);
// Whether the reply says that no device is on the key: an empty text, a text ending in "ff", type 0,
// the empty slot's answer in any form (DeviceId::IsEmptySlot).
bool NamesNoDevice(const QString& deviceId);

// The name of catalogue entry "key" & type (g_colDevTypes); nullopt when there is none.
std::optional<QString> CatalogueTypeName(int type);
// The key under which Save looks a type up: type mod 100 for controller type 200.
int CatalogueKeyForSave(int type, int controllerType);
// The message-window line of Save for a type the catalogue lacks.
QString MissingTypeMessage(int keyNo, int type);

// True when the panel's copy of a text is the record's text: trailing blanks and NULs do not count. A
// record text longer than the panel keeps differs from its cut copy, as a device's and a repeater's do.
bool SamePanelText(const QString& panelText, const QString& recordText);
// `text` without the blanks and zeros a panel pads a field with at its end.
QString TrimPanelPadding(const QString& text);

// Where one kind of point is stored: its table and the columns of its number, type and type name.
struct PointTable {
    QString table;
    QString numberColumn;
    QString typeColumn;
    QString typeNameColumn;
};

// The fields that every kind of point keeps, as the shared row sequence reads and writes them.
struct PointFields {
    std::int16_t& controllerId;
    std::int32_t controllerType;
    QString& number;
    std::uint8_t& type;
    QString& typeName;
    std::uint8_t& panelNo;
    std::uint8_t& keyNo;
    std::int16_t& loopNumber;
    int& modifyFlag;
};

// Reads or writes the columns a kind of point keeps beyond the shared ones; false when one failed
// (the failure has been reported).
using ExtraColumns = std::function<bool(Recordset& rs)>;

// Writes the point's row (the first row of controller, loop, panel and key) at every ModifyFlag; a
// missing row is added unless ModifyFlag is 3 (a deleted point without a row: nothing to write). The
// type name is looked up in the catalogue first (a type it lacks writes the message-window line). The
// shared columns go first, then `writeExtra`'s. ModifyFlag becomes 0 when the row reached the database.
bool SavePoint(const PointTable& table, const PointFields& point, const ExtraColumns& writeExtra);
// Re-reads the shared columns of the row, then `readExtra`'s; false without reading for ModifyFlag 0
// and 1. ModifyFlag becomes 0 when every read succeeded.
bool RefreshPoint(const PointTable& table, const PointFields& point, const ExtraColumns& readExtra);

struct UploadResult {
    peripherals::TransferOutcome outcome;
    std::optional<Device> device; // set when outcome.ok
    bool noDevice = false; // the last call was answered, naming no device on the key
    // The reply may be applied: the tries succeeded and no cancel came.
    bool Apply() const { return outcome.ok && !outcome.cancelled; }
};
// The upload tries of a point: `ask` asks the panel for the key's DeviceID (false: the call failed);
// a reply that names no device is a failed try. The cancel flag is tested after each try.
UploadResult UploadDevice(int tries, const std::function<bool(QString& deviceId)>& ask);
// The download tries of a point: `send` writes the key (false: the try failed). The cancel flag is
// tested after each try.
bool DownloadPoint(int tries, const std::function<bool()>& send);

} // namespace PanelPointReply
