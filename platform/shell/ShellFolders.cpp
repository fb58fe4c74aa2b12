/*
 * Works out the program and documents folders from environment variables, a settings file and the
 * running process, moving on to the next source when one gives nothing usable. An empty string or
 * path means "not found" at every level. A folder that is found passes through Tidy before it is
 * returned, and nothing is cached between calls.
 */
#include "ShellFolders.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace shell
{

namespace fs = std::filesystem;

namespace
{

    constexpr const char* kExecutableLink = "/proc/self/exe";
    constexpr const char* kDocumentsVariable = "XDG_DOCUMENTS_DIR";
    constexpr const char* kConfigHomeVariable = "XDG_CONFIG_HOME";
    constexpr const char* kHomeVariable = "HOME";
    constexpr const char* kUserDirsFile = "user-dirs.dirs";
    constexpr const char* kDefaultConfigFolder = ".config";
    constexpr const char* kDefaultDocumentsFolder = "Documents";
    constexpr std::string_view kHomePrefix = "$HOME";

    // An unset variable and an empty one look the same to the callers.
    std::string Environment(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::string(value) : std::string();
    }

    // Normalised, without a trailing separator (but "/" stays "/").
    fs::path Tidy(const fs::path& path)
    {
        fs::path result = path.lexically_normal();
        // Normalising keeps a trailing separator: /opt/app/ has no file name, so its parent path
        // /opt/app is taken. The root has no relative part and is left alone.
        if (!result.has_filename() && result.has_relative_path())
            result = result.parent_path();
        return result;
    }

    // "$HOME/..." with HOME put in; other values as they are.
    std::string ExpandHome(std::string value)
    {
        if (value.starts_with(kHomePrefix)) {
            const std::string home = Environment(kHomeVariable);
            // Without HOME the value is dropped whole, so the caller goes on to its next source
            // instead of using a path that lacks its start.
            if (home.empty())
                return {};
            value = home + value.substr(kHomePrefix.size());
        }
        return value;
    }

    // The value of XDG_DOCUMENTS_DIR in the user-dirs file: XDG_DOCUMENTS_DIR="$HOME/Docs".
    std::string ReadUserDirs()
    {
        fs::path configHome = Environment(kConfigHomeVariable);
        // A relative XDG_CONFIG_HOME is ignored just like a missing one.
        if (configHome.empty() || !configHome.is_absolute()) {
            const std::string home = Environment(kHomeVariable);
            if (home.empty())
                return {};
            configHome = fs::path(home) / kDefaultConfigFolder;
        }
        const fs::path userDirs = configHome / kUserDirsFile;
        std::error_code error;
        if (!fs::is_regular_file(userDirs, error))
            return {};
        std::ifstream file(userDirs);
        const std::string prefix = std::string(kDocumentsVariable) + "=";
        std::string line;
        while (file && std::getline(file, line)) {
            const std::size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0)
                continue;
            std::string value = line.substr(start + prefix.size());
            // Trailing blanks and a carriage return must go before the quote test, or the closing
            // quote would not be the last character and both quotes would stay.
            while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
                value.pop_back();
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // The first matching line decides, even when its value comes out empty.
            return ExpandHome(value);
        }
        return {};
    }

    std::string DocumentsFromUserDirs()
    {
        try {
            return ReadUserDirs();
        } catch (const std::exception&) {
            return {}; // a read error of the stream
        }
    }

} // namespace

fs::path ExecutableFolder()
{
    std::error_code error;
    const fs::path executable = fs::read_symlink(kExecutableLink, error);
    if (error || executable.empty())
        return {};
    return Tidy(executable.parent_path());
}

fs::path ProgramFolder()
{
    const std::string configured = Environment(kProgramFolderVariable);
    if (!configured.empty()) {
        std::error_code error;
        // A relative setting is taken from the current folder at the time of the call.
        const fs::path absolute = fs::absolute(configured, error);
        if (!error)
            return Tidy(absolute);
    }
    return ExecutableFolder();
}

fs::path DocumentsFolder()
{
    // Both candidates are worked out before the loop starts, so the user-dirs file is read even
    // when the environment variable already names a folder.
    for (const std::string& candidate :
        { ExpandHome(Environment(kDocumentsVariable)), DocumentsFromUserDirs() }) {
        const fs::path folder(candidate);
        // A relative candidate is skipped, not resolved against the current folder.
        if (!candidate.empty() && folder.is_absolute())
            return Tidy(folder);
    }
    const std::string home = Environment(kHomeVariable);
    if (home.empty() || !fs::path(home).is_absolute())
        return {};
    return Tidy(fs::path(home) / kDefaultDocumentsFolder);
}

} // namespace shell
