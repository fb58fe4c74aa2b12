#include "StoredItems.h"

#include "ClsBroadCast.h"
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsZoneInfo.h"
#include "EquationText.h"
#include "FamilyRecords.h"
#include "HandKeyCode.h"
#include "PanelPointReply.h"
#include "Recordset.h"
#include "SqliteCursor.h"

#include <QSet>
#include <QSqlDatabase>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
const QString kSelectLoops
    = QStringLiteral("select * from loopinfo where controllerid = ? order by loopnumber");
// The items of the loops are read with one statement per table for the whole controller, in one
// forward walk, and handed to the loops in memory. Within one loop they come in the order of the
// per-loop statements (devices by onecode, keys by panel and key number, multi-line and broadcast
// points by KeyNo, equal keys in stored order).
const QString kSelectDevices
    = QStringLiteral("select * from deviceinfo where controllerid = ? order by LoopNumber, onecode, rowid");
const QString kSelectKeys = QStringLiteral(
    "select * from keyinfo where controllerid = ? order by loopnum, panelnum, keynum, rowid");
const QString kSelectMultiKzs
    = QStringLiteral("select * from multikzinfo where controllerid = ? order by LoopNumber, keyno, rowid");
const QString kSelectBroadCasts
    = QStringLiteral("select * from BroadCastinfo where controllerid = ? order by LoopNumber, keyno, rowid");
// Hand keys kept in one flat list of the controller, in key-number order.
const QString kSelectFlatKeys
    = QStringLiteral("select * from keyinfo where controllerid = ? order by KeyNum, rowid");
const QString kSelectZones
    = QStringLiteral("select * from zoneinfo where controllerid = ? order by ZoneNumber, rowid");
const QString kSelectEquations = QStringLiteral(
    "select * from equationinfo where controllerid = ? and EquationType = ? order by EquationID, rowid");
const QString kSelectAllEquations
    = QStringLiteral("select * from equationinfo where controllerid = ? order by EquationID, rowid");
// A problem line names at most this many items, then how many there are in all.
constexpr int kNamedItems = 10;
// Reals up to this size hold whole numbers exactly.
constexpr double kLargestExactWhole = 1e15;

