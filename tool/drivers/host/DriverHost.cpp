/*
 * Holds the installed host as a plain pointer without owning it.
 */
#include "DriverHost.h"

namespace
{
DriverHost* g_host = nullptr;
}

DriverHost* DriverHost::Current()
{
    return g_host;
}

void DriverHost::Install(DriverHost* host)
{
    g_host = host;
}
