// A temporary program folder with device icons, the communication library registered and a seeded
// project database, a scripted prompter, and a recording driver for the 740 family, for the main-window
// tests. Everything the main window leaves in the module state is cleared afterwards.
#pragma once

#include "AppInstance.h"
#include "ClsComm.h"
#include "ClsControlInfoPending.h"
#include "ClsDatabase.h"
#include "ComCreate.h"
#include "ControllerDrivers.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "PopupMenu.h"
#include "StartedWindowFixture.h"

#include <gtest/gtest.h>

// Records what the main window asks of a driver.
class RecordingDriver : public ClsControlInfoPending
{
public:
    using ClsControlInfoPending::ClsControlInfoPending;
    // The arguments are kept as text, and their place depends on the call: the controller ID is in
    // b for SetContainer but in a for Disable, Null and Save. Fields a call has no use for stay
    // empty.
    struct Call {
        QString what;
        QString a;
        QString b;
        bool operator==(const Call&) const = default;
    };
    // One list shared by all the drivers: the registered factories make the instances, so a test
    // holds no pointer to them. The list outlives a test, which is why SetUp empties it.
    static std::vector<Call>& Calls()
    {
        static std::vector<Call> calls;
        return calls;
    }
    // The one override that still runs the base class after recording; the others record in place
    // of it.
    void SetContainer(const QString& kind, const std::shared_ptr<ClsNodeType>& nt) override
    {
        Calls().push_back({ QStringLiteral("SetContainer"), kind, QString::number(ControllerID()) });
        ClsControlInfoPending::SetContainer(kind, nt);
    }
    void TLBButtonClick(const QString& key, const QString& name) override
    {
        Calls().push_back({ QStringLiteral("TLBButtonClick"), key, name });
    }
    void TLBButtonClickAdd(const QString& key, const QString& name) override
    {
        Calls().push_back({ QStringLiteral("TLBButtonClickAdd"), key, name });
    }
    void MenuClick(std::int16_t index) override
    {
        Calls().push_back({ QStringLiteral("MenuClick"), QString::number(index), QString() });
    }
    // Recorded under the short name "Disable", and the next one under "Null"; CallsOf has to be
    // given these, not the method names.
    void DisableAllEvnentControl() override
    {
        Calls().push_back({ QStringLiteral("Disable"), QString::number(ControllerID()), QString() });
    }
    void NullAllEventControl() override
    {
        Calls().push_back({ QStringLiteral("Null"), QString::number(ControllerID()), QString() });
    }
    void CopyLoops() override { Calls().push_back({ QStringLiteral("CopyLoops"), QString(), QString() }); }
    void DelController() override
    {
        Calls().push_back({ QStringLiteral("DelController"), QString(), QString() });
    }
    // Answers true every time, so a caller sees a successful save although this override stores
    // nothing.
    bool Save() override
    {
        Calls().push_back({ QStringLiteral("Save"), QString::number(ControllerID()), QString() });
        return true;
    }
};

class MainWindowFixture : public StartedWindowFixture
{
protected:
    // Both the registering in SetUp and the unregistering go through this list, so a type added
    // here is covered at both ends.
    static constexpr int kRecordedTypes[] = { 50, 51, 150, 151, 250, 255, 20, 220, 190, 193, 290, 200, 300 };

    void SetUp() override
    {
        StartedWindowFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this test the
        // set-up would go on over a half-made folder.
        if (HasFatalFailure())
            return;
        // The communication library is registered in the folder, as the program's own is: the start-up
        // probe then finds the ports unserved, not the server missing.
        std::string detail;
        ASSERT_EQ(comlite::CallServerRegistration(QELCOM_LIBRARY, false, &detail), comlite::S_OK) << detail;
        // The type is captured by value because the factory is called after the loop variable is
        // gone; each call makes a new driver.
        for (int type : kRecordedTypes)
            ControllerDrivers::Register(type, [type] { return std::make_shared<RecordingDriver>(type); });
        RecordingDriver::Calls().clear();
        // The chooser notes the menu's name and answers with no index. It captures this fixture,
        // so it must be taken out before the fixture is destroyed.
        ui::PopupMenu::SetPopupChooser([this](ui::PopupMenu& menu) -> std::optional<int> {
            m_popups.push_back(menu.Name());
            return std::nullopt;
        });
    }

    void ReleaseRegistrations() override
    {
        ui::PopupMenu::SetPopupChooser(nullptr);
        for (int type : kRecordedTypes)
            ControllerDrivers::Unregister(type);
    }

    // The address goes into the ID column and id into ControllerID: Controller(2, 50, "二号", 7)
    // gives ID 7, ControllerID 2. The name is pasted into the statement as it is, so it must hold
    // no single quote.
    static QString Controller(
        int id, int type, const char* name, int address, int startZone = 0, int principle = 0)
    {
        return QStringLiteral("INSERT INTO controllerinfo(ID, ControllerID, ControllerType, ControllerName, "
                              "Description, StartZone, Principle) VALUES (%1, %2, %3, '%4', '', %5, %6)")
            .arg(address)
            .arg(id)
            .arg(type)
            .arg(QString::fromUtf8(name))
            .arg(startZone)
            .arg(principle);
    }
    // The id here is the ControllerID of the controller's row, not its address.
    static QString Loop(int id, int loop)
    {
        return QStringLiteral(
            "INSERT INTO loopinfo(ControllerID, LoopNumber, Description) VALUES (%1, %2, '')")
            .arg(id)
            .arg(loop);
    }
    static QString Zone(int id, int zone)
    {
        return QStringLiteral(
            "INSERT INTO zoneinfo(ControllerID, ZoneNumber, Description) VALUES (%1, %2, '')")
            .arg(id)
            .arg(zone);
    }

    // Icons, the default project (controllers 1 and 2 of type 50, 1 with loops 1 and 2 and zone 1), a
    // started main window.
    void StartDefault(const QStringList& extra = {})
    {
        CopyIcons();
        QStringList sql { Controller(1, 50, "一号", 1), Controller(2, 50, "二号", 2), Loop(1, 1), Loop(1, 2),
            Loop(2, 1), Zone(1, 1) };
        // Extra statements come after the default rows, so they can build on them or change them.
        sql << extra;
        Seed(sql);
        Start();
    }

    bool Start()
    {
        m_main = new FrmMain;
        return m_main->Form_Load();
    }

    // Matches on the name alone, over all controllers, in the order recorded; after SetContainer
    // for 1, Save and SetContainer for 2, asking for SetContainer gives two calls with b "1" and
    // "2". Nothing recorded gives an empty list.
    std::vector<RecordingDriver::Call> CallsOf(const QString& what) const
    {
        std::vector<RecordingDriver::Call> calls;
        for (const auto& c : RecordingDriver::Calls())
            if (c.what == what)
                calls.push_back(c);
        return calls;
    }

    std::vector<QString> m_popups;
};