// One forward walk over the rows of a statement: straight from the engine on a SQLite connection
// (no query object, no value cache), through a forward-only Recordset on any other.
class StoredRows
{
public:
    bool OpenForwardOnly(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
    {
        m_native = SqliteCursor::Supports(db);
        if (!m_native)
            return m_rows.OpenForwardOnly(db, sql, params);
        m_open = m_cursor.Open(db, sql, params);
        return m_open;
    }
    void Close()
    {
        m_cursor.Close();
        m_rows.Close();
        m_open = false;
    }
    bool IsOpen() const { return m_native ? m_open : m_rows.IsOpen(); }
    bool IsEOF() const { return m_native ? !m_cursor.OnRow() : m_rows.IsEOF(); }
    // False when the walk ends on an error (the reason in LastError).
    bool MoveNext()
    {
        if (!m_native)
            return m_rows.MoveNext();
        return m_cursor.Next() || m_cursor.Error().isEmpty();
    }
    const std::vector<QString>& FieldNames() const { return m_native ? m_cursor.Columns() : m_rows.FieldNames(); }
    // The field of the current row as the Recordset gives it; nullopt without a current row.
    std::optional<QVariant> FieldAt(int column) const
    {
        if (!m_native)
            return m_rows.FieldAt(column);
        if (!m_cursor.OnRow() || column < 0 || column >= static_cast<int>(m_cursor.Columns().size()))
            return std::nullopt;
        return m_cursor.Field(column);
    }
    QString LastError() const { return m_native ? m_cursor.Error() : m_rows.LastError(); }

    // The field at `column` when it is stored as an integer on a SQLite connection; nullopt for any
    // other stored value or connection (read it with FieldAt then).
    std::optional<qint64> IntegerAt(int column) const
    {
        if (!m_native || column < 0 || m_cursor.KindAt(column) != SqliteCursor::Kind::Integer)
            return std::nullopt;
        return m_cursor.IntegerAt(column);
    }
    // The same for a field stored as text.
    std::optional<QString> TextAt(int column) const
    {
        if (!storedAsText(column))
            return std::nullopt;
        return m_cursor.TextAt(column);
    }
    // The stored UTF-8 bytes of the same (valid until the walk moves on).
    std::optional<std::string_view> Utf8At(int column) const
    {
        if (!storedAsText(column))
            return std::nullopt;
        return m_cursor.Utf8At(column);
    }

private:
    bool storedAsText(int column) const
    {
        return m_native && column >= 0 && m_cursor.KindAt(column) == SqliteCursor::Kind::Text;
    }

    bool m_native = false;
    bool m_open = false;
    SqliteCursor m_cursor;
    Recordset m_rows;
};

// The positions of a result's columns, looked up once per record set (by name, without regard to
// case); a column the result lacks reads as Null, as a read by name does.
class ColumnMap
{
public:
    ColumnMap(const StoredRows& rs, std::initializer_list<const char*> names)
    {
        const std::vector<QString>& fields = rs.FieldNames();
        for (const char* name : names) {
            int at = -1;
            for (std::size_t i = 0; i < fields.size() && at < 0; ++i)
                if (fields[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    at = static_cast<int>(i);
            m_at.push_back(at);
        }
    }
    QVariant operator()(const StoredRows& rs, int column) const
    {
        const int at = At(column);
        return at < 0 ? QVariant() : rs.FieldAt(at).value_or(QVariant());
    }
    // The result column of `column` (-1 when the result lacks it).
    int At(int column) const { return m_at[static_cast<std::size_t>(column)]; }

    // The field of `column` when it is stored as an integer that `T` holds.
    template <typename T> std::optional<T> Plain(const StoredRows& rs, int column) const
    {
        const std::optional<qint64> v = rs.IntegerAt(At(column));
        if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max())
            return std::nullopt;
        return static_cast<T>(*v);
    }
    // The same into `out` (0 when the field is not such an integer); false when it is not.
    template <typename T> bool PlainInto(const StoredRows& rs, int column, T& out) const
    {
        const std::optional<T> v = Plain<T>(rs, column);
        out = v.value_or(T {});
        return v.has_value();
    }

private:
    std::vector<int> m_at;
};

// Texts that repeat from row to row (type names, the codes and texts of unused keys), kept once:
// each record holds a shared copy.
class SharedTexts
{
public:
    // The stored value with its text replaced by the shared copy (any other value as it is).
    QVariant Shared(const QVariant& value)
    {
        if (value.typeId() != QMetaType::QString || value.isNull())
            return value;
        return QVariant(Shared(value.toString()));
    }
    // The shared copy of `text`.
    QString Shared(const QString& text)
    {
        const auto found = m_texts.constFind(text);
        if (found != m_texts.constEnd())
            return *found;
        m_texts.insert(text);
        return text;
    }
    // The shared copy of the text field at `column` (as StoredRows::TextAt reads it), found by its
    // stored bytes so that a text seen before is not decoded again; nullopt as TextAt.
    std::optional<QString> SharedTextAt(const StoredRows& rs, int column)
    {
        const std::optional<std::string_view> bytes = rs.Utf8At(column);
        if (!bytes)
            return std::nullopt; // no text: TextAt gives none either
        const auto found = m_byBytes.find(*bytes);
        if (found != m_byBytes.end())
            return found->second;
        const std::string key(*bytes); // before TextAt, which may read the field again
        const QString text = Shared(rs.TextAt(column).value_or(QString()));
        m_byBytes.emplace(key, text);
        return text;
    }

private:
    struct BytesHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const { return std::hash<std::string_view> {}(bytes); }
    };
    QSet<QString> m_texts;
    std::unordered_map<std::string, QString, BytesHash, std::equal_to<>> m_byBytes;
};

// The whole number a stored value equals in a statement such as "LoopNumber = 3": an integer, or a
// real without a fraction; a Null, a text or a fraction equals no number.
std::optional<long long> StoredWholeNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < kLargestExactWhole)
            return static_cast<long long>(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The loop value of a row as a problem line names it.
QString LoopValueText(const QVariant& v)
{
    if (const std::optional<long long> n = StoredWholeNumber(v))
        return QString::number(*n);
    if (v.isNull())
        return QStringLiteral("(空)");
    return QStringLiteral("\"") + v.toString() + QStringLiteral("\"");
}

// The items a problem line names: the first few, then how many in all.
QString NameItems(const QStringList& items)
{
    if (items.size() <= kNamedItems)
        return items.join(QStringLiteral("、"));
    return items.mid(0, kNamedItems).join(QStringLiteral("、")) + QStringLiteral(" 等 ")
        + QString::number(items.size()) + QStringLiteral(" 处");
}

void AppendOnce(QStringList& list, const QString& item)
{
    if (!list.contains(item))
        list.append(item);
}

// What the reader found wrong in the stored rows of one controller. Each kind of problem is written
// to the message window once, as one line naming the items, after the controller has loaded; the
// items themselves load as stored (or, for rows that cannot be placed, not at all).
struct LoadProblems {
    QStringList missingLoops; // loop values named by item rows that no loaded loop has
    QStringList missingLoopKinds; // the kinds of those rows
    QStringList duplicates; // items whose key an earlier item of their collection already had
    std::map<int, int> unknownTypes; // device type the catalogue lacks -> items of that type
    QStringList badEquations; // equations whose text does not parse
    QStringList incompleteEquations; // equations that parse but name no condition or no action device
    QStringList databaseErrors; // reads that failed, as the database words them
    QStringList badPanels; // panel numbers no panel can have
    QStringList unloadedEquations; // equation rows of a type the family does not load
    bool equationsLoaded = true; // whether the family loads equations of any type
    std::map<int, bool> knownTypes; // catalogue look-ups made so far
    const StoredItemRules* rules = nullptr;

    void CheckType(int type)
    {
        if (type == 0)
            return; // no type chosen
        auto it = knownTypes.find(type);
        if (it == knownTypes.end())
            it = knownTypes
                     .emplace(type,
                         rules && rules->typeKnown ? rules->typeKnown(type)
                                                   : ClsDevInfo::CatalogueEntry(type) != nullptr)
                     .first;
        if (!it->second)
            ++unknownTypes[type];
    }

    // A hand key's type: a key bound to a pattern of any type holds the type the link writes "**",
    // which no catalogue of 0-99 lists; it is no problem there.
    void CheckKeyType(int devtype)
    {
        if (devtype == HandKeyCode::kCodedDeviceType && !(rules && rules->typeKnown))
            return;
        CheckType(devtype);
    }

    // The lines, in a fixed order; none when nothing was found.
    QStringList Lines() const
    {
        QStringList lines;
        if (!missingLoops.isEmpty())
            lines << QStringLiteral("回路 ") + NameItems(missingLoops)
                    + QStringLiteral(" 不存在，属于这些回路的") + missingLoopKinds.join(QStringLiteral("、"))
                    + QStringLiteral("没有调入");
        if (!duplicates.isEmpty())
            lines << NameItems(duplicates) + QStringLiteral(" 重复，只调入了第一个");
        if (!unknownTypes.empty()) {
            QStringList types;
            int places = 0;
            for (const auto& [type, count] : unknownTypes) {
                types << QString::number(type);
                places += count;
            }
            lines << QStringLiteral("设备类型库中没有类型 ") + NameItems(types)
                    + QStringLiteral("（共 ") + QString::number(places)
                    + QStringLiteral(" 处），按存储的类型显示");
        }
        if (!badEquations.isEmpty())
            lines << NameItems(badEquations) + QStringLiteral(" 的内容不能解析，按存储的内容显示");
        if (!incompleteEquations.isEmpty())
            lines << NameItems(incompleteEquations)
                    + QStringLiteral(" 的内容不完整，不能下载，按存储的内容显示");
        if (!badPanels.isEmpty())
            lines << NameItems(badPanels) + QStringLiteral(" 的盘号无效，没有调入");
        if (!unloadedEquations.isEmpty())
            lines << NameItems(unloadedEquations)
                    + (equationsLoaded ? QStringLiteral(" 不能识别，没有调入")
                                       : QStringLiteral(" 不属于这种控制器，没有调入"));
        return lines;
    }
};

// Opens `rs` on `sql` for one forward walk; a failure is kept to be reported with the controller.
bool OpenRows(const QSqlDatabase& db, const QString& sql, const QVariantList& params, StoredRows& rs,
    LoadProblems& problems)
{
    if (rs.OpenForwardOnly(db, sql, params))
        return true;
    problems.databaseErrors << rs.LastError();
    return false;
}

// The rows of one item table for the whole controller, read into their records and grouped by the
// loop they name. A loop takes its rows; what no loop takes names a loop that is missing.
template <typename Record> struct LoopRows {
    struct Row {
        std::shared_ptr<Record> record; // nullptr when the row's key column does not convert
        QVariant panel; // the panel column (panel tables)
    };
    std::map<long long, std::vector<Row>> byLoop;
    QStringList otherLoops; // loop values that are no whole number (they equal no loop number)

    std::vector<Row> Take(int loopNumber)
    {
        const auto it = byLoop.find(loopNumber);
        if (it == byLoop.end())
            return {};
        std::vector<Row> rows = std::move(it->second);
        byLoop.erase(it);
        return rows;
    }

    // Reports the rows that no loop took.
    void ReportUntaken(const QString& kind, LoadProblems& problems) const
    {
        if (byLoop.empty() && otherLoops.isEmpty())
            return;
        for (const auto& entry : byLoop)
            AppendOnce(problems.missingLoops, QString::number(entry.first));
        for (const QString& other : otherLoops)
            AppendOnce(problems.missingLoops, other);
        AppendOnce(problems.missingLoopKinds, kind);
    }
};

// Runs `sql` for the controller and reads every row into a record with `read`, grouped by the value
// of the loop column (column 0 of `columns`); `panelColumn` (>= 0) is kept with each row.
template <typename Record, typename Read>
LoopRows<Record> ReadLoopRows(const QSqlDatabase& db, int controllerId, const QString& sql,
    std::initializer_list<const char*> names, int panelColumn, LoadProblems& problems, Read read)
{
    LoopRows<Record> rows;
    StoredRows rs;
    if (!OpenRows(db, sql, { controllerId }, rs, problems))
        return rows;
    const ColumnMap columns(rs, names);
    // Rows come loop by loop: the current loop's list is kept at hand, and a new loop's list starts
    // with room for as many rows as the last loop had.
    std::vector<typename LoopRows<Record>::Row>* current = nullptr;
    long long currentLoop = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QVariant loopValue;
        std::optional<long long> loop = rs.IntegerAt(columns.At(0));
        if (!loop) {
            loopValue = columns(rs, 0);
            loop = StoredWholeNumber(loopValue);
        }
        typename LoopRows<Record>::Row row { read(rs, columns),
            panelColumn >= 0 ? columns(rs, panelColumn) : QVariant() };
        if (loop) {
            if (!current || currentLoop != *loop) {
                const std::size_t room = current ? current->size() : 0;
                current = &rows.byLoop[*loop];
                currentLoop = *loop;
                current->reserve(std::max(current->capacity(), room));
            }
            current->push_back(std::move(row));
        } else
            AppendOnce(rows.otherLoops, LoopValueText(loopValue));
    }
    rs.Close();
    return rows;
}

