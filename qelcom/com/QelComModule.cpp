// The four entry points of the QelCom library and its registration data.

#include "CQelComCtl.h"
#include "ComClassFactory.h"
#include "ComModule.h"
#include "ComServerRegistration.h"
#include "QelComRegistration.h"

using comlite::HRESULT;

namespace
{

// Pairs a CLSID with the function that creates its class factory; DllGetClassObject hands this
// table over for the lookup. Another class needs a row here as well as its own registration
// entries.
const comlite::ServedClass kClasses[] = {
    { qelcom::CLSID_QelComCtl, &comlite::CreateClassFactory<qelcom::CQelComCtl> },
};

} // namespace

COMLITE_EXPORT HRESULT DllGetClassObject(const comlite::CLSID& clsid, const comlite::IID& iid, void** ppv)
{
    return comlite::GetServedClassObject(kClasses, clsid, iid, ppv);
}

COMLITE_EXPORT HRESULT DllCanUnloadNow()
{
    return comlite::ModuleCanUnloadNow();
}

COMLITE_EXPORT HRESULT DllRegisterServer()
{
    // An address inside this library tells ModulePath which module is meant, so the path
    // registered is the library's own and not that of the program that loaded it.
    return comlite::RegisterServer(qelcom::RegistrationEntries(),
        comlite::ModulePath(reinterpret_cast<const void*>(&DllRegisterServer)));
}

COMLITE_EXPORT HRESULT DllUnregisterServer()
{
    return comlite::UnregisterServer(qelcom::RegistrationEntries());
}
