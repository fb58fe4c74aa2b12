// qel-regsvr: registers or unregisters an in-process server library in the class registry by calling
// its DllRegisterServer or DllUnregisterServer.
//
//     qel-regsvr [-u] LIBRARY
//
// The library is loaded from its absolute path only. Exit code 0 on success, 1 on failure, 2 on a
// usage error.

#include "ComCreate.h"
#include "ComRegistry.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace
{
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int Usage()
{
    std::fprintf(stderr,
        "usage: qel-regsvr [-u] LIBRARY\n"
        "  registers LIBRARY (or with -u unregisters it) in the class registry\n");
    return kExitUsage;
}
} // namespace

int main(int argc, char** argv)
{
    bool unregister = false;
    const char* library = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-u" && !unregister && !library)
            unregister = true;
        else if (!library && !arg.empty() && arg.front() != '-')
            library = argv[i];
        else
            return Usage();
    }
    if (!library)
        return Usage();

    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(library, ec).lexically_normal();
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    if (ec || !std::filesystem::is_regular_file(absolute, ec)) {
        std::fprintf(stderr, "qel-regsvr: %s: no such library\n", library);
        return kExitFailure;
    }

    std::string detail;
    const comlite::HRESULT hr = comlite::CallServerRegistration(absolute.string(), unregister, &detail);
    const std::string registry = comlite::ComRegistry::DefaultPath();
    if (comlite::FAILED(hr)) {
        std::fprintf(stderr, "qel-regsvr: %s in %s failed: %s%s%s (registry %s)\n", entry, absolute.c_str(),
            comlite::HResultName(hr).c_str(), detail.empty() ? "" : ": ", detail.c_str(), registry.c_str());
        return kExitFailure;
    }
    std::printf("%s in %s succeeded (registry %s).\n", entry, absolute.c_str(), registry.c_str());
    return kExitSuccess;
}
