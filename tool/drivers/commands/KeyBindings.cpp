#include "KeyBindings.h"

#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "HandKeyBinding.h"
#include "ModPublic.h"
#include "Recordset.h"

#include <vector>

namespace
{
void SaveIfChanged(ClsKeyInfo* key)
{
    if (key && key->ModifyFlag() != RecordState::kUnchanged)
        key->Save();
}
} // namespace

bool KeyBindings::Complete(const ClsDevInfo& d)
{
    return d.traycode() != 0 && d.traynum() != 0 && d.trayroad() != 0;
}

KeyBindings::Stored KeyBindings::StoredOf(const ClsDevInfo& device)
{
    Stored stored;
    Recordset rs;
    ClsDatabase& db = ModPublic::g_objDatabase();
    const int rows = db.OpenRecordSet(QStringLiteral("select trayroad, traynum, traycode from deviceinfo "
                                                     "where controllerid = ? and LoopNumber = ? and onecode = ?"),
        rs, { static_cast<int>(device.ControllerID()), static_cast<int>(device.LoopNumber()),
                static_cast<int>(device.onecode()) });
    if (rows > 0 && !rs.IsEOF())
        stored = { true, rs.Value(QStringLiteral("trayroad")).toInt(), rs.Value(QStringLiteral("traynum")).toInt(),
            rs.Value(QStringLiteral("traycode")).toInt() };
    db.CloseRecordSet(rs);
    return stored;
}

bool KeyBindings::StoreBinding(const ClsDevInfo& device)
{
    if (device.ModifyFlag() == RecordState::kNew)
        return true;
    ClsDatabase& db = ModPublic::g_objDatabase();
    const QVariantList row { static_cast<int>(device.ControllerID()), static_cast<int>(device.LoopNumber()),
        static_cast<int>(device.onecode()) };
    if (device.traycode() != 0) {
        Recordset rs;
        const int found = db.OpenRecordSet(QStringLiteral("select DeviceNumber, DeviceType from deviceinfo where "
                                                          "controllerid = ? and LoopNumber = ? and onecode = ?"),
            rs, row);
        if (!rs.IsOpen())
            return false; // reported by OpenRecordSet
        const bool sameDevice = found <= 0 || rs.IsEOF()
            || (rs.Value(QStringLiteral("DeviceNumber")).toString() == device.DeviceNumber()
                && rs.Value(QStringLiteral("DeviceType")).toInt() == device.DeviceType());
        db.CloseRecordSet(rs);
        if (!sameDevice)
            return true;
    }
    return WriteBindingColumns(device);
}

bool KeyBindings::StoreKeyNumber(const ClsDevInfo& device)
{
    return device.ModifyFlag() == RecordState::kNew || WriteBindingColumns(device);
}

bool KeyBindings::WriteBindingColumns(const ClsDevInfo& device)
{
    QString error;
    if (!ModPublic::g_objDatabase().Execute(
            QStringLiteral("update deviceinfo set trayroad = ?, traynum = ?, traycode = ? where controllerid = ? "
                           "and LoopNumber = ? and onecode = ?"),
            { static_cast<int>(device.trayroad()), static_cast<int>(device.traynum()),
                static_cast<int>(device.traycode()), static_cast<int>(device.ControllerID()),
                static_cast<int>(device.LoopNumber()), static_cast<int>(device.onecode()) },
            &error)) {
        ClsDatabase::ReportError(error);
        return false;
    }
    return true;
}

std::vector<KeyBindings::Row> KeyBindings::StoredRows(int controllerId, int loopNumber, bool otherLoops)
{
    std::vector<Row> rows;
    Recordset rs;
    ClsDatabase& db = ModPublic::g_objDatabase();
    const int count = db.OpenRecordSet(QStringLiteral("select LoopNumber, onecode, trayroad, traynum, traycode, "
                                                      "DeviceNumber, DeviceType from deviceinfo where controllerid = ? and ")
            + (otherLoops ? QStringLiteral("LoopNumber <> ?") : QStringLiteral("LoopNumber = ?")),
        rs, { controllerId, loopNumber });
    for (int i = 0; i < count && !rs.IsEOF(); ++i, rs.MoveNext())
        rows.push_back({ rs.Value(QStringLiteral("LoopNumber")).toInt(), rs.Value(QStringLiteral("onecode")).toInt(),
            { true, rs.Value(QStringLiteral("trayroad")).toInt(), rs.Value(QStringLiteral("traynum")).toInt(),
                rs.Value(QStringLiteral("traycode")).toInt() },
            rs.Value(QStringLiteral("DeviceNumber")).toString(), rs.Value(QStringLiteral("DeviceType")).toInt() });
    db.CloseRecordSet(rs);
    return rows;
}

void KeyBindings::WriteBinding(ClsControlInfo& controller, const ClsDevInfo& device)
{
    WriteBinding(controller, device, StoredOf(device));
}

void KeyBindings::WriteBinding(ClsControlInfo& controller, const ClsDevInfo& device, const Stored& stored)
{
    if (!WriteBindingColumns(device))
        return;
    // The binding act freed or moved both ends in memory: the keys at both places are written where changed.
    const HandKeyBinding keeper(controller);
    const std::shared_ptr<ClsKeyInfo> now = keeper.KeyNamedBy(device);
    SaveIfChanged(now.get());
    if (!stored.found || !stored.Complete())
        return;
    const std::shared_ptr<ClsKeyInfo> left = keeper.KeyAt(stored.road, stored.num, stored.code);
    if (left != now)
        SaveIfChanged(left.get());
}

void KeyBindings::WriteDisagreeing(ClsControlInfo& controller, const ClsLoopInfo* except)
{
    const HandKeyBinding keeper(controller);
    const std::vector<Row> rows = StoredRows(static_cast<int>(controller.ControllerID()),
        except ? static_cast<int>(except->LoopNumber()) : -1, true);
    for (const Row& row : rows) {
        const std::shared_ptr<ClsLoopInfo>* l = controller.loops().Item(NumberKey(row.loop));
        const std::shared_ptr<ClsDevInfo>* found = l && *l ? (*l)->Devices().Item(NumberKey(row.onecode)) : nullptr;
        if (!found || !*found || (*found)->ModifyFlag() == RecordState::kNew)
            continue;
        const ClsDevInfo& d = **found;
        const Stored& s = row.stored;
        if (s.road == d.trayroad() && s.num == d.traynum() && s.code == d.traycode())
            continue;
        if (Complete(d) && (row.number != d.DeviceNumber() || row.type != d.DeviceType()))
            continue;
        // A key stored as it is in memory (a save wrote it, or nothing changed it) that names the device now,
        // or that the device's row names and that no longer names it: the key and the row disagree until the
        // binding is written.
        const std::shared_ptr<ClsKeyInfo> now = keeper.KeyNamedBy(d);
        const std::shared_ptr<ClsKeyInfo> left = s.Complete() ? keeper.KeyAt(s.road, s.num, s.code) : nullptr;
        const bool nowStored = now && now->ModifyFlag() == RecordState::kUnchanged && keeper.KeyNames(*now, d);
        const bool leftStored = left && left != now && left->ModifyFlag() == RecordState::kUnchanged
            && !keeper.KeyNames(*left, d);
        if (nowStored || leftStored)
            WriteBinding(controller, d, s);
    }
}