// ---- the tables

enum DeviceColumn {
    devLoopNumber,
    devControllerID,
    devDescription,
    devDeviceNumber,
    devDeviceType,
    devDeviceTypeName,
    devDevProperty,
    devImageID,
    devOnecode,
    devRegisteredFlag,
    devTraycode,
    devTraynum,
    devTrayroad,
    devZoneNumber,
};

// Reads the text field at `column` into `field` as StoredRows::TextAt reads it (a text that fits the
// field decoded straight from the stored bytes, without a string of its own); false when the field
// holds no text.
template <std::size_t Size> bool ReadText(const StoredRows& rs, int column, CompactText<Size>& field)
{
    const std::optional<std::string_view> bytes = rs.Utf8At(column);
    if (!bytes)
        return false;
    if (!field.SetUtf8(*bytes))
        field.Set(rs.TextAt(column).value_or(QString()));
    return true;
}

// The device row when every field is stored in its plain type (integers in the field's range, texts):
// the row goes into the record in one step. nullopt sends the row through the setters, which take
// any stored value as they always do (Null, a real, a number written as text, a value out of range).
std::optional<ClsDevInfo::StoredFields> PlainDeviceRow(const StoredRows& rs, const ColumnMap& c, SharedTexts& texts)
{
    ClsDevInfo::StoredFields f;
    const auto int16 = [&rs, &c](int column, std::int16_t& out) { return c.PlainInto(rs, column, out); };
    const std::optional<std::uint8_t> type = c.Plain<std::uint8_t>(rs, devDeviceType);
    const std::optional<qint64> registered = rs.IntegerAt(c.At(devRegisteredFlag));
    std::optional<QString> typeName = texts.SharedTextAt(rs, c.At(devDeviceTypeName));
    if (!type || !registered || !ReadText(rs, c.At(devDeviceNumber), f.deviceNumber)
        || !ReadText(rs, c.At(devDescription), f.description) || !typeName || !int16(devControllerID, f.controllerId)
        || !int16(devOnecode, f.onecode) || !int16(devLoopNumber, f.loopNumber)
        || !int16(devZoneNumber, f.zoneNumber) || !int16(devDevProperty, f.devProperty)
        || !int16(devTrayroad, f.trayroad) || !int16(devTraynum, f.traynum) || !int16(devTraycode, f.traycode)
        || !int16(devImageID, f.imageId))
        return std::nullopt;
    f.deviceType = *type;
    f.registered = *registered != 0;
    f.deviceTypeName = std::move(*typeName);
    return f;
}

