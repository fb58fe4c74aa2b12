/*
 * Loads one controller's rows table by table and builds them into loops, zones and equations.
 * Devices, hand keys and panel rows are first gathered in maps by loop number; the loop rows are
 * read after them, and each accepted loop takes its share out of the maps. Zones and equations go
 * straight into their own lists. A table that cannot be opened adds its message to the shared
 * error list and the reading goes on, so a result can be partial and its errors have to be looked
 * at along with its items.
 */
#include "Ch4600StoredItems.h"

#include "ClsBroadCast.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsZoneInfo.h"
#include "FamilyRecords.h"
#include "Recordset.h"

#include <QSqlDatabase>
#include <map>
#include <set>
#include <vector>

namespace
{
const QString kLoops = QStringLiteral("select * from loopinfo where controllerid = ? order by loopnumber");
// The closing rowid settles ties: of two rows with the same loop and address the one with the
// lower rowid comes first, and the first to reach the loop's keyed collection is the one it keeps.
const QString kDevices
    = QStringLiteral("select * from deviceinfo where controllerid = ? order by LoopNumber, onecode, rowid");
const QString kKeys = QStringLiteral(
    "select * from keyinfo where controllerid = ? order by loopnum, panelnum, keynum, rowid");
const QString kMultiKzs
    = QStringLiteral("select * from multikzinfo where controllerid = ? order by LoopNumber, keyno, rowid");
const QString kBroadCasts
    = QStringLiteral("select * from BroadCastinfo where controllerid = ? order by LoopNumber, keyno, rowid");
const QString kZones
    = QStringLiteral("select * from zoneinfo where controllerid = ? order by ZoneNumber, rowid");
const QString kEquations
    = QStringLiteral("select * from equationinfo where controllerid = ? order by EquationID, rowid");

QVariant At(const Recordset& rs, const char* column)
{
    return rs.Value(QString::fromLatin1(column));
}

// Walks every row of `sql` for the controller; a failure is kept in `errors`.
template <typename Row>
void EachRow(const QSqlDatabase& db, const QString& sql, int controllerId, QStringList& errors, Row row)
{
    Recordset rs;
    // A failed open returns before `row` is called even once: to the caller the table looks empty,
    // and only the added text in `errors` tells the difference.
    if (!rs.OpenForwardOnly(db, sql, { controllerId })) {
        errors << rs.LastError();
        return;
    }
    for (; !rs.IsEOF(); rs.MoveNext())
        row(rs);
    rs.Close();
}

// The rows of an item table by loop, each with its panel number.
template <typename Record> using ByLoop = std::map<int, std::vector<std::pair<int, std::shared_ptr<Record>>>>;

// Panels 1..n of a loop, n being the number of distinct stored panel numbers; panel p holds the rows
// numbered p, keyed by `keyOf`. A row whose key its panel already has is left out.
template <typename Panel, typename Record, typename KeyOf>
void AddPanels(Collection<std::shared_ptr<Panel>>& panels,
    const std::vector<std::pair<int, std::shared_ptr<Record>>>& rows, KeyOf keyOf)
{
    std::set<int> numbers;
    for (const auto& row : rows)
        numbers.insert(row.first);
    // Rows numbered 1, 1, 2, 2 give a count of 2 and so panels 1 and 2. The numbers have to run
    // from 1 without gaps for every row to find its panel; no rows give no panels.
    const int count = static_cast<int>(numbers.size());
    for (int p = 1; p <= count; ++p) {
        auto panel = std::make_shared<Panel>();
        panels.Add(panel);
        for (const auto& row : rows)
            if (row.first == p)
                panel->Add(row.second, NumberKey(keyOf(*row.second)));
    }
}
} // namespace

