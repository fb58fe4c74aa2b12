// The main window, started offscreen on a seeded project database in a temporary program folder, with
// the real 740-family driver for the family's types, for the tests of the 740 panes.
#pragma once

#include "AppInstance.h"
#include "ClsComm.h"
#include "ClsControlInfoEn740.h"
#include "ClsDatabase.h"
#include "ClsNodeType.h"
#include "ControllerDrivers.h"
#include "FlexGrid.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "StartedWindowFixture.h"

#include <gtest/gtest.h>

class En740ViewsFixture : public StartedWindowFixture
{
protected:
    static constexpr int kFamilyTypes[] = { 50, 51, 150, 151, 250, 255 };

    void SetUp() override
    {
        StartedWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        ClsControlInfoEn740::RegisterDriver();
        CopyIcons();
    }

    void ReleaseRegistrations() override
    {
        for (int type : kFamilyTypes)
            ControllerDrivers::Unregister(type);
    }

    // Seeds the project database with `statements` on the new schema and starts the main window.
    void Start(const QStringList& statements)
    {
        Seed(statements);
        if (HasFatalFailure())
            return;
        m_main = new FrmMain;
        ASSERT_TRUE(m_main->Form_Load());
    }

    // ---- rows of the seed
    // A controller of `type` (220, 250, 255, 290 are stored as the older code with Principle set).
    static QString Controller(int id, int type, int address, int startZone = 0, const char* name = "主机",
        const char* description = "")
    {
        const ClsControlInfo::StoredType stored = ClsControlInfo::ToStored(type);
        return QStringLiteral("INSERT INTO controllerinfo(ID, ControllerID, ControllerType, ControllerName, "
                              "Description, StartZone, Principle) VALUES (%1, %2, %3, '%4', '%5', %6, %7)")
            .arg(address)
            .arg(id)
            .arg(stored.code)
            .arg(QString::fromUtf8(name), QString::fromUtf8(description))
            .arg(startZone)
            .arg(stored.principle.value_or(false) ? 1 : 0);
    }
    static QString Loop(int id, int loop, const char* description = "")
    {
        return QStringLiteral(
            "INSERT INTO loopinfo(ControllerID, LoopNumber, Description) VALUES (%1, %2, '%3')")
            .arg(id)
            .arg(loop)
            .arg(QString::fromUtf8(description));
    }
    static QString Zone(int id, int zone, const char* description = "", int fore = 0, int back = 0xFFFFFF)
    {
        return QStringLiteral(
            "INSERT INTO zoneinfo(ControllerID, ZoneNumber, Description, ForeColor, BackColor) "
            "VALUES (%1, %2, '%3', %4, %5)")
            .arg(id)
            .arg(zone)
            .arg(QString::fromUtf8(description))
            .arg(fore)
            .arg(back);
    }
    struct Device {
        int loop;
        int onecode;
        int type;
        int zone = 0;
        bool registered = true;
        int property = 1;
        const char* number = "010001";
        const char* description = "";
        int trayroad = 0;
        int traynum = 0;
        int traycode = 0;
    };
    static QString DeviceRow(int id, const Device& d)
    {
        return QStringLiteral(
            "INSERT INTO deviceinfo(ControllerID, LoopNumber, onecode, DeviceType, ZoneNumber, "
            "RegisteredFlag, DevProperty, DeviceNumber, Description, trayroad, traynum, "
            "traycode) VALUES (%1, %2, %3, %4, %5, %6, %7, '%8', '%9', %10, %11, %12)")
            .arg(id)
            .arg(d.loop)
            .arg(d.onecode)
            .arg(d.type)
            .arg(d.zone)
            .arg(d.registered ? 1 : 0)
            .arg(d.property)
            .arg(QString::fromUtf8(d.number), QString::fromUtf8(d.description))
            .arg(d.trayroad)
            .arg(d.traynum)
            .arg(d.traycode);
    }
    static QString Key(int id, int loop, int panel, int key, int type, const char* device = "000000")
    {
        return QStringLiteral("INSERT INTO keyinfo(ID, ControllerID, loopnum, panelnum, KeyNum, Devtype, "
                              "DeviceNumber) VALUES (%1, %2, %3, %4, %5, %6, '%7')")
            .arg(key)
            .arg(id)
            .arg(loop)
            .arg(panel)
            .arg(key)
            .arg(type)
            .arg(QString::fromUtf8(device));
    }
    static QString MultiKz(int id, int loop, int panel, int key, int type, const char* device = "000000",
        const char* description = "", int property = 1)
    {
        return QStringLiteral(
            "INSERT INTO multikzinfo(ControllerID, LoopNumber, PanelNo, KeyNo, MultiKzType, "
            "MultiKzNumber, Description, mkzProperty) VALUES (%1, %2, %3, %4, %5, '%6', '%7', %8)")
            .arg(id)
            .arg(loop)
            .arg(panel)
            .arg(key)
            .arg(type)
            .arg(QString::fromUtf8(device), QString::fromUtf8(description))
            .arg(property);
    }
    static QString Equation(int id, int number, int type, const QString& content)
    {
        return QStringLiteral("INSERT INTO equationinfo(ControllerID, EquationID, EquationType, Content) "
                              "VALUES (%1, %2, %3, '%4')")
            .arg(id)
            .arg(number)
            .arg(type)
            .arg(content);
    }
    // Gives a catalogue type distinct names under the two standards.
    static QString TypeNames(int type, const char* name, const char* newName)
    {
        return QStringLiteral("UPDATE DeviceType SET DeviceTypeName = '%2', DeviceTypeNewName = '%3' "
                              "WHERE DeviceTypeID = %1")
            .arg(type)
            .arg(QString::fromUtf8(name), QString::fromUtf8(newName));
    }

    // ---- driving
    static std::shared_ptr<ClsControlInfoEn740> Driver(int id)
    {
        std::shared_ptr<ClsControlInfo>* c = ModPublic::g_colControllers.Item(NumberKey(id));
        return c ? std::dynamic_pointer_cast<ClsControlInfoEn740>(*c) : nullptr;
    }
    // Shows the pane of `kind` for a node (kind, controller, number) as the tree routing does.
    static std::shared_ptr<ClsNodeType> Show(int id, const QString& kind, const QString& nodeKind, int number)
    {
        auto driver = Driver(id);
        EXPECT_NE(driver, nullptr) << id;
        auto tag = std::make_shared<ClsNodeType>();
        if (!driver)
            return tag;
        tag->SetNodeType(nodeKind, driver, static_cast<std::int16_t>(number));
        ModPublic::g_curController = driver;
        driver->SetContainer(kind, tag);
        return tag;
    }

    static QString Cell(const ui::FlexGrid& grid, int row, int col)
    {
        return grid.TextMatrix(row, col).value_or(QStringLiteral("<none>"));
    }
    static std::vector<QString> Row(const ui::FlexGrid& grid, int row)
    {
        std::vector<QString> cells;
        for (int c = 0; c < grid.Cols(); ++c)
            cells.push_back(Cell(grid, row, c));
        return cells;
    }
};
