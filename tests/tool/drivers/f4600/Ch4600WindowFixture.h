// The 4600 family's driver in a main window started as the program starts it (StartedWindowFixture) on
// a project seeded with SQL (SeedRows): the driver registered for the family's controller types and
// the device icons laid out; the test's popup menus recorded by name in `popups` and answered by
// `chosen` (none: closed without a choice). Start seeds the project and starts the window.
#pragma once

#include "ClsControlInfoCh4600.h"
#include "ControllerDrivers.h"
#include "LoadedController.h"
#include "PopupMenu.h"
#include "SeedRows.h"
#include "StartedWindowFixture.h"

#include <QString>
#include <optional>
#include <vector>

class Ch4600WindowFixture : public StartedWindowFixture, protected SeedRows
{
protected:
    void SetUp() override
    {
        StartedWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        ClsControlInfoCh4600::RegisterDriver();
        CopyIcons();
        ui::PopupMenu::SetPopupChooser([this](ui::PopupMenu& menu) -> std::optional<int> {
            popups.push_back(menu.Name());
            return chosen;
        });
    }
    void ReleaseRegistrations() override
    {
        ui::PopupMenu::SetPopupChooser(nullptr);
        for (int type : { 190, 193, 290 })
            ControllerDrivers::Unregister(type);
    }
    // The project seeded with `statements`, then the program's start (the window on show when `shown`).
    void Start(const QStringList& statements, bool shown = false)
    {
        Seed(statements);
        if (HasFatalFailure())
            return;
        m_main = new FrmMain;
        ASSERT_TRUE(m_main->Form_Load());
        if (shown) {
            m_main->resize(1400, 900);
            m_main->show();
        }
    }
    static std::shared_ptr<ClsControlInfoCh4600> Driver(int id = 1)
    {
        return LoadedController<ClsControlInfoCh4600>(id);
    }

    std::vector<QString> popups;
    std::optional<int> chosen;
};
