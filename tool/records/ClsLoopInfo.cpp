/*
 * Keeps one loop of a controller: its device, key and panel collections, and its row in the
 * loopinfo table. Save and Refresh move the loop's fields between memory and that row, found by
 * controller and loop number, and the modify flag decides whether the database is touched at all.
 * SortDevice works on the temporary device list only and replaces it with a newly ordered one. Its
 * direction is a program-wide toggle, so sorting one loop affects the next sort of another.
 */
#include "ClsLoopInfo.h"

#include "ClsBroadCast.h"
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsMultiKz.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "RecordRow.h"
#include "RecordValue.h"
#include "RecordViews.h"

#include <vector>

namespace
{

// The two placeholders are filled by position, so callers must pass the controller number first
// and the loop number second.
const QString kSelectRow = QStringLiteral("select * from loopinfo where ControllerID = ? and LoopNumber = ?");

// A null argument becomes a new empty collection, so a member set through here is never null and
// can be dereferenced without a test.
template <typename T> void replaceOrNew(std::shared_ptr<T>& member, std::shared_ptr<T> c)
{
    member = c ? std::move(c) : std::make_shared<T>();
}

// The sort key of a device: the device code read as a whole number (0 when it is none), or a field.
long long sortKey(const ClsDevInfo& device, std::uint8_t sortType)
{
    switch (sortType) {
    case ClsLoopInfo::SortByDeviceNumber: {
        // Leading zeros do not count: "000123" and "123" both give 123. A code that is not a
        // number, such as "******", gives 0 and sorts with "000000".
        bool ok = false;
        const int code = device.DeviceNumber().trimmed().toInt(&ok);
        return ok ? code : 0;
    }
    case ClsLoopInfo::SortByDeviceType:
        return device.DeviceType();
    case ClsLoopInfo::SortByOnecode:
        return device.onecode();
    default:
        return device.ZoneNumber();
    }
}

} // namespace

void ClsLoopInfo::SetDevices(std::shared_ptr<DeviceCollection> c)
{
    replaceOrNew(m_Devices, std::move(c));
}
void ClsLoopInfo::Sethandkeys(std::shared_ptr<KeyPanels> c)
{
    replaceOrNew(m_handkeys, std::move(c));
}
void ClsLoopInfo::SetMultiKzs(std::shared_ptr<MultiKzPanels> c)
{
    replaceOrNew(m_MultiKzs, std::move(c));
}
void ClsLoopInfo::SetBroadCasts(std::shared_ptr<BroadCastPanels> c)
{
    replaceOrNew(m_BroadCasts, std::move(c));
}
void ClsLoopInfo::SetTelephones(std::shared_ptr<BroadCastPanels> c)
{
    replaceOrNew(m_Telephones, std::move(c));
}
void ClsLoopInfo::Settmpdevices(std::shared_ptr<DeviceCollection> c)
{
    replaceOrNew(m_tmpdevices, std::move(c));
}

bool ClsLoopInfo::SetControllerID(const QVariant& v)
{
    return RecordValue::Assign(m_ControllerID, v);
}
bool ClsLoopInfo::SetDescription(const QVariant& v)
{
    return RecordValue::Assign(m_Description, v);
}
bool ClsLoopInfo::SetExistingFlag(const QVariant& v)
{
    return RecordValue::Assign(m_ExistingFlag, v);
}
bool ClsLoopInfo::SetLoopNumber(const QVariant& v)
{
    return RecordValue::Assign(m_LoopNumber, v);
}

std::shared_ptr<ClsDevInfo> ClsLoopInfo::DeviceHoldingKey(int keyNumber, const ClsDevInfo* except)
{
    // The first match in list order wins. The exception is matched by object identity, so another
    // device with equal fields is still found.
    for (const auto& device : Devices())
        if (device && device.get() != except && device->traycode() == keyNumber)
            return device;
    return nullptr;
}

