// Registration of the server library and creation of the control object through the class registry,
// the way the configuration tool creates it.

#include "ComCreate.h"
#include "ComRegistry.h"
#include "IQelComCtl.h"
#include "QelComIds.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace qelcom
{
namespace
{

    const std::string kClassKey = "CLSID\\" + comlite::GuidToString(CLSID_QelComCtl);

    class RegistrationTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/qel-reg-XXXXXX";
            m_folder = ::mkdtemp(pattern);
            m_registry = (m_folder / "ComRegistry.ini").string();
            ::setenv(comlite::ComRegistry::kPathVariable, m_registry.c_str(), 1);
            ::setenv("QELCFG_HOME", m_folder.c_str(), 1);
        }
        void TearDown() override
        {
            ::unsetenv(comlite::ComRegistry::kPathVariable);
            ::unsetenv("QELCFG_HOME");
            std::filesystem::remove_all(m_folder);
        }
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
        ASSERT_EQ(comlite::CallServerRegistration(QELCOM_LIBRARY, false), comlite::S_OK);
        comlite::ComRegistry registry = Load();
        const std::string clsid = comlite::GuidToString(CLSID_QelComCtl);
        EXPECT_EQ(registry.GetValue("QelCom.QelComCtl.1"), "QelComCtl Class");
        EXPECT_EQ(registry.GetValue("QelCom.QelComCtl.1\\CLSID"), clsid);
        EXPECT_EQ(registry.GetValue("QelCom.QelComCtl"), "QelComCtl Class");
        EXPECT_EQ(registry.GetValue("QelCom.QelComCtl\\CLSID"), clsid);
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
        EXPECT_TRUE(registry.KeyExists("CLSID"));
        EXPECT_FALSE(registry.KeyExists(kClassKey));
        EXPECT_FALSE(registry.KeyExists("QelCom.QelComCtl"));
        EXPECT_FALSE(registry.KeyExists("QelCom.QelComCtl.1"));
    }

    TEST_F(RegistrationTest, ReRegisteringRemovesStaleSubkeysOfTheClass)
    {
        ASSERT_EQ(comlite::CallServerRegistration(QELCOM_LIBRARY, false), comlite::S_OK);
        {
            comlite::ComRegistry registry = Load();
            registry.CreateKey(kClassKey + "\\Stale");
            registry.Save();
        }
        ASSERT_EQ(comlite::CallServerRegistration(QELCOM_LIBRARY, false), comlite::S_OK);
        EXPECT_FALSE(Load().KeyExists(kClassKey + "\\Stale"));
    }

    TEST_F(RegistrationTest, ObjectComesFromTheRegistryAndKeepsTheLibraryBusy)
    {
        comlite::ComPtr<IQelComCtl> missing;
        EXPECT_EQ(comlite::CoCreateInstance(CLSID_QelComCtl, missing), comlite::REGDB_E_CLASSNOTREG);

        ASSERT_EQ(comlite::CallServerRegistration(QELCOM_LIBRARY, false), comlite::S_OK);
        comlite::ComPtr<IQelComCtl> control;
        ASSERT_EQ(comlite::CoCreateInstance(CLSID_QelComCtl, control), comlite::S_OK);
        LONG opened = -1;
        EXPECT_EQ(control->IsOpened(&opened), comlite::S_OK);
        EXPECT_EQ(opened, 0);

        void* library = ::dlopen(QELCOM_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        auto canUnload = reinterpret_cast<comlite::DllCanUnloadNowFn>(::dlsym(library, "DllCanUnloadNow"));
        ASSERT_NE(canUnload, nullptr);
        EXPECT_EQ(canUnload(), comlite::S_FALSE);
        control.Reset();
        EXPECT_EQ(canUnload(), comlite::S_OK);
        ::dlclose(library);

        void* classObject = nullptr;
        EXPECT_EQ(comlite::CoGetClassObject(LIBID_QELCOMLib, comlite::IClassFactory::Iid, &classObject),
            comlite::REGDB_E_CLASSNOTREG);
    }

} // namespace
} // namespace qelcom