LoopRows<ClsDevInfo> ReadDevices(
    const QSqlDatabase& db, int controllerId, const FamilyRecords& records, LoadProblems& problems)
{
    SharedTexts texts;
    // What the family's new device holds in the fields the table lacks.
    const std::shared_ptr<ClsDevInfo> defaults = records.newDevice();
    return ReadLoopRows<ClsDevInfo>(db, controllerId, kSelectDevices,
        { "LoopNumber", "ControllerID", "Description", "DeviceNumber", "DeviceType", "DeviceTypeName",
            "DevProperty", "ImageID", "onecode", "RegisteredFlag", "traycode", "traynum", "trayroad",
            "ZoneNumber" },
        -1, problems,
        [&records, &texts, &defaults](const StoredRows& rs, const ColumnMap& c) -> std::shared_ptr<ClsDevInfo> {
            if (records.newStoredDevice) {
                if (std::optional<ClsDevInfo::StoredFields> row = PlainDeviceRow(rs, c, texts)) {
                    std::shared_ptr<ClsDevInfo> device = records.newStoredDevice();
                    device->TakeStored(std::move(*row), *defaults);
                    return device;
                }
            }
            std::shared_ptr<ClsDevInfo> device = records.newDevice();
            device->SetControllerID(c(rs, devControllerID));
            device->SetDescription(c(rs, devDescription));
            device->SetDeviceNumber(c(rs, devDeviceNumber));
            device->SetDeviceType(c(rs, devDeviceType));
            // A row stored without a type name keeps none: the family's default name belongs to
            // another type, and a save would write it into the row.
            const QVariant typeName = c(rs, devDeviceTypeName);
            device->SetDeviceTypeName(typeName.isNull() ? QVariant(QString()) : texts.Shared(typeName));
            device->SetDevProperty(c(rs, devDevProperty));
            device->SetImageID(c(rs, devImageID));
            device->SetLoopNumber(c(rs, devLoopNumber));
            if (!device->Setonecode(c(rs, devOnecode)))
                return nullptr;
            device->SetRegisteredFlag(c(rs, devRegisteredFlag));
            device->Settraycode(c(rs, devTraycode));
            device->Settraynum(c(rs, devTraynum));
            device->Settrayroad(c(rs, devTrayroad));
            device->SetZoneNumber(c(rs, devZoneNumber));
            return device;
        });
}

enum KeyColumn {
    keyLoopnum,
    keyPanelnum,
    keyID,
    keyControllerID,
    keyDescription,
    keyDevAddress,
    keyDeviceNumber,
    keyDevtype,
    keyKeyNum,
    keyKeyType,
    keyZoneNum,
};
constexpr std::initializer_list<const char*> kKeyColumns = { "loopnum", "panelnum", "ID", "ControllerID",
    "Description", "DevAddress", "DeviceNumber", "Devtype", "KeyNum", "KeyType", "ZoneNum" };

// The hand keys of one read: a row whose fields are plain integers and texts goes into a key in one
// step; any other row through the setters, which take any stored value as they always do.
class HandKeyReader
{
public:
    explicit HandKeyReader(const FamilyRecords& records)
        : m_records(records)
        , m_defaults(records.newHandKey())
    {
    }

