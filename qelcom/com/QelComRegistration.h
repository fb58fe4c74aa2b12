#pragma once

#include "ComServerRegistration.h"

#include <span>

namespace qelcom
{

// The keys that registering QelCom writes into the class registry, in order; "%MODULE%" stands for the
// library's path. Unregistering removes them all except the CLSID root.
std::span<const comlite::RegistryEntry> RegistrationEntries();

} // namespace qelcom
