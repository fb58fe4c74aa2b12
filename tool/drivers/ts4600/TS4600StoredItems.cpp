/*
 * Reads one unit's loops, devices, hand-key panels and zones from the project database into a
 * single value. The read is nested: each loop is entered in the result first, then further queries
 * under its number fetch its devices and keys, and the zones follow in a walk of their own. A
 * query that cannot be opened goes to the errors and a repeated item or unusable panel number to
 * the problems, while the rest of the read goes on. The caller therefore gets a partial result and
 * has to look at both lists.
 */
#include "TS4600StoredItems.h"

#include "ClsDevInfoTS4600.h"
#include "ClsKeyInfoEn740.h"
#include "ClsLoopInfoEn740.h"
#include "ClsZoneInfoEn740.h"
#include "Recordset.h"

#include <QSqlDatabase>

namespace
{
// The order puts the loops into the collection by number. Rows that share a number come in
// whatever order the database gives, so which of them counts as the first is not fixed here.
const QString kSelectLoops
    = QStringLiteral("select * from loopinfo where controllerid = ? order by loopnumber");
const QString kSelectDevices
    = QStringLiteral("select * from deviceinfo where controllerid = ? and LoopNumber = ? order by onecode");
// Panels have no rows read here: a panel is known only through the keys that name it. DISTINCT
// gives one row per panel however many keys it has.
const QString kSelectPanels = QStringLiteral(
    "select DISTINCT panelnum from keyinfo where controllerid = ? and loopnum = ? order by panelnum");
const QString kSelectKeys = QStringLiteral(
    "select * from keyinfo where controllerid = ? and loopnum = ? and panelnum = ? order by keynum");
const QString kSelectZones = QStringLiteral("select * from zoneinfo where controllerid = ? order by ZoneNumber");

// Holds the connection and the result by reference, so both must outlive it; Read keeps it as a
// local. Loops and Zones are the entry points, and the private methods fill one loop at a time.
class Reader
{
public:
    Reader(const QSqlDatabase& db, int controllerId, TS4600StoredItems& items)
        : m_db(db)
        , m_cid(controllerId)
        , m_items(items)
    {
    }

    // Opens a walk over `sql`; a failure is kept to be reported with the unit.
    bool Open(Recordset& rs, const QString& sql, const QVariantList& params)
    {
        // On false the caller returns at once, leaving its own part empty, and the walks after it
        // still run.
        if (rs.OpenForwardOnly(m_db, sql, params))
            return true;
        m_items.errors << rs.LastError();
        return false;
    }

    void Problem(const QString& what)
    {
        m_items.problems << QStringLiteral("控制器 ") + QString::number(m_cid) + QStringLiteral(" 的数据有误:") + what;
    }

    void Loops()
    {
        Recordset rs;
        if (!Open(rs, kSelectLoops, { m_cid }))
            return;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto loop = std::make_shared<ClsLoopInfoEn740>();
            loop->SetControllerID(rs.Value(QStringLiteral("ControllerID")));
            loop->SetDescription(rs.Value(QStringLiteral("Description")));
            loop->SetExistingFlag(rs.Value(QStringLiteral("ExistingFlag")));
            // The number is the loop's key in the collection and the parameter of the device and
            // key queries, so a row whose number is not accepted is passed over before anything is
            // read under it.
            if (!loop->SetLoopNumber(rs.Value(QStringLiteral("LoopNumber"))))
                continue;
            // Adding comes before the children are read. Devices and keys are stored under the
            // loop number, not under a loop row, so with two rows for loop 3 the first has already
            // been given everything stored under 3, and reading again for the second would only
            // repeat it.
            if (m_items.loops.Add(loop, NumberKey(loop->LoopNumber())) != CollectionError::None) {
                Problem(LoopText(*loop) + QStringLiteral(" 重复，只调入了第一个"));
                continue;
            }
            Devices(*loop);
            Panels(*loop);
        }
        rs.Close();
    }

    void Zones()
    {
        Recordset rs;
        if (!Open(rs, kSelectZones, { m_cid }))
            return;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto zone = std::make_shared<ClsZoneInfoEn740>();
            zone->SetBackColor(rs.Value(QStringLiteral("BackColor")));
            zone->SetControllerID(rs.Value(QStringLiteral("ControllerID")));
            zone->SetDescription(rs.Value(QStringLiteral("Description")));
            zone->SetForeColor(rs.Value(QStringLiteral("ForeColor")));
            if (!zone->SetZoneNumber(rs.Value(QStringLiteral("ZoneNumber"))))
                continue;
            if (m_items.zones.Add(zone, NumberKey(zone->ZoneNumber())) != CollectionError::None)
                Problem(QStringLiteral("分区 ") + QString::number(zone->ZoneNumber())
                    + QStringLiteral(" 重复，只调入了第一个"));
        }
        rs.Close();
    }

