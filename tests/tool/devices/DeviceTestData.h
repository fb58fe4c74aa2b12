// In-memory controllers, loops, devices, keys and catalogue entries for the device-dialog tests, and
// the module state they touch, restored when the fixture ends. Loops and devices carry their
// controller's ID, as loaded ones do.
#pragma once

#include "ClsBroadCast.h"
#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsZoneInfo.h"
#include "FlexGrid.h"
#include "ModPublic.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// Base fixture for tests that need devices without a database or window. A test builds from the
// top down, controller, loop, device, because each level takes the IDs of the one above at the
// moment it is created. A derived fixture that overrides SetUp or TearDown must call the one here.
class DeviceTestData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The three catalogues are saved before they are cleared; in the other order TearDown
        // would put back empty ones.
        m_types = ModPublic::g_colDevTypes;
        m_high = ModPublic::g_colDevTypesHigh;
        m_gas = ModPublic::g_colDevTypesGas;
        ModPublic::g_colDevTypes.Clear();
        ModPublic::g_colDevTypesHigh.Clear();
        ModPublic::g_colDevTypesGas.Clear();
        // Each type gets an old and a new name, such as 类3 and 新3, so a test can tell which one
        // was shown. 42 must stay out of this list, as DeviceListWalkTest uses it for a type
        // without an entry.
        for (int t : { 0, 1, 3, 5, 12, 14, 37 })
            AddType(t, QStringLiteral("类%1").arg(t), QStringLiteral("新%1").arg(t), t == 0 ? 0 : t);
        ModPublic::g_bModified = false;
        ModPublic::g_bHandKeyPick = false;
        ModPublic::g_curContainer = QStringLiteral("EQUATIONS");
    }
    // GoogleTest runs this after a failed assertion too, so the next test does not see this one's
    // data. The catalogues return to their saved contents; the controllers, the current controller
    // and loop, the flags and the container name are reset to empty or false, whatever they were
    // before SetUp.
    void TearDown() override
    {
        ModPublic::g_colDevTypes = m_types;
        ModPublic::g_colDevTypesHigh = m_high;
        ModPublic::g_colDevTypesGas = m_gas;
        ModPublic::g_curController.reset();
        ModPublic::g_curLoop.reset();
        ModPublic::g_colControllers.Clear();
        ModPublic::g_bModified = false;
        ModPublic::g_bHandKeyPick = false;
        ModPublic::g_curContainer.clear();
    }

    // With `high` the entry goes to the high catalogue under the type modulo 100 but keeps its
    // full type ID: 101 is stored under 1 with ID 101. Two high types a hundred apart would
    // therefore share a key. Otherwise the key is the type itself.
    static void AddType(int type, const QString& name, const QString& newName, int icon, bool high = false)
    {
        auto e = std::make_shared<ClsDevType>();
        e->mDeviceTypeID = static_cast<std::int16_t>(type);
        e->mDeviceTypeName = name;
        e->mDeviceTypenewName = newName;
        e->mImageID = static_cast<std::int16_t>(icon);
        (high ? ModPublic::g_colDevTypesHigh : ModPublic::g_colDevTypes).Add(e, NumberKey(high ? type % 100 : type));
    }
    // An entry of the gas controller's catalogue (types 201 and up, keyed by the type).
    static void AddGasType(int type, const QString& name, int icon)
    {
        auto e = std::make_shared<ClsDevType>();
        e->mDeviceTypeID = static_cast<std::int16_t>(type);
        e->mDeviceTypeName = name;
        e->mImageID = static_cast<std::int16_t>(icon);
        ModPublic::g_colDevTypesGas.Add(e, NumberKey(type));
    }

    // Adds the controller to the global collection under its ID, so IDs must differ within a test.
    // It does not become the current controller; a test that needs one sets g_curController
    // itself.
    static std::shared_ptr<ClsControlInfo> Controller(int id, int type, int startZone = 0)
    {
        auto c = std::make_shared<ClsControlInfo>();
        c->SetControllerID(id);
        c->SetControllerType(type);
        c->SetStartZone(startZone);
        ModPublic::g_colControllers.Add(c, NumberKey(id));
        return c;
    }
    static std::shared_ptr<ClsLoopInfo> Loop(ClsControlInfo& c, int number)
    {
        auto l = std::make_shared<ClsLoopInfo>();
        // Taken once, here: a controller ID changed later does not reach the loop or its devices.
        l->SetControllerID(c.ControllerID());
        l->SetLoopNumber(number);
        l->SetDescription(QStringLiteral("回路%1").arg(number));
        c.loops().Add(l, NumberKey(number));
        return l;
    }
    static void Zone(ClsControlInfo& c, int number)
    {
        auto z = std::make_shared<ClsZoneInfo>();
        z->SetZoneNumber(number);
        z->SetDescription(QStringLiteral("分区%1").arg(number));
        c.zones().Add(z, NumberKey(number));
    }
    // The key is the onecode, which must be unique within its loop; the device number is only
    // stored and may repeat. With the defaults the device is registered and has zone 0.
    static std::shared_ptr<ClsDevInfo> Device(ClsLoopInfo& loop, int onecode, const QString& number, int type,
        int zone = 0, bool registered = true)
    {
        auto d = std::make_shared<ClsDevInfo>();
        d->SetControllerID(loop.ControllerID());
        d->SetLoopNumber(loop.LoopNumber());
        d->Setonecode(onecode);
        d->SetDeviceNumber(number);
        d->SetDeviceType(type);
        d->SetZoneNumber(zone);
        d->SetRegisteredFlag(registered);
        d->SetDescription(QStringLiteral("设备%1").arg(onecode));
        loop.Devices().Add(d, NumberKey(onecode));
        return d;
    }
    // Fills the panel only. The caller still has to add the panel to a loop's MultiKzs, or a walk
    // over that loop cannot find the point.
    static std::shared_ptr<ClsMultiKz> Point(MultiKzPanel& panel, int key, const QString& number, int type)
    {
        auto p = std::make_shared<ClsMultiKz>();
        p->SetKeyNo(key);
        p->SetMultiKzNumber(number);
        p->SetMultiKzType(type);
        panel.Add(p, NumberKey(key));
        return p;
    }
    // The ID serves as key number and as collection key, so it must be unique in the controller
    // even across panels. Loop and panel are stored as plain numbers; nothing checks that they
    // exist.
    static std::shared_ptr<ClsKeyInfo> Key(ClsControlInfo& c, int id, int loop, int panel, int flag = 0)
    {
        auto k = std::make_shared<ClsKeyInfo>();
        k->SetID(id);
        k->SetKeyNum(id);
        k->Setloopnum(loop);
        k->Setpanelnum(panel);
        k->SetDeviceNumber(QStringLiteral("000000"));
        k->SetModifyFlag(flag);
        c.handkeys().Add(k, NumberKey(id));
        return k;
    }
    static std::shared_ptr<BroadCastPanel> BroadcastPanel(ClsLoopInfo& loop, int entries)
    {
        auto panel = std::make_shared<BroadCastPanel>();
        for (int n = 1; n <= entries; ++n) {
            auto e = std::make_shared<ClsBroadCast>();
            e->SetKeyNo(n);
            e->SetBroadCastNumber(QStringLiteral("000000"));
            panel->Add(e, NumberKey(n));
        }
        // Added without a key, so a panel is found by its place: the first call for a loop makes
        // panel 1, the second panel 2. With 0 entries an empty panel still takes its place.
        loop.BroadCasts().Add(panel);
        return panel;
    }

    // A grid with the header row and one row per list entry, each a tab-separated row text.
    static void FillGrid(ui::FlexGrid& g, int cols, const QStringList& rows)
    {
        g.SetCols(cols);
        // One row more than the list has, for the header in row 0, which stays unwritten: three
        // texts make four rows.
        g.SetRows(static_cast<int>(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r) {
            // The split keeps empty parts, so "a", two tabs and "b" put "b" in column 2. Cells
            // past the last column are dropped, and a short row leaves its remaining cells
            // untouched.
            const QStringList cells = rows[r].split(QLatin1Char('\t'));
            for (int c = 0; c < cells.size() && c < cols; ++c)
                g.SetTextMatrix(r + 1, c, cells[c]);
        }
    }
    static QString Cell(const ui::FlexGrid& g, int r, int c)
    {
        // The marker keeps a cell that gives no value apart from one that holds an empty text.
        return g.TextMatrix(r, c).value_or(QStringLiteral("<none>"));
    }
    static QStringList Column(const ui::FlexGrid& g, int c)
    {
        QStringList out;
        // Starts below the header, so a grid with the header alone gives an empty list.
        for (int r = 1; r < g.Rows(); ++r)
            out << Cell(g, r, c);
        return out;
    }

private:
    // The catalogues as they were before the test, held only from SetUp to TearDown.
    Collection<std::shared_ptr<ClsDevType>> m_types;
    Collection<std::shared_ptr<ClsDevType>> m_high;
    Collection<std::shared_ptr<ClsDevType>> m_gas;
};
