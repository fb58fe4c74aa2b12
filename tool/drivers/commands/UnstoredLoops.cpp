#include "UnstoredLoops.h"

#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "FlagSnapshot.h"
#include "HandKeyBinding.h"
#include "KeyBindings.h"
#include "LoopDeviceRows.h"
#include "ModPublic.h"
#include "Recordset.h"

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace
{
using LoopPtr = std::shared_ptr<ClsLoopInfo>;

// The column v of every row `sql` gives; nullopt when the statement failed (reported).
template <typename Value>
std::optional<std::set<Value>> ReadColumn(const QString& sql, const QVariantList& params)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int count = db.OpenRecordSet(sql, rs, params);
    if (!rs.IsOpen())
        return std::nullopt;
    std::set<Value> values;
    for (int i = 0; i < count && !rs.IsEOF(); ++i, rs.MoveNext())
        values.insert(rs.Value(QStringLiteral("v")).value<Value>());
    db.CloseRecordSet(rs);
    return values;
}

// A code that names a device: not empty, not the free code of a key or point.
bool NamesADevice(const QString& code)
{
    const QString c = code.trimmed();
    return !c.isEmpty() && c.count(QLatin1Char('0')) != c.size();
}

class Finder
{
public:
    explicit Finder(ClsControlInfoDriver& driver)
        : m_driver(driver)
        , m_id(static_cast<int>(driver.ControllerID()))
        , m_flat(HandKeyBinding(driver).FlatList())
    {
    }

    // The loops added since the last save, held without a stored row, that a stored row lies on or names;
    // nullopt on a failed read.
    std::optional<std::vector<LoopPtr>> Named()
    {
        // A loop with device rows but no loop row (an older file) is taken as stored: its devices are the
        // device pane's to write.
        const auto stored = ReadColumn<int>(
            QStringLiteral("select LoopNumber as v from loopinfo where ControllerID = ? union select LoopNumber "
                           "from deviceinfo where ControllerID = ?"),
            { m_id, m_id });
        if (!stored)
            return std::nullopt;
        std::vector<LoopPtr> unstored;
        for (const LoopPtr& loop : m_driver.loops())
            if (loop && loop->ModifyFlag() == RecordState::kNew && !stored->contains(loop->LoopNumber()))
                unstored.push_back(loop);
        if (unstored.empty())
            return unstored;
        // The codes a key or point names that no stored device holds.
        const auto codes = ReadColumn<QString>(
            QStringLiteral(
                "select DeviceNumber as v from keyinfo where ControllerID = ? union select MultiKzNumber "
                "from multikzinfo where ControllerID = ? union select BroadCastNumber from broadcastinfo "
                "where ControllerID = ? except select DeviceNumber from deviceinfo where ControllerID = ?"),
            { m_id, m_id, m_id, m_id });
        if (!codes)
            return std::nullopt;
        std::vector<LoopPtr> named;
        for (const LoopPtr& loop : unstored) {
            const std::optional<bool> on = rowsOn(loop->LoopNumber());
            if (!on)
                return std::nullopt;
            if (*on || namesDeviceOf(*codes, *loop))
                named.push_back(loop);
        }
        return named;
    }

private:
    // Whether a stored key or point lies on the loop (a flat key list's keys belong to the controller) or a
    // stored device is bound to one of its keys.
    std::optional<bool> rowsOn(int loop)
    {
        const bool panelKeys = !m_flat;
        const auto count = ReadColumn<int>(
            QStringLiteral(
                "select (select count(*) from deviceinfo where ControllerID = ? and ? and trayroad = ? and "
                "traynum <> 0 and traycode <> 0) + (select count(*) from "
                "keyinfo where ControllerID = ? and ? and loopnum = ?) + (select count(*) from "
                "multikzinfo where ControllerID = ? and LoopNumber = ?) + (select count(*) from "
                "broadcastinfo where ControllerID = ? and LoopNumber = ?) as v"),
            { m_id, panelKeys, loop, m_id, panelKeys, loop, m_id, loop, m_id, loop });
        if (!count)
            return std::nullopt;
        return !count->empty() && *count->begin() > 0;
    }

    static bool namesDeviceOf(const std::set<QString>& codes, ClsLoopInfo& loop)
    {
        for (const auto& device : loop.Devices())
            if (device && NamesADevice(device->DeviceNumber()) && codes.contains(device->DeviceNumber()))
                return true;
        return false;
    }

    ClsControlInfoDriver& m_driver;
    int m_id;
    bool m_flat;
};
} // namespace

bool UnstoredLoops::StoreNamed(ClsControlInfoDriver& driver, FlagSnapshot& kept)
{
    Finder finder(driver);
    std::set<const ClsLoopInfo*> written;
    bool keptRecords = false;
    for (;;) {
        const std::optional<std::vector<LoopPtr>> named = finder.Named();
        if (!named)
            return false;
        if (named->empty())
            return true;
        if (!keptRecords) {
            kept.KeepController(driver);
            keptRecords = true;
        }
        const KeyBindings::StoredEnds before = KeyBindings::ReadStoredEnds(driver);
        LoopDeviceRows rows(driver, kept);
        for (const LoopPtr& loop : *named) {
            // A loop written once has its row: finding it again means its write did not take.
            if (!written.insert(loop.get()).second)
                return false;
            // The row is written whatever the loop's flag says: the file lacks it.
            const int flag = loop->ModifyFlag();
            if (flag == RecordState::kUnchanged)
                loop->SetModifyFlag(RecordState::kModified);
            const bool ok = rows.Write(*loop);
            loop->SetModifyFlag(flag);
            if (!ok)
                return false;
        }
        // A device row written here may name a key never written: the devices bound to that key's panel are
        // carried to their keys before the panel is written whole with the other ends.
        HandKeyBinding(driver).CarryToUnwrittenKeys();
        if (!KeyBindings::WriteOtherEnds(driver, before))
            return false;
    }
}