    // The key of the row; nullptr when its ID does not convert.
    std::shared_ptr<ClsKeyInfo> operator()(const StoredRows& rs, const ColumnMap& c)
    {
        if (m_records.newStoredHandKey) {
            if (std::optional<ClsKeyInfo::StoredFields> row = plainRow(rs, c)) {
                std::shared_ptr<ClsKeyInfo> key = m_records.newStoredHandKey();
                key->TakeStored(std::move(*row), *m_defaults);
                return key;
            }
        }
        std::shared_ptr<ClsKeyInfo> key = m_records.newHandKey();
        if (!key->SetID(c(rs, keyID)))
            return nullptr;
        key->SetControllerID(c(rs, keyControllerID));
        key->SetDescription(m_texts.Shared(c(rs, keyDescription)));
        key->SetDevAddress(c(rs, keyDevAddress));
        key->SetDeviceNumber(m_texts.Shared(c(rs, keyDeviceNumber)));
        key->SetDevtype(c(rs, keyDevtype));
        key->SetKeyNum(c(rs, keyKeyNum));
        key->SetKeyType(c(rs, keyKeyType));
        key->Setloopnum(c(rs, keyLoopnum));
        key->Setpanelnum(c(rs, keyPanelnum));
        key->SetZoneNum(c(rs, keyZoneNum));
        return key;
    }

private:
    std::optional<ClsKeyInfo::StoredFields> plainRow(const StoredRows& rs, const ColumnMap& c)
    {
        ClsKeyInfo::StoredFields f;
        const auto int16 = [&rs, &c](int column, std::int16_t& out) { return c.PlainInto(rs, column, out); };
        std::optional<QString> number = m_texts.SharedTextAt(rs, c.At(keyDeviceNumber));
        std::optional<QString> description = m_texts.SharedTextAt(rs, c.At(keyDescription));
        if (!number || !description || !int16(keyID, f.id) || !int16(keyControllerID, f.controllerId)
            || !int16(keyDevAddress, f.devAddress) || !int16(keyDevtype, f.devtype) || !int16(keyKeyNum, f.keyNum)
            || !int16(keyKeyType, f.keyType) || !int16(keyLoopnum, f.loopnum) || !int16(keyPanelnum, f.panelnum)
            || !int16(keyZoneNum, f.zoneNum))
            return std::nullopt;
        f.deviceNumber = std::move(*number);
        f.description = std::move(*description);
        return f;
    }

    const FamilyRecords& m_records;
    const std::shared_ptr<ClsKeyInfo> m_defaults; // what the family's new key holds
    SharedTexts m_texts;
};

LoopRows<ClsKeyInfo> ReadHandKeys(
    const QSqlDatabase& db, int controllerId, const FamilyRecords& records, LoadProblems& problems)
{
    HandKeyReader read(records);
    return ReadLoopRows<ClsKeyInfo>(db, controllerId, kSelectKeys, kKeyColumns, keyPanelnum, problems,
        [&read](const StoredRows& rs, const ColumnMap& c) { return read(rs, c); });
}

enum MultiKzColumn {
    mkzLoopNumber,
    mkzPanelNo,
    mkzControllerID,
    mkzDescription,
    mkzMultiKzNumber,
    mkzMultiKzType,
    mkzKeyNo,
    mkzProperty,
    mkzRegisteredFlag,
};

LoopRows<ClsMultiKz> ReadMultiKzs(
    const QSqlDatabase& db, int controllerId, const FamilyRecords& records, LoadProblems& problems)
{
    return ReadLoopRows<ClsMultiKz>(db, controllerId, kSelectMultiKzs,
        { "LoopNumber", "PanelNo", "ControllerID", "Description", "MultiKzNumber", "MultiKzType", "KeyNo",
            "mkzProperty", "RegisteredFlag" },
        mkzPanelNo, problems,
        [&records](const StoredRows& rs, const ColumnMap& c) -> std::shared_ptr<ClsMultiKz> {
            std::shared_ptr<ClsMultiKz> point = records.newMultiKzPoint();
            point->SetControllerID(c(rs, mkzControllerID));
            point->SetStoredDescription(c(rs, mkzDescription));
            point->SetMultiKzNumber(c(rs, mkzMultiKzNumber));
            point->SetMultiKzType(c(rs, mkzMultiKzType));
            // The name of the point's type is the catalogue's, as the save writes it (none for a type
            // the catalogue lacks).
            point->SetMultiKzTypeName(
                PanelPointReply::CatalogueTypeName(point->MultiKzType()).value_or(QString()));
            if (!point->SetKeyNo(c(rs, mkzKeyNo)))
                return nullptr;
            point->SetLoopNumber(c(rs, mkzLoopNumber));
            point->SetPanelNo(c(rs, mkzPanelNo));
            point->SetmkzProperty(c(rs, mkzProperty));
            // Taken per panel once the panel is whole (LoadMultiKzs); a row without a value keeps the
            // point registered.
            point->SetRegisteredFlag(c(rs, mkzRegisteredFlag));
            return point;
        });
}

enum BroadCastColumn {
    broLoopNumber,
    broPanelNo,
    broControllerID,
    broBroadCastNumber,
    broBroadCastType,
    broKeyNo,
};

LoopRows<ClsBroadCast> ReadBroadCasts(
    const QSqlDatabase& db, int controllerId, const FamilyRecords& records, LoadProblems& problems)
{
    return ReadLoopRows<ClsBroadCast>(db, controllerId, kSelectBroadCasts,
        { "LoopNumber", "PanelNo", "ControllerID", "BroadCastNumber", "BroadCastType", "KeyNo" }, broPanelNo,
        problems,
        [&records](const StoredRows& rs, const ColumnMap& c) -> std::shared_ptr<ClsBroadCast> {
            std::shared_ptr<ClsBroadCast> point = records.newBroadCastKey();
            point->SetControllerID(c(rs, broControllerID));
            point->SetBroadCastNumber(c(rs, broBroadCastNumber));
            point->SetBroadCastType(c(rs, broBroadCastType));
            if (!point->SetKeyNo(c(rs, broKeyNo)))
                return nullptr;
            point->SetLoopNumber(c(rs, broLoopNumber));
            point->SetPanelNo(c(rs, broPanelNo));
            return point;
        });
}

QString LoopItem(int loopNumber)
{
    return QStringLiteral("回路 ") + QString::number(loopNumber);
}

