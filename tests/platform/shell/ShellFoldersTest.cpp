/*
 * Checks how the program and documents folders are chosen from the environment, with fallbacks.
 * For documents, XDG_DOCUMENTS_DIR wins over the user-dirs file, which wins over Documents under
 * HOME. The tests set or clear the variables they depend on through scoped objects, so the
 * settings of the machine do not decide the result.
 */
#include "ShellFolders.h"

#include "ShellTestSupport.h"

namespace fs = std::filesystem;

namespace
{

using ShellFoldersTest = TemporaryFolderTest;

TEST_F(ShellFoldersTest, ProgramFolderFromEnvironment)
{
    {
        ScopedEnvironment home(shell::kProgramFolderVariable, m_folder.string());
        EXPECT_EQ(shell::ProgramFolder(), m_folder);
    }
    {
        // The value is normalised as text: sub does not exist, yet "sub/.." cancels out. The
        // trailing slash must go too, since it would make the paths compare unequal.
        ScopedEnvironment home(shell::kProgramFolderVariable, m_folder.string() + "/sub/../");
        EXPECT_EQ(shell::ProgramFolder(), m_folder);
    }
}

TEST_F(ShellFoldersTest, ProgramFolderDefaultsToExecutableFolder)
{
    const fs::path executableFolder = fs::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(shell::ExecutableFolder(), executableFolder);
    // An empty variable counts as an unset one.
    for (const std::optional<std::string>& value :
        { std::optional<std::string>(), std::optional<std::string>("") }) {
        ScopedEnvironment home(shell::kProgramFolderVariable, value);
        EXPECT_EQ(shell::ProgramFolder(), executableFolder);
    }
}

TEST_F(ShellFoldersTest, DocumentsFolderChoices)
{
    const fs::path config = m_folder / "config";
    fs::create_directory(config);
    ScopedEnvironment home("HOME", m_folder.string());
    ScopedEnvironment configHome("XDG_CONFIG_HOME", config.string());
    {
        ScopedEnvironment documents("XDG_DOCUMENTS_DIR", std::nullopt);
        EXPECT_EQ(shell::DocumentsFolder(), m_folder / "Documents"); // no user-dirs file

        Store(config / "user-dirs.dirs",
            "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        // The same process now gets a different answer, so the file must be read on each call and
        // not remembered. $HOME is expanded from the environment.
        EXPECT_EQ(shell::DocumentsFolder(), m_folder / "Dokumente");

        Store(config / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"relative\"\n"); // not absolute: ignored
        EXPECT_EQ(shell::DocumentsFolder(), m_folder / "Documents");
    }
    {
        ScopedEnvironment documents("XDG_DOCUMENTS_DIR", (m_folder / "Papers/").string());
        EXPECT_EQ(shell::DocumentsFolder(), m_folder / "Papers");
    }
}

TEST_F(ShellFoldersTest, DocumentsFolderWithoutHomeIsEmpty)
{
    ScopedEnvironment home("HOME", std::nullopt);
    ScopedEnvironment configHome("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnvironment documents("XDG_DOCUMENTS_DIR", std::nullopt);
    EXPECT_TRUE(shell::DocumentsFolder().empty());
}

TEST_F(ShellFoldersTest, UnreadableUserDirsFileIsIgnored)
{
    const fs::path config = m_folder / "config";
    // On Linux a folder can be opened for reading and fails only at the read, so checking the open
    // alone would not be enough.
    fs::create_directories(config / "user-dirs.dirs"); // a folder where the file should be
    ScopedEnvironment home("HOME", m_folder.string());
    ScopedEnvironment configHome("XDG_CONFIG_HOME", config.string());
    ScopedEnvironment documents("XDG_DOCUMENTS_DIR", std::nullopt);
    EXPECT_EQ(shell::DocumentsFolder(), m_folder / "Documents");
}

} // namespace
