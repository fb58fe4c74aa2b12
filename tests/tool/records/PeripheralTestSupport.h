// The fixture of the peripheral record tests: a temporary program folder with a fresh project
// database (QELCFG_HOME), the device-type catalogue loaded from it, the panel-link client created
// through a temporary class registry on the scripted fake communication component, and the module
// flags cleared. Every message box goes to a scripted prompter that fails the test when asked.
#pragma once

#include "ClsComm.h"
#include "ClsDatabase.h"
#include "ComGuid.h"
#include "ComRegistry.h"
#include "FakeQelComState.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "QStringPrinter.h"
#include "QelComIds.h"
#include "ScriptedPrompter.h"
#include "TestProgramFolder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using Calls = std::vector<std::string>;

class PeripheralTest : public ::testing::Test
{
protected:
    static constexpr int kAddress = 7; // the current controller's address on the link

    void SetUp() override
    {
        comlite::ComRegistry registry(m_folder.registryPath().toStdString());
        ASSERT_EQ(
            registry.SetValue("CLSID\\" + comlite::GuidToString(qelcom::CLSID_QelComCtl) + "\\InprocServer32",
                "", FAKE_QELCOM_PATH),
            comlite::S_OK);
        ASSERT_EQ(registry.Save(), comlite::S_OK);
        m_library = dlopen(FAKE_QELCOM_PATH, RTLD_NOW);
        ASSERT_NE(m_library, nullptr) << dlerror();
        auto fn = reinterpret_cast<FakeQelComStateFn>(dlsym(m_library, "FakeQelCom_State"));
        ASSERT_NE(fn, nullptr);
        state = fn();
        state->reset();
        m_prompter.setErrorHandler([](const QString& e) { ADD_FAILURE() << e.toStdString(); });

        FrmMsgBox::Unload();
        ModPublic::ReleaseDatabase();
        ASSERT_TRUE(ModPublic::g_objDatabase().OpenDb());
        ModPublic::LoadDeviceTypes();
        ModPublic::g_bCancel = false;
        ModPublic::g_bModified = false;

        comm = std::make_unique<ClsComm>();
        ASSERT_TRUE(comm->IsAvailable()) << comm->CreationError().toStdString();
        link.Comm = comm.get();
        link.ControllerAddress = kAddress;
    }
    void TearDown() override
    {
        comm.reset();
        ModPublic::ReleaseDatabase();
        ModPublic::g_colDevTypes = Collection<std::shared_ptr<ClsDevType>>();
        ModPublic::g_bCancel = false;
        ModPublic::g_bModified = false;
        FrmMsgBox::Unload();
        if (m_library)
            dlclose(m_library);
    }

    Calls takeCalls()
    {
        Calls c = state->calls;
        state->calls.clear();
        return c;
    }
    // Queues `count` answers `code` for the operation `name`.
    void answer(const std::string& name, long code, int count = 1)
    {
        for (int i = 0; i < count; ++i)
            state->results[name].push_back(code);
    }
    static QString messages() { return FrmMsgBox::Text(); }
    // Rows of a table that match `where` (bound values).
    int countRows(const QString& table, const QString& where = QString(), const QVariantList& params = {})
    {
        Recordset rs;
        const QString sql = "select * from " + table + (where.isEmpty() ? QString() : " where " + where);
        const int n = ModPublic::g_objDatabase().OpenRecordSet(sql, rs, params);
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return n;
    }
    QVariant firstValue(const QString& table, const QString& column)
    {
        Recordset rs;
        ModPublic::g_objDatabase().OpenRecordSet("select * from " + table, rs);
        const QVariant v = rs.Value(column);
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return v;
    }
    static QString catalogueName(int type)
    {
        const auto* e = ModPublic::g_colDevTypes.Item(NumberKey(type));
        return e ? (*e)->mDeviceTypeName : QString();
    }

    TestProgramFolder m_folder;
    prompter::ScriptedPrompter m_prompter;
    prompter::ScopedPrompter m_scope { m_prompter };
    void* m_library = nullptr;
    FakeQelComState* state = nullptr;
    std::unique_ptr<ClsComm> comm;
    PanelContext link;
};

// The first loop of the current controller, as the 310 hand keys see it.
class FakeFirstLoop : public FirstLoopDevices
{
public:
    struct Entry {
        int oneCode;
        Device device;
        int keyNumber = 0; // the key of the flat list the device names (0: none)
    };
    std::vector<Entry> devices; // in collection order; keyed "key" & one-code

    std::optional<Device> FirstWithOneCode(int oneCode) const override
    {
        for (const Entry& e : devices)
            if (e.oneCode == oneCode)
                return e.device;
        return std::nullopt;
    }
    std::optional<Device> Keyed(int oneCode) const override { return FirstWithOneCode(oneCode); }
    std::optional<Named> NamingKey(const QString& deviceNumber, int keyNumber) const override
    {
        for (const Entry& e : devices)
            if (e.device.DeviceNumber == deviceNumber && e.keyNumber == keyNumber)
                return Named { e.oneCode, e.device };
        return std::nullopt;
    }
};