void LoadDevices(ClsLoopInfo& loop, LoopRows<ClsDevInfo>& rows, LoadProblems& problems)
{
    std::vector<LoopRows<ClsDevInfo>::Row> loopRows = rows.Take(loop.LoopNumber());
    loop.Devices().Reserve(loop.Devices().Count() + static_cast<int>(loopRows.size()));
    for (auto& row : loopRows) {
        if (!row.record)
            continue;
        // A duplicate address: the first device stays.
        if (loop.Devices().AddNumbered(row.record, row.record->onecode()) != CollectionError::None) {
            problems.duplicates << LoopItem(loop.LoopNumber()) + QStringLiteral(" 一次码 ")
                    + QString::number(row.record->onecode());
            continue;
        }
        problems.CheckType(row.record->DeviceType());
    }
}

// The rows of a loop's panels of one kind, each panel at the place of its stored number: panel v is
// item v of the loop's list (a number no row has leaves an empty panel there), so that a panel keeps
// its number through load, save and delete, a device's panel number finds its panel, and a panel added
// later takes the next number instead of one that stored rows hold. A number no panel can have (not a
// whole number from 1 to the rules' last panel) is named, and its rows are not loaded.
template <typename Panel, typename Record, typename Panels, typename KeyOf, typename Loaded>
void LoadPanelsAtStoredNumbers(const ClsLoopInfo& loop, const std::vector<typename LoopRows<Record>::Row>& rows,
    Panels& panels, const QString& panelWord, const QString& pointWord, KeyOf keyOf, Loaded loaded,
    LoadProblems& problems)
{
    const int last = problems.rules ? problems.rules->lastStoredPanel : StoredItemRules {}.lastStoredPanel;
    for (const auto& row : rows) {
        if (!row.record)
            continue;
        const std::optional<long long> number = StoredWholeNumber(row.panel);
        if (!number || *number < 1 || *number > last) {
            AppendOnce(problems.badPanels, LoopItem(loop.LoopNumber()) + panelWord + LoopValueText(row.panel));
            continue;
        }
        const int p = static_cast<int>(*number);
        while (panels.Count() < p)
            panels.Add(std::make_shared<Panel>());
        const std::shared_ptr<Panel>& panel = *panels.Item(p);
        const int key = keyOf(*row.record);
        if (panel->AddNumbered(row.record, key) != CollectionError::None) {
            problems.duplicates << LoopItem(loop.LoopNumber()) + panelWord + QString::number(p) + pointWord
                    + QString::number(key);
            continue;
        }
        loaded(*row.record);
    }
}

void LoadHandKeys(ClsLoopInfo& loop, LoopRows<ClsKeyInfo>& rows, LoadProblems& problems)
{
    LoadPanelsAtStoredNumbers<KeyPanel, ClsKeyInfo>(loop, rows.Take(loop.LoopNumber()), loop.handkeys(),
        QStringLiteral(" 手动盘 "), QStringLiteral(" 的手动键 "), [](const ClsKeyInfo& key) { return key.ID(); },
        [&problems](const ClsKeyInfo& key) { problems.CheckKeyType(key.Devtype()); }, problems);
}

void LoadMultiKzs(ClsLoopInfo& loop, LoopRows<ClsMultiKz>& rows, LoadProblems& problems)
{
    const auto loopRows = rows.Take(loop.LoopNumber());
    MultiKzPanels* panels = loop.MultiKzs();
    if (!panels)
        return;
    LoadPanelsAtStoredNumbers<MultiKzPanel, ClsMultiKz>(loop, loopRows, *panels, QStringLiteral(" 多线制盘 "),
        QStringLiteral(" 的点 "), [](const ClsMultiKz& point) { return point.KeyNo(); },
        [&problems](const ClsMultiKz& point) { problems.CheckType(point.MultiKzType()); }, problems);
    for (const std::shared_ptr<MultiKzPanel>& panel : *panels)
        if (panel)
            ClsMultiKz::TakeStoredRegistration(*panel);
}

void LoadBroadCasts(ClsLoopInfo& loop, LoopRows<ClsBroadCast>& rows, LoadProblems& problems)
{
    LoadPanelsAtStoredNumbers<BroadCastPanel, ClsBroadCast>(loop, rows.Take(loop.LoopNumber()),
        loop.BroadCasts(), QStringLiteral(" 消防广播/电话盘 "), QStringLiteral(" 的点 "),
        [](const ClsBroadCast& point) { return point.KeyNo(); }, [](const ClsBroadCast&) {}, problems);
}

