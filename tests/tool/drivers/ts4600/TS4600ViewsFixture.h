// The main window, started offscreen on a seeded project database, with the TS4600 driver registered
// for type 200 (the seed rows and helpers are those of the 740 pane tests).
#pragma once

#include "ClsControlInfoTS4600.h"
#include "En740ViewsFixture.h"
#include "LoadedController.h"

class TS4600ViewsFixture : public En740ViewsFixture
{
protected:
    static constexpr int kType = 200;

    void SetUp() override
    {
        En740ViewsFixture::SetUp();
        if (HasFatalFailure())
            return;
        ClsControlInfoTS4600::RegisterDriver();
    }

    void ReleaseRegistrations() override
    {
        En740ViewsFixture::ReleaseRegistrations();
        ControllerDrivers::Unregister(kType);
    }

    // Closes the main window as the program's end does and lets go of the project database.
    void Close() { CloseWindow(); }
    // Starts the main window again on the same project database, as a user's restart does: every
    // controller is loaded afresh from the stored rows.
    void Restart()
    {
        Close();
        m_main = new FrmMain;
        ASSERT_TRUE(m_main->Form_Load());
        m_main->resize(1400, 900);
        m_main->show();
    }
    // A new project database with `statements`, after the window on the last one was closed.
    void StartAfresh(const QStringList& statements)
    {
        if (m_main)
            Close();
        QFile::remove(ClsDatabase::DefaultDatabasePath());
        Start(statements);
        if (!m_main)
            return;
        m_main->resize(1400, 900);
        m_main->show();
        ModPublic::g_bModified = false;
    }

    static std::shared_ptr<ClsControlInfoTS4600> Unit(int id)
    {
        return LoadedController<ClsControlInfoTS4600>(id);
    }
    // Shows the pane of `kind` for the node (nodeKind, unit, number), as the tree routing does.
    static std::shared_ptr<ClsNodeType> ShowUnit(int id, const QString& kind, const QString& nodeKind, int number)
    {
        auto unit = Unit(id);
        EXPECT_NE(unit, nullptr) << id;
        auto tag = std::make_shared<ClsNodeType>();
        if (!unit)
            return tag;
        tag->SetNodeType(nodeKind, unit, static_cast<std::int16_t>(number));
        ModPublic::g_curController = unit;
        unit->SetContainer(kind, tag);
        return tag;
    }
};
