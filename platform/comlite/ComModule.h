#pragma once

// The lock count of the module (the shared library or program) that links this layer: every live
// object made with ComObject and every LockServer(true) holds one lock. A server's DllCanUnloadNow
// answers ModuleCanUnloadNow(). The layer is built with hidden symbols, so each shared library that
// links it keeps a count of its own.

#include "ComTypes.h"

#include <string>

namespace comlite
{

void ModuleLock();
void ModuleUnlock();
long ModuleLockCount();
// S_OK when no lock is held, else S_FALSE.
HRESULT ModuleCanUnloadNow();

// Absolute path of the loaded file (shared library or executable) that contains `address`,
// e.g. the address of a function of the server; empty when it cannot be found.
std::string ModulePath(const void* address);

} // namespace comlite

// Marks a server's exported entry point (DllGetClassObject, DllCanUnloadNow, DllRegisterServer,
// DllUnregisterServer): C linkage and visible outside the library.
#define COMLITE_EXPORT extern "C" __attribute__((visibility("default")))