// Reads the controller's loops with their devices, hand-key panels and the loop panels of `panels`;
// with `panelsOnly` the loops hold the loop panels of `panels` and nothing else.
void LoadLoops(const QSqlDatabase& db, int cid, const FamilyRecords& records,
    const StoredItemRules::LoopPanels& panels, LoopCollection& loops, LoadProblems& problems,
    bool panelsOnly = false)
{
    const bool keyPanels = !panelsOnly && records.handKeys == FamilyRecords::HandKeyStorage::PanelsPerLoop;
    LoopRows<ClsDevInfo> devices;
    if (!panelsOnly)
        devices = ReadDevices(db, cid, records, problems);
    LoopRows<ClsKeyInfo> keys;
    LoopRows<ClsMultiKz> multiKzs;
    LoopRows<ClsBroadCast> broadCasts;
    if (keyPanels)
        keys = ReadHandKeys(db, cid, records, problems);
    if (panels.multiKz)
        multiKzs = ReadMultiKzs(db, cid, records, problems);
    if (panels.broadCast)
        broadCasts = ReadBroadCasts(db, cid, records, problems);

    StoredRows rs;
    OpenRows(db, kSelectLoops, { cid }, rs, problems);
    const ColumnMap columns(rs, { "ControllerID", "Description", "ExistingFlag", "LoopNumber" });
    for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) {
        std::shared_ptr<ClsLoopInfo> loop = records.newLoop();
        loop->SetControllerID(columns(rs, 0));
        loop->SetDescription(columns(rs, 1));
        loop->SetExistingFlag(columns(rs, 2));
        if (!loop->SetLoopNumber(columns(rs, 3)))
            continue;
        // A duplicate loop number: the first loop stays (with the items of that number).
        const QString key = NumberKey(loop->LoopNumber());
        if (loops.Contains(key)) {
            problems.duplicates << LoopItem(loop->LoopNumber());
            continue;
        }
        LoadDevices(*loop, devices, problems);
        if (loops.Add(loop, key) != CollectionError::None)
            continue;
        if (keyPanels)
            LoadHandKeys(*loop, keys, problems);
        // Where only the controller's first loop holds the loop panels, it is the first loop read
        // (the loops come in number order), whatever its number.
        if (panels.firstLoopOnly && loops.Count() > 1)
            continue;
        if (panels.multiKz)
            LoadMultiKzs(*loop, multiKzs, problems);
        if (panels.broadCast)
            LoadBroadCasts(*loop, broadCasts, problems);
    }
    rs.Close();
    // The panel rows of the other loops stay in the database unread, as rows nothing can show.
    if (panels.firstLoopOnly) {
        multiKzs = {};
        broadCasts = {};
    }

    devices.ReportUntaken(QStringLiteral("设备"), problems);
    keys.ReportUntaken(QStringLiteral("手动键"), problems);
    multiKzs.ReportUntaken(QStringLiteral("多线制点"), problems);
    broadCasts.ReportUntaken(QStringLiteral("消防广播/电话点"), problems);
}

// The hand keys of a family that keeps them in one flat list: keyed by ID, in key-number order.
void LoadFlatHandKeys(const QSqlDatabase& db, int cid, const FamilyRecords& records, KeyCollection& keys,
    LoadProblems& problems)
{
    StoredRows rs;
    if (!OpenRows(db, kSelectFlatKeys, { cid }, rs, problems))
        return;
    const ColumnMap columns(rs, kKeyColumns);
    HandKeyReader read(records);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        std::shared_ptr<ClsKeyInfo> key = read(rs, columns);
        if (!key)
            continue;
        if (keys.AddNumbered(key, key->ID()) != CollectionError::None) {
            problems.duplicates << QStringLiteral("手动键 ") + QString::number(key->ID());
            continue;
        }
        problems.CheckKeyType(key->Devtype());
    }
    rs.Close();
}

void LoadZones(const QSqlDatabase& db, int cid, const FamilyRecords& records, ZoneCollection& zones,
    LoadProblems& problems)
{
    StoredRows rs;
    if (!OpenRows(db, kSelectZones, { cid }, rs, problems))
        return;
    const ColumnMap columns(rs, { "BackColor", "ControllerID", "Description", "ForeColor", "ZoneNumber" });
    for (; !rs.IsEOF(); rs.MoveNext()) {
        std::shared_ptr<ClsZoneInfo> zone = records.newZone();
        zone->SetBackColor(columns(rs, 0));
        zone->SetControllerID(columns(rs, 1));
        zone->SetDescription(columns(rs, 2));
        zone->SetForeColor(columns(rs, 3));
        if (!zone->SetZoneNumber(columns(rs, 4)))
            continue;
        if (zones.AddNumbered(zone, zone->ZoneNumber()) != CollectionError::None)
            problems.duplicates << QStringLiteral("分区 ") + QString::number(zone->ZoneNumber());
    }
    rs.Close();
}

// The equations of one EquationType (or, with no type, all of them) into `list`.
void LoadEquations(const QSqlDatabase& db, int cid, const FamilyRecords& records, bool contentAdd,
    std::optional<int> equationType, EquationList& list, LoadProblems& problems)
{
    const QString kind = !equationType                   ? QStringLiteral("联动公式 ")
        : *equationType == ClsEquationInfo::kGasEquation ? QStringLiteral("气体联动公式 ")
                                                         : QStringLiteral("一般联动公式 ");
    StoredRows rs;
    const bool opened = equationType ? OpenRows(db, kSelectEquations, { cid, *equationType }, rs, problems)
                                     : OpenRows(db, kSelectAllEquations, { cid }, rs, problems);
    if (!opened)
        return;
    const ColumnMap columns(rs,
        { "Content", "contentadd", "ControllerID", "Description", "EquationID", "EquationType", "NodeName" });
    for (; !rs.IsEOF(); rs.MoveNext()) {
        std::shared_ptr<ClsEquationInfo> equation = records.newEquation();
        // A long text is stored as Content followed by contentadd, so it is never cut.
        equation->SetContent(
            contentAdd ? columns(rs, 0).toString() + columns(rs, 1).toString() : columns(rs, 0));
        equation->SetControllerID(columns(rs, 2));
        equation->SetDescription(columns(rs, 3));
        if (!equation->SetEquationID(columns(rs, 4)))
            continue;
        equation->SetOriEquationID(equation->EquationID());
        equation->SetEquationType(columns(rs, 5));
        equation->SetNodeName(columns(rs, 6));
        const QString item = kind + QString::number(equation->EquationID());
        if (list.AddNumbered(equation, equation->EquationID()) != CollectionError::None) {
            problems.duplicates << item;
            continue;
        }
        // Shown and kept as stored; the user is told once that it will not download as it is.
        QString real = equation->GetRealContent();
        if (EquationText::CheckEquationOk(real))
            continue;
        if (EquationText::IsWellFormed(equation->GetRealContent()))
            problems.incompleteEquations << item; // e.g. an action with no condition device
        else
            problems.badEquations << item;
    }
    rs.Close();
}

