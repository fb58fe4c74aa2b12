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
#include "LoadedController.h"
#include "ModPublic.h"
#include "SeedRows.h"
#include "StartedWindowFixture.h"

#include <gtest/gtest.h>

class En740ViewsFixture : public StartedWindowFixture, protected SeedRows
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

    // ---- driving
    static std::shared_ptr<ClsControlInfoEn740> Driver(int id)
    {
        return LoadedController<ClsControlInfoEn740>(id);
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
};