bool ClsLoopInfo::Save()
{
    if (m_ModifyFlag == RecordState::kUnchanged)
        return true;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int found = db.OpenRecordSet(
        kSelectRow, rs, { static_cast<int>(m_ControllerID), static_cast<int>(m_LoopNumber) });
    if (!rs.IsOpen())
        return false; // reported by OpenRecordSet

    QString error;
    bool ok = true;
    if (m_ModifyFlag == RecordState::kDeleted) {
        // A missing row is passed over; the loop leaves the current controller's loops once its row is gone.
        // A delete that failed keeps it, as the file does.
        if (found > 0 && !rs.Delete()) {
            error = rs.LastError();
            ok = false;
        }
        // Only locals are used after this removal, which matters if the collection held the last
        // reference to this loop.
        if (ok && ModPublic::g_curController)
            ModPublic::g_curController->loops().Remove(NumberKey(m_LoopNumber));
    } else {
        // An existing row is overwritten and a new one is added only when none was found. The
        // chain stops at the first failure, so Update never runs on a row that was not fully
        // written.
        ok = (found > 0 || rs.AddNew())
            && RecordRow::Write(rs,
                { { QStringLiteral("ControllerID"), m_ControllerID },
                    { QStringLiteral("LoopNumber"), m_LoopNumber },
                    { QStringLiteral("Description"), m_Description },
                    { QStringLiteral("ExistingFlag"), m_ExistingFlag } },
                error)
            && rs.Update();
        // Write fills in its own error text; a failed AddNew or Update leaves it empty, and the
        // recordset's text is taken instead.
        if (!ok && error.isEmpty())
            error = rs.LastError();
    }
    if (!ok) {
        RecordRow::Report(error);
        rs.CancelUpdate();
    }
    db.CloseRecordSet(rs);
    return ok;
}

bool ClsLoopInfo::Refresh()
{
    // Both flags return before the database is opened, so the fields in memory stay as they are.
    if (m_ModifyFlag == RecordState::kUnchanged || m_ModifyFlag == RecordState::kNew)
        return true;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int found = db.OpenRecordSet(
        kSelectRow, rs, { static_cast<int>(m_ControllerID), static_cast<int>(m_LoopNumber) });
    if (found <= 0) {
        db.CloseRecordSet(rs);
        return false;
    }
    QString error;
    // Reading stops at the first column that fails; the members after it keep their earlier
    // values.
    const bool ok = RecordRow::Read(rs, QStringLiteral("ControllerID"), m_ControllerID, error)
        && RecordRow::Read(rs, QStringLiteral("LoopNumber"), m_LoopNumber, error)
        && RecordRow::Read(rs, QStringLiteral("Description"), m_Description, error)
        && RecordRow::Read(rs, QStringLiteral("ExistingFlag"), m_ExistingFlag, error);
    db.CloseRecordSet(rs);
    if (!ok)
        RecordRow::Report(error);
    return ok;
}

bool ClsLoopInfo::LoopAdd(bool&)
{
    return true;
}

bool ClsLoopInfo::LoopAddUnder(bool&, const std::shared_ptr<RecordTreeNode>&)
{
    return true;
}

bool ClsLoopInfo::SortDevice(std::uint8_t& SortType)
{
    if (SortType > SortByZone)
        return false;
    DeviceCollection& list = *m_tmpdevices;
    const int n = list.Count();
    if (n == 0)
        return false;

    std::vector<long long> keys;
    keys.reserve(static_cast<std::size_t>(n));
    for (const std::shared_ptr<ClsDevInfo>& device : list)
        keys.push_back(device ? sortKey(*device, SortType) : 0);

    // Exchange sort; g_bSortToggle chooses the direction and flips for the next sort of any loop.
    const bool ascending = ModPublic::g_bSortToggle;
    // Only the keys move here, not the devices. Each pass settles one more key at the end, so the
    // inner range shrinks by one.
    for (int i = 1; i <= n - 1; ++i) {
        for (int j = 0; j < n - i; ++j) {
            const bool outOfOrder = ascending ? keys[j] > keys[j + 1] : keys[j] < keys[j + 1];
            if (outOfOrder)
                std::swap(keys[j], keys[j + 1]);
        }
    }
    ModPublic::g_bSortToggle = !ascending;

    // Regroup: the devices of each key in their previous relative order, each device once.
    auto sorted = std::make_shared<DeviceCollection>();
    std::vector<bool> taken(static_cast<std::size_t>(n), false);
    // Example, ascending: devices A, B, C with keys 3, 1, 3 give sorted keys 1, 3, 3. The first
    // key takes B, the second takes A and then C, and the third is skipped.
    for (int i = 0; i < n; ++i) {
        if (i > 0 && keys[i] == keys[i - 1])
            continue; // the whole group went in with its first key
        for (int k = 1; k <= n; ++k) {
            // Item counts from 1, while the taken marks count from 0.
            const std::shared_ptr<ClsDevInfo>& device = *list.Item(k);
            if (taken[k - 1] || (device ? sortKey(*device, SortType) : 0) != keys[i])
                continue;
            taken[k - 1] = true;
            if (!device || sorted->Add(device, NumberKey(device->onecode())) != CollectionError::None)
                sorted->Add(device); // a device without a unique address still stays in the list
        }
    }
    // The local list still refers to the old collection, which this assignment may destroy, so it
    // must not be used below.
    m_tmpdevices = std::move(sorted);
    // The views are told only after the swap, so they find the new order; there may be none.
    if (RecordViews* views = RecordViews::Current())
        views->UpdataCmb();
    return true;
}
