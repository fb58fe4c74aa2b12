// Registration of the server library and creation of the control object through the class registry,
// the way the configuration tool creates it.

#include "ComCreate.h"
#include "ComRegistry.h"
#include "IQelComCtl.h"
#include "QelComIds.h"
#include "ScriptedPrompter.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace qelcom
{
namespace
{

    // This is the class's own key, which unregistering must remove whole. The two ProgID keys lie
    // outside it, at the top level, and so are checked by their own names.
    const std::string kClassKey = "CLSID\\" + comlite::GuidToString(CLSID_QelComCtl);

    // Gives each test an empty folder and its own registry file, so nothing here touches a
    // registration already present on the machine. The environment variables carry the paths to
    // the server library, which the tests reach only through its exported calls.
    class RegistrationTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
            // writable array and not a pointer to a literal.
            char pattern[] = "/tmp/qel-reg-XXXXXX";
            m_folder = ::mkdtemp(pattern);
            m_registry = (m_folder / "ComRegistry.ini").string();
            ::setenv(comlite::ComRegistry::kPathVariable, m_registry.c_str(), 1);
            ::setenv("QELCFG_HOME", m_folder.c_str(), 1);
        }
        // The variables go as well as the folder; otherwise later code in the same process would
        // still be pointed at a path that no longer exists.
        void TearDown() override
        {
            ::unsetenv(comlite::ComRegistry::kPathVariable);
            ::unsetenv("QELCFG_HOME");
            std::filesystem::remove_all(m_folder);
        }
        // Returns a snapshot of the file as it is now. A registration or unregistration that runs
        // later does not show in it, so the tests load again after such a call.
        comlite::ComRegistry Load()
        {
            comlite::ComRegistry registry(m_registry);
            EXPECT_EQ(registry.Load(), comlite::S_OK);
            return registry;
        }

        std::filesystem::path m_folder;
        std::string m_registry;
    };

    TEST_F(RegistrationTest, RegisteringWritesTheKeysAndUnregisteringLeavesTheClsidRoot)
    {
        // The second argument selects the direction: false registers the library, true unregisters
        // it.
        ASSERT_EQ(comlite::CallServerRegistration(QELCOM_LIBRARY, false), comlite::S_OK);
        comlite::ComRegistry registry = Load();
        const std::string clsid = comlite::GuidToString(CLSID_QelComCtl);
        EXPECT_EQ(registry.GetValue("QelCom.QelComCtl.1"), "QelComCtl Class");
        EXPECT_EQ(registry.GetValue("QelCom.QelComCtl.1\\CLSID"), clsid);
        EXPECT_EQ(registry.GetValue("QelCom.QelComCtl"), "QelComCtl Class");
        EXPECT_EQ(registry.GetValue("QelCom.QelComCtl\\CLSID"), clsid);
        // The name without a version leads to the current one through CurVer, while both names
        // carry the same class identifier.
        EXPECT_EQ(registry.GetValue("QelCom.QelComCtl\\CurVer"), "QelCom.QelComCtl.1");
        EXPECT_EQ(registry.GetValue(kClassKey), "QelComCtl Class");
        EXPECT_EQ(registry.GetValue(kClassKey + "\\ProgID"), "QelCom.QelComCtl.1");
        EXPECT_EQ(registry.GetValue(kClassKey + "\\VersionIndependentProgID"), "QelCom.QelComCtl");
        EXPECT_TRUE(registry.KeyExists(kClassKey + "\\Programmable"));
        EXPECT_EQ(registry.GetValue(kClassKey + "\\InprocServer32"), std::string(QELCOM_LIBRARY));
        EXPECT_EQ(registry.GetValue(kClassKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
        EXPECT_TRUE(registry.KeyExists(kClassKey + "\\Control"));
        EXPECT_TRUE(registry.KeyExists(kClassKey + "\\Insertable"));
        EXPECT_EQ(registry.GetValue(kClassKey + "\\ToolboxBitmap32"), std::string(QELCOM_LIBRARY) + ", 102");
        EXPECT_EQ(registry.GetValue(kClassKey + "\\MiscStatus"), "0");
        EXPECT_EQ(registry.GetValue(kClassKey + "\\MiscStatus\\1"), "139665");
        EXPECT_EQ(registry.GetValue(kClassKey + "\\TypeLib"), comlite::GuidToString(LIBID_QELCOMLib));
        EXPECT_EQ(registry.GetValue(kClassKey + "\\Version"), "1.0");

        ASSERT_EQ(comlite::CallServerRegistration(QELCOM_LIBRARY, true), comlite::S_OK);
        registry = Load();
        // The CLSID root is shared by all registered classes, so unregistering one class may take
        // only its own key below the root.
        EXPECT_TRUE(registry.KeyExists("CLSID"));
        EXPECT_FALSE(registry.KeyExists(kClassKey));
        EXPECT_FALSE(registry.KeyExists("QelCom.QelComCtl"));
        EXPECT_FALSE(registry.KeyExists("QelCom.QelComCtl.1"));
    }

    TEST_F(RegistrationTest, ReRegisteringRemovesStaleSubkeysOfTheClass)
    {
        ASSERT_EQ(comlite::CallServerRegistration(QELCOM_LIBRARY, false), comlite::S_OK);
        {
            // The planted key has to be saved to the file, because the second registration works
            // from there and not from this object. The block ends the object's life before the
            // library writes the file again.
            comlite::ComRegistry registry = Load();
            registry.CreateKey(kClassKey + "\\Stale");
            registry.Save();
        }
        ASSERT_EQ(comlite::CallServerRegistration(QELCOM_LIBRARY, false), comlite::S_OK);
        EXPECT_FALSE(Load().KeyExists(kClassKey + "\\Stale"));
    }

    TEST_F(RegistrationTest, ObjectComesFromTheRegistryAndKeepsTheLibraryBusy)
    {
        // Runs before any registration, while the registry of this test is still empty, so
        // creation has nothing to find.
        comlite::ComPtr<IQelComCtl> missing;
        EXPECT_EQ(comlite::CoCreateInstance(CLSID_QelComCtl, missing), comlite::REGDB_E_CLASSNOTREG);

        ASSERT_EQ(comlite::CallServerRegistration(QELCOM_LIBRARY, false), comlite::S_OK);
        comlite::ComPtr<IQelComCtl> control;
        ASSERT_EQ(comlite::CoCreateInstance(CLSID_QelComCtl, control), comlite::S_OK);
        // Starting at -1 shows that the 0 checked below was written by the call and was not there
        // before.
        LONG opened = -1;
        EXPECT_EQ(control->IsOpened(&opened), comlite::S_OK);
        EXPECT_EQ(opened, 0);

        // RTLD_NOLOAD gives a handle only when the library is already in the process, so a
        // non-null result proves that creating the object loaded it. The handle also counts as a
        // reference, which keeps canUnload callable after the control is released, until dlclose
        // gives it back.
        void* library = ::dlopen(QELCOM_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        auto canUnload = reinterpret_cast<comlite::DllCanUnloadNowFn>(::dlsym(library, "DllCanUnloadNow"));
        ASSERT_NE(canUnload, nullptr);
        // The live control is what holds the library: S_FALSE while it exists, S_OK as soon as the
        // last reference is dropped.
        EXPECT_EQ(canUnload(), comlite::S_FALSE);
        control.Reset();
        EXPECT_EQ(canUnload(), comlite::S_OK);
        ::dlclose(library);

        // The type library's identifier is written as a value under the class, not as a class key,
        // so asking for a class object with it fails even while the server is registered.
        void* classObject = nullptr;
        EXPECT_EQ(comlite::CoGetClassObject(LIBID_QELCOMLib, comlite::IClassFactory::Iid, &classObject),
            comlite::REGDB_E_CLASSNOTREG);
    }

    // The server library and the host share one prompter: a scripted prompter the host installs answers
    // the questions the server asks (here the batch-upload prompts of an object made from the registry).
    TEST_F(RegistrationTest, QuestionsOfTheServerReachThePrompterTheHostInstalled)
    {
        // COM1 is a simulated line nobody listens on: the port does not open, the code is kept.
        const std::filesystem::path ports = m_folder / "QelComPorts.ini";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the variable below points to it.
        std::ofstream(ports) << "[Ports]\r\nCOM1=sim:" << (m_folder / "nobody.sock").string() << "\r\n";
        ::setenv("QELCOM_PORTS", ports.c_str(), 1);
        ASSERT_EQ(comlite::CallServerRegistration(QELCOM_LIBRARY, false), comlite::S_OK);

        const QString askUpload
            = QString::fromUtf8("系统需要从Qel4600控制器读取数据,是否继续<上传设备定义数据>?");
        const QString notDone = QString::fromUtf8("<上传设备定义数据>没有进行!");
        prompter::ScriptedPrompter host;
        // An error reported by the scripted prompter becomes a test failure here, with its text.
        host.setErrorHandler([](const QString& error) { ADD_FAILURE() << error.toStdString(); });
        {
            // Locals are destroyed in reverse order: the control goes first, then this guard, and
            // host outlives both, so its records can still be read after the block.
            const prompter::ScopedPrompter installed(host);
            // The answers are queued in the order the questions come: No to the upload, then OK to
            // the notice that it was not done.
            host.answerMsgBox(askUpload, prompter::vbNo).answerMsgBox(notDone, prompter::vbOK);
            comlite::ComPtr<IQelComCtl> control;
            ASSERT_EQ(comlite::CoCreateInstance(CLSID_QelComCtl, control), comlite::S_OK);
            LONG result = -1;
            control->OpenQelCom(1, 1, 191, 0, &result);
            EXPECT_EQ(result, 10);
            BSTR device = nullptr;
            BSTR description = nullptr;
            SHORT prop = 0, trayRoad = 0, trayNo = 0, trayCode = 0;
            control->UpDevice(1, 1, 1, &device, &description, &prop, &trayRoad, &trayNo, &trayCode, &result);
            EXPECT_EQ(result, 6); // declined
            // A declined upload hands out no string, so there is nothing for the caller to free.
            EXPECT_EQ(device, nullptr);
        }
        ::unsetenv("QELCOM_PORTS");
        // Zero pending answers means both were used up; the list below also fixes the order and
        // that no third text was shown.
        EXPECT_EQ(host.pendingAnswers(), 0u);
        EXPECT_EQ(host.shownTexts(), (QStringList { askUpload, notDone }));
    }

} // namespace
} // namespace qelcom