private:
    static QString LoopText(const ClsLoopInfo& loop)
    {
        return QStringLiteral("回路 ") + QString::number(loop.LoopNumber());
    }

    void Devices(ClsLoopInfo& loop)
    {
        Recordset rs;
        if (!Open(rs, kSelectDevices, { m_cid, static_cast<int>(loop.LoopNumber()) }))
            return;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto device = std::make_shared<ClsDevInfoTS4600>();
            device->SetControllerID(rs.Value(QStringLiteral("ControllerID")));
            // The type comes from the class constant, not from the row, unlike the fields around
            // it.
            device->SetControllerType(ClsDevInfoTS4600::kControllerType);
            device->SetDescription(rs.Value(QStringLiteral("Description")));
            device->SetDeviceNumber(rs.Value(QStringLiteral("DeviceNumber")));
            device->SetDeviceType(rs.Value(QStringLiteral("DeviceType")));
            device->SetDeviceTypeName(rs.Value(QStringLiteral("DeviceTypeName")));
            device->SetDevProperty(rs.Value(QStringLiteral("DevProperty")));
            device->SetImageID(rs.Value(QStringLiteral("ImageID")));
            device->SetLoopNumber(rs.Value(QStringLiteral("LoopNumber")));
            if (!device->Setonecode(rs.Value(QStringLiteral("onecode"))))
                continue;
            device->SetRegisteredFlag(rs.Value(QStringLiteral("RegisteredFlag")));
            device->Settraycode(rs.Value(QStringLiteral("traycode")));
            device->Settraynum(rs.Value(QStringLiteral("traynum")));
            device->Settrayroad(rs.Value(QStringLiteral("trayroad")));
            device->SetZoneNumber(rs.Value(QStringLiteral("ZoneNumber")));
            // The key is the onecode within this loop's own device list: code 5 twice in loop 1 is
            // reported, while code 5 in loop 1 and again in loop 2 is no clash.
            if (loop.Devices().Add(device, NumberKey(device->onecode())) != CollectionError::None)
                Problem(LoopText(loop) + QStringLiteral(" 一次码 ") + QString::number(device->onecode())
                    + QStringLiteral(" 重复，只调入了第一个"));
        }
        rs.Close();
    }

    // The loop's panels: panel v of the stored panel numbers is item v of the loop's panel list (a
    // gap in the stored numbers gives an empty panel), so that a device's panel number finds it.
    void Panels(ClsLoopInfo& loop)
    {
        const int loopNumber = loop.LoopNumber();
        // The usable numbers are gathered in a walk of their own, closed before the key queries
        // start. They stay in ascending order, which the filling below relies on.
        std::vector<int> numbers;
        {
            Recordset rs;
            if (!Open(rs, kSelectPanels, { m_cid, loopNumber }))
                return;
            for (; !rs.IsEOF(); rs.MoveNext()) {
                bool ok = false;
                const QVariant value = rs.Value(QStringLiteral("panelnum"));
                const int number = value.toInt(&ok);
                // With node numbers of loop × 10 + panel, panel 11 of loop 2 would be 31, the node
                // of panel 1 in loop 3, hence the upper limit. NULL, text and 0 also fail here,
                // and the keys under such a number are not read.
                if (ok && number >= TS4600StoredItems::kFirstPanel && number <= TS4600StoredItems::kLastPanel)
                    numbers.push_back(number);
                else
                    Problem(LoopText(loop) + QStringLiteral(" 手动盘 ") + value.toString()
                        + QStringLiteral(" 的盘号无效，没有调入"));
            }
            rs.Close();
        }
        for (const int number : numbers) {
            // Fills the list up to the wanted position. For stored numbers 1 and 3, the first pass
            // adds one panel; the second adds two, so item 2 stays empty and item 3 takes the
            // keys. Without this, Item would have nothing to give for number 3.
            while (loop.handkeys().Count() < number)
                loop.handkeys().Add(std::make_shared<KeyPanel>());
            std::shared_ptr<KeyPanel> panel = *loop.handkeys().Item(number);
            Keys(loop, number, *panel);
        }
    }

    void Keys(const ClsLoopInfo& loop, int panelNumber, KeyPanel& panel)
    {
        Recordset rs;
        if (!Open(rs, kSelectKeys, { m_cid, static_cast<int>(loop.LoopNumber()), panelNumber }))
            return;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto key = std::make_shared<ClsKeyInfoEn740>();
            // The ID, not the KeyNum, identifies a key within its panel. Two rows with the same
            // KeyNum but different IDs are both loaded.
            if (!key->SetID(rs.Value(QStringLiteral("ID"))))
                continue;
            key->SetControllerID(rs.Value(QStringLiteral("ControllerID")));
            key->SetDescription(rs.Value(QStringLiteral("Description")));
            key->SetDevAddress(rs.Value(QStringLiteral("DevAddress")));
            key->SetDeviceNumber(rs.Value(QStringLiteral("DeviceNumber")));
            key->SetDevtype(rs.Value(QStringLiteral("Devtype")));
            key->SetKeyNum(rs.Value(QStringLiteral("KeyNum")));
            key->SetKeyType(rs.Value(QStringLiteral("KeyType")));
            key->Setloopnum(rs.Value(QStringLiteral("loopnum")));
            key->Setpanelnum(rs.Value(QStringLiteral("panelnum")));
            key->SetZoneNum(rs.Value(QStringLiteral("ZoneNum")));
            if (panel.Add(key, NumberKey(key->ID())) != CollectionError::None)
                Problem(LoopText(loop) + QStringLiteral(" 手动盘 ") + QString::number(panelNumber)
                    + QStringLiteral(" 的手动键 ") + QString::number(key->ID())
                    + QStringLiteral(" 重复，只调入了第一个"));
        }
        rs.Close();
    }

    const QSqlDatabase& m_db;
    int m_cid;
    TS4600StoredItems& m_items;
};
} // namespace

// Starts from an empty result at each call. Zones are read even if the loops failed, and a
// device's zone number is not compared with the zones found.
TS4600StoredItems TS4600StoredItems::Read(const QSqlDatabase& db, int controllerId)
{
    TS4600StoredItems items;
    Reader reader(db, controllerId, items);
    reader.Loops();
    reader.Zones();
    return items;
}