// The condition that picks the equation rows of `types` ("EquationType in (?, ?)"), or with `others`
// every other row, one without a type included; the types are appended to `params`. `types` is not
// empty.
QString EquationTypeCondition(const std::vector<int>& types, bool others, QVariantList& params)
{
    QStringList marks;
    for (const int type : types) {
        marks << QStringLiteral("?");
        params << type;
    }
    const QString in
        = QStringLiteral("EquationType in (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    return others ? QStringLiteral("(EquationType is null or not ") + in + QStringLiteral(")") : in;
}

// Names the controller's equation rows of no type in `types`: they are not loaded, and they stay in
// the database, since a save replaces only the rows of the loaded types.
void NameUnloadedEquations(
    const QSqlDatabase& db, int cid, const std::vector<int>& types, LoadProblems& problems)
{
    QVariantList params { cid };
    QString sql = QStringLiteral("select EquationID, EquationType from equationinfo where controllerid = ?");
    if (!types.empty())
        sql += QStringLiteral(" and ") + EquationTypeCondition(types, true, params);
    sql += QStringLiteral(" order by EquationID, rowid");
    StoredRows rs;
    if (!OpenRows(db, sql, params, rs, problems))
        return;
    problems.equationsLoaded = !types.empty();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QString item = QStringLiteral("联动公式 ") + LoopValueText(rs.FieldAt(0).value_or(QVariant()));
        if (!types.empty())
            item += QStringLiteral(" 的类型 ") + LoopValueText(rs.FieldAt(1).value_or(QVariant()));
        problems.unloadedEquations << item;
    }
    rs.Close();
}

} // namespace

std::optional<std::vector<int>> StoredItems::LoadedEquationTypes(const StoredItemRules& rules)
{
    switch (rules.equations) {
    case StoredItemRules::EquationLists::NormalAndGas:
        return std::vector<int> { ClsEquationInfo::kNormalEquation, ClsEquationInfo::kGasEquation };
    case StoredItemRules::EquationLists::OneList:
        return std::nullopt;
    case StoredItemRules::EquationLists::None:
        break;
    }
    return std::vector<int> {};
}

bool StoredItems::DeleteLoadedEquations(
    ClsDatabase& db, int controllerId, const StoredItemRules* rules, QString* error)
{
    const std::optional<std::vector<int>> types = rules ? LoadedEquationTypes(*rules) : std::nullopt;
    QVariantList params { controllerId };
    QString sql = QStringLiteral("delete from equationinfo where controllerid = ?");
    if (types) {
        if (types->empty())
            return true;
        sql += QStringLiteral(" and ") + EquationTypeCondition(*types, false, params);
    }
    return db.Execute(sql, params, error);
}

StoredItems StoredItems::Read(
    const QSqlDatabase& db, int controllerId, int controllerType, const StoredItemRules& rules)
{
    const FamilyRecords& records = FamilyRecords::ForType(controllerType);
    StoredItems items;
    items.controllerType = controllerType;
    LoadProblems problems;
    problems.rules = &rules;
    const StoredItemRules::LoopPanels panels
        = rules.loopPanels ? rules.loopPanels(controllerType) : StoredItemRules::LoopPanels {};
    LoadLoops(db, controllerId, records, panels, items.loops, problems);
    if (records.handKeys == FamilyRecords::HandKeyStorage::FlatList)
        LoadFlatHandKeys(db, controllerId, records, items.handKeys, problems);
    LoadZones(db, controllerId, records, items.zones, problems);
    switch (rules.equations) {
    case StoredItemRules::EquationLists::NormalAndGas:
        LoadEquations(db, controllerId, records, rules.contentAdd, ClsEquationInfo::kNormalEquation,
            items.normalEquations, problems);
        LoadEquations(db, controllerId, records, rules.contentAdd, ClsEquationInfo::kGasEquation,
            items.gasEquations, problems);
        break;
    case StoredItemRules::EquationLists::OneList:
        LoadEquations(db, controllerId, records, rules.contentAdd, std::nullopt, items.equations, problems);
        break;
    case StoredItemRules::EquationLists::None:
        break;
    }
    if (const std::optional<std::vector<int>> types = LoadedEquationTypes(rules))
        NameUnloadedEquations(db, controllerId, *types, problems);
    items.errors = problems.databaseErrors;
    items.problems = problems.Lines();
    if (rules.readMore)
        rules.readMore(db, controllerId, controllerType, items);
    return items;
}

StoredItems StoredItems::ReadLoopPanels(const QSqlDatabase& db, int controllerId, int controllerType,
    const StoredItemRules& rules, const StoredItemRules::LoopPanels& kinds)
{
    StoredItems items;
    items.controllerType = controllerType;
    LoadProblems problems;
    problems.rules = &rules;
    LoadLoops(db, controllerId, FamilyRecords::ForType(controllerType), kinds, items.loops, problems, true);
    items.errors = problems.databaseErrors;
    items.problems = problems.Lines();
    return items;
}

void StoredItems::MoveInto(ClsControlInfo& controller)
{
    controller.loops() = std::move(loops);
    controller.zones() = std::move(zones);
    controller.NormalEquations() = std::move(normalEquations);
    controller.GasEquations() = std::move(gasEquations);
    controller.Equations() = std::move(equations);
    controller.handkeys() = std::move(handKeys);
    controller.MultiKzs() = std::move(multiKzs);
    controller.Repeaters() = std::move(repeaters);
    controller.NetNodes() = std::move(netNodes);
}
