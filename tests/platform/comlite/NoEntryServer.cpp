// A library that registers like a server but has no DllGetClassObject, for the loader's error path.

#include "TestServerInterface.h"

using namespace testserver;

namespace
{
const RegistryEntry kRegistration[] = {
    { "CLSID\\{6A0C2F52-1B7E-4C39-9E0D-5B3A2E81C4FF}\\InprocServer32", "", "%MODULE%" },
};
} // namespace

COMLITE_EXPORT HRESULT DllRegisterServer()
{
    return RegisterServer(kRegistration, ModulePath(reinterpret_cast<const void*>(&DllRegisterServer)));
}

// Fails on purpose so that the registration tool's failure path can be tested.
COMLITE_EXPORT HRESULT DllUnregisterServer()
{
    return E_FAIL;
}
