#pragma once

// The folders the programs work in. Nothing here changes the process's current folder.

#include <filesystem>

namespace shell
{

// Environment variable that names the program folder (tests and installed programs set it).
inline constexpr const char* kProgramFolderVariable = "QELCFG_HOME";

// The program folder: the folder named by QELCFG_HOME when that is set and not empty, else
// the folder of the running executable (from /proc/self/exe). Absolute, without a trailing
// separator; empty only when neither can be found. Read anew on every call.
std::filesystem::path ProgramFolder();

// The folder of the running executable; empty when it cannot be found.
std::filesystem::path ExecutableFolder();

// The user's documents folder: XDG_DOCUMENTS_DIR from the environment or from
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs), else $HOME/Documents.
// Empty when HOME is not set and no XDG setting names an absolute folder. The folder is not
// created and need not exist.
std::filesystem::path DocumentsFolder();

} // namespace shell
