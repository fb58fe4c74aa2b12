// Registers the fake communication component (library FAKE_QELCOM_PATH, target fake_qelcom) under
// the component's class identifier in a class registry file, and hands out its script. Any test that
// creates ClsComm can use it:
//     FakeQelCom fake(registryPath);          // while it lives, the fake library stays loaded
//     fake.state()->results["UpDevice"] = { 2 };
#pragma once

#include "ComGuid.h"
#include "ComRegistry.h"
#include "FakeQelComState.h"
#include "QelComIds.h"

#include <QString>
#include <dlfcn.h>
#include <string>

class FakeQelCom
{
public:
    explicit FakeQelCom(const QString& registryPath, const std::string& libraryPath = FAKE_QELCOM_PATH)
    {
        comlite::ComRegistry registry(registryPath.toStdString());
        registry.Load();
        m_ok = registry.SetValue(
                   "CLSID\\" + comlite::GuidToString(qelcom::CLSID_QelComCtl) + "\\InprocServer32", "",
                   libraryPath)
                == comlite::S_OK
            && registry.Save() == comlite::S_OK;
        m_library = dlopen(libraryPath.c_str(), RTLD_NOW);
        if (m_library) {
            if (auto fn = reinterpret_cast<FakeQelComStateFn>(dlsym(m_library, "FakeQelCom_State"))) {
                m_state = fn();
                m_state->reset();
            }
        }
    }
    ~FakeQelCom()
    {
        if (m_library)
            dlclose(m_library);
    }
    FakeQelCom(const FakeQelCom&) = delete;
    FakeQelCom& operator=(const FakeQelCom&) = delete;

    // False when the registry could not be written or the library not loaded.
    bool ok() const { return m_ok && m_state != nullptr; }
    FakeQelComState* state() const { return m_state; }

private:
    void* m_library = nullptr;
    FakeQelComState* m_state = nullptr;
    bool m_ok = false;
};