// The factories in `records` choose the class of each item, so the same reading serves whatever
// records the caller's family uses. The maps and the loops share the records by pointer, which is
// why the maps can go when the function returns.
Ch4600StoredItems Ch4600StoredItems::Read(
    const QSqlDatabase& db, const FamilyRecords& records, int cid, bool peripheralPanels)
{
    Ch4600StoredItems items;
    std::map<int, std::vector<std::shared_ptr<ClsDevInfo>>> devices;
    EachRow(db, kDevices, cid, items.errors, [&](const Recordset& rs) {
        std::shared_ptr<ClsDevInfo> d = records.newDevice();
        d->SetControllerID(At(rs, "ControllerID"));
        d->SetDescription(At(rs, "Description"));
        d->SetDeviceNumber(At(rs, "DeviceNumber"));
        d->SetDeviceType(At(rs, "DeviceType"));
        d->SetDeviceTypeName(At(rs, "DeviceTypeName"));
        d->SetDevProperty(At(rs, "DevProperty"));
        d->SetImageID(At(rs, "ImageID"));
        d->SetRegisteredFlag(At(rs, "RegisteredFlag"));
        d->Settraycode(At(rs, "traycode"));
        d->Settraynum(At(rs, "traynum"));
        d->Settrayroad(At(rs, "trayroad"));
        d->SetZoneNumber(At(rs, "ZoneNumber"));
        // Only the loop number and the address decide whether the row is kept, as the device can
        // be neither placed nor keyed without them. A value refused by one of the setters above
        // does not drop the device.
        if (d->SetLoopNumber(At(rs, "LoopNumber")) && d->Setonecode(At(rs, "onecode")))
            devices[d->LoopNumber()].push_back(d);
    });
    ByLoop<ClsKeyInfo> keys;
    EachRow(db, kKeys, cid, items.errors, [&](const Recordset& rs) {
        std::shared_ptr<ClsKeyInfo> k = records.newHandKey();
        k->SetControllerID(At(rs, "ControllerID"));
        k->SetDescription(At(rs, "Description"));
        k->SetDevAddress(At(rs, "DevAddress"));
        k->SetDeviceNumber(At(rs, "DeviceNumber"));
        k->SetDevtype(At(rs, "Devtype"));
        k->SetKeyNum(At(rs, "KeyNum"));
        k->SetKeyType(At(rs, "KeyType"));
        k->SetZoneNum(At(rs, "ZoneNum"));
        // The ID becomes the key within the panel, while loop and panel number place the row; a
        // row missing one of the three is left out. KeyNum only affects the order in which the
        // rows arrive.
        if (k->SetID(At(rs, "ID")) && k->Setloopnum(At(rs, "loopnum")) && k->Setpanelnum(At(rs, "panelnum")))
            keys[k->loopnum()].emplace_back(k->panelnum(), k);
    });
    ByLoop<ClsMultiKz> multiKzs;
    ByLoop<ClsBroadCast> broadCasts;
    // Without peripheral panels both maps stay empty and the loops below get no such panels,
    // whatever the two tables hold.
    if (peripheralPanels) {
        EachRow(db, kMultiKzs, cid, items.errors, [&](const Recordset& rs) {
            std::shared_ptr<ClsMultiKz> m = records.newMultiKzPoint();
            m->SetControllerID(At(rs, "ControllerID"));
            m->SetDescription(At(rs, "Description"));
            m->SetMultiKzNumber(At(rs, "MultiKzNumber"));
            m->SetMultiKzType(At(rs, "MultiKzType"));
            m->SetmkzProperty(At(rs, "mkzProperty"));
            if (m->SetKeyNo(At(rs, "KeyNo")) && m->SetLoopNumber(At(rs, "LoopNumber"))
                && m->SetPanelNo(At(rs, "PanelNo")))
                multiKzs[m->LoopNumber()].emplace_back(m->PanelNo(), m);
        });
        EachRow(db, kBroadCasts, cid, items.errors, [&](const Recordset& rs) {
            std::shared_ptr<ClsBroadCast> b = records.newBroadCastKey();
            b->SetControllerID(At(rs, "ControllerID"));
            b->SetBroadCastNumber(At(rs, "BroadCastNumber"));
            b->SetBroadCastType(At(rs, "BroadCastType"));
            if (b->SetKeyNo(At(rs, "KeyNo")) && b->SetLoopNumber(At(rs, "LoopNumber"))
                && b->SetPanelNo(At(rs, "PanelNo")))
                broadCasts[b->LoopNumber()].emplace_back(b->PanelNo(), b);
        });
    }
    // This read has to follow the four above, since each loop is filled from their maps while its
    // row is handled. An item whose loop number has no loop row is never picked up and goes with
    // the maps.
    EachRow(db, kLoops, cid, items.errors, [&](const Recordset& rs) {
        std::shared_ptr<ClsLoopInfo> loop = records.newLoop();
        loop->SetControllerID(At(rs, "ControllerID"));
        loop->SetDescription(At(rs, "Description"));
        loop->SetExistingFlag(At(rs, "ExistingFlag"));
        // The loop joins the list first and is filled afterwards through the shared pointer. A
        // second row for, say, loop 3 is refused by the list and returns here, so the devices and
        // panels of loop 3 are added once, to the first row's loop.
        if (!loop->SetLoopNumber(At(rs, "LoopNumber"))
            || items.loops.Add(loop, NumberKey(loop->LoopNumber())) != CollectionError::None)
            return;
        for (const auto& d : devices[loop->LoopNumber()])
            loop->Devices().Add(d, NumberKey(d->onecode()));
        AddPanels(loop->handkeys(), keys[loop->LoopNumber()], [](const ClsKeyInfo& k) { return k.ID(); });
        // MultiKzs() gives a pointer that can be null, for a loop without such a collection, so it
        // is tested before use; BroadCasts() needs no such test.
        if (MultiKzPanels* panels = loop->MultiKzs(); panels && peripheralPanels)
            AddPanels(*panels, multiKzs[loop->LoopNumber()], [](const ClsMultiKz& m) { return m.KeyNo(); });
        if (peripheralPanels)
            AddPanels(loop->BroadCasts(), broadCasts[loop->LoopNumber()],
                [](const ClsBroadCast& b) { return b.KeyNo(); });
    });
    EachRow(db, kZones, cid, items.errors, [&](const Recordset& rs) {
        std::shared_ptr<ClsZoneInfo> z = records.newZone();
        z->SetBackColor(At(rs, "BackColor"));
        z->SetControllerID(At(rs, "ControllerID"));
        z->SetDescription(At(rs, "Description"));
        z->SetForeColor(At(rs, "ForeColor"));
        if (z->SetZoneNumber(At(rs, "ZoneNumber")))
            items.zones.Add(z, NumberKey(z->ZoneNumber()));
    });
    EachRow(db, kEquations, cid, items.errors, [&](const Recordset& rs) {
        // A null contentadd reads as an empty string, so a text that fits one column comes out as
        // Content alone.
        std::shared_ptr<ClsEquationInfo> e = records.newEquation();
        // A text longer than one column holds goes on in contentadd.
        e->SetContent(At(rs, "Content").toString() + At(rs, "contentadd").toString());
        e->SetControllerID(At(rs, "ControllerID"));
        e->SetDescription(At(rs, "Description"));
        e->SetEquationType(At(rs, "EquationType"));
        e->SetNodeName(At(rs, "NodeName"));
        if (e->SetEquationID(At(rs, "EquationID"))) {
            // Taken from the record after the number was accepted, so both numbers start out
            // equal.
            e->SetOriEquationID(e->EquationID());
            items.equations.Add(e, NumberKey(e->EquationID()));
        }
    });
    return items;
}
