/*
 * Exercises copying, replacing, deleting and comparing paths on real files in a temporary folder
 * made anew for each test. The tests store short known texts, call the shell functions and read
 * the files back. For refused operations they also look at the error code and check that existing
 * files kept their contents and that no partial result stayed behind.
 */
#include "ShellFiles.h"

#include "ShellTestSupport.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{

class ShellFilesTest : public TemporaryFolderTest
{
protected:
    // Counts the direct entries only: a subfolder is one entry and is not descended into. A stray
    // temporary file therefore raises the count. A folder that cannot be opened throws, which
    // fails the test.
    std::size_t EntriesIn(const fs::path& folder) const
    {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
};

TEST_F(ShellFilesTest, CopyToNewPathCreatesFolders)
{
    Store(m_folder / "a.db", "data");
    std::error_code error;
    // Neither x nor y exists yet, so the copy has to make both levels before it can write the
    // file.
    EXPECT_TRUE(shell::CopyPath(m_folder / "a.db", m_folder / "x" / "y" / "b.db", &error));
    EXPECT_FALSE(error);
    EXPECT_EQ(Load(m_folder / "x" / "y" / "b.db"), "data");
    EXPECT_EQ(Load(m_folder / "a.db"), "data");
}

TEST_F(ShellFilesTest, CopyReplacesExistingFileWithoutLeftovers)
{
    Store(m_folder / "a.db", "new");
    // The old text is longer than the new one, so writing over it without truncating would leave
    // its tail and fail the comparison.
    Store(m_folder / "b.db", "old and longer");
    ::chmod((m_folder / "a.db").c_str(), 0640);
    EXPECT_TRUE(shell::CopyPath(m_folder / "a.db", m_folder / "b.db"));
    EXPECT_EQ(Load(m_folder / "b.db"), "new");
    // The target takes the mode of the source, not the one it had: 0640 is read and write for the
    // owner and read for the group.
    EXPECT_EQ(fs::status(m_folder / "b.db").permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Two entries are the source and the target, so a working file used during the replacement
    // must be gone.
    EXPECT_EQ(EntriesIn(m_folder), 2u);
}

TEST_F(ShellFilesTest, CopyIntoExistingFolder)
{
    Store(m_folder / "a.db", "data");
    fs::create_directory(m_folder / "Backup");
    EXPECT_TRUE(shell::CopyPath(m_folder / "a.db", m_folder / "Backup"));
    EXPECT_EQ(Load(m_folder / "Backup" / "a.db"), "data");
}

TEST_F(ShellFilesTest, CopyFolderWithContents)
{
    fs::create_directories(m_folder / "src" / "inner");
    Store(m_folder / "src" / "one.txt", "1");
    Store(m_folder / "src" / "inner" / "two.txt", "2");
    fs::create_directories(m_folder / "dst");
    Store(m_folder / "dst" / "one.txt", "old");
    EXPECT_TRUE(shell::CopyPath(m_folder / "src", m_folder / "copy"));
    EXPECT_EQ(Load(m_folder / "copy" / "inner" / "two.txt"), "2");
    // A missing target becomes the copy itself, while an existing folder receives the source under
    // its own name. The result is dst/src/one.txt, and dst/one.txt is not merged over.
    EXPECT_TRUE(shell::CopyPath(m_folder / "src", m_folder / "dst")); // into the existing folder
    EXPECT_EQ(Load(m_folder / "dst" / "src" / "one.txt"), "1");
    EXPECT_EQ(Load(m_folder / "dst" / "one.txt"), "old");
}

TEST_F(ShellFilesTest, CopyRefusesSameFileAndMissingSource)
{
    Store(m_folder / "a.db", "keep");
    fs::create_symlink(m_folder / "a.db", m_folder / "link.db");
    fs::create_directory(m_folder / "sub");
    // Sameness is judged by the file reached, not by the spelling: a detour through "..", a
    // symbolic link and the file's own folder as target all lead back to a.db and are refused with
    // file_exists.
    const struct {
        fs::path source;
        fs::path target;
        std::errc reason;
    } cases[] = {
        { m_folder / "a.db", m_folder / "a.db", std::errc::file_exists },
        { m_folder / "a.db", m_folder / "sub" / ".." / "a.db", std::errc::file_exists },
        { m_folder / "a.db", m_folder / "link.db", std::errc::file_exists },
        { m_folder / "a.db", m_folder, std::errc::file_exists }, // into its own folder
        { m_folder / "missing.db", m_folder / "b.db", std::errc::no_such_file_or_directory },
        { m_folder, m_folder / "sub", std::errc::invalid_argument }, // a folder into itself
        { "", m_folder / "b.db", std::errc::no_such_file_or_directory },
    };
    for (const auto& c : cases) {
        std::error_code error;
        EXPECT_FALSE(shell::CopyPath(c.source, c.target, &error)) << c.source << " -> " << c.target;
        EXPECT_EQ(error, std::make_error_code(c.reason)) << c.source << " -> " << c.target;
        // Source and target are one file in several cases, so opening the target for writing
        // before the check would already have emptied the source.
        EXPECT_EQ(Load(m_folder / "a.db"), "keep");
    }
    EXPECT_FALSE(fs::exists(m_folder / "b.db"));
    // This is where the copy of the folder into its own subfolder would have begun; the refusal
    // has to come before anything is created.
    EXPECT_FALSE(fs::exists(m_folder / "sub" / fs::path(m_folder).filename()));
}

TEST_F(ShellFilesTest, ReplaceCopyFailures)
{
    Store(m_folder / "a.db", "data");
    fs::create_directory(m_folder / "folder");
    std::error_code error;
    // Unlike CopyPath, ReplaceCopy neither creates missing parent folders nor takes a folder as a
    // place to copy into: the target must name the file itself.
    EXPECT_FALSE(shell::ReplaceCopy(m_folder / "a.db", m_folder / "missing" / "b.db", &error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(shell::ReplaceCopy(m_folder / "folder", m_folder / "b.db", &error));
    EXPECT_FALSE(shell::ReplaceCopy(m_folder / "a.db", m_folder / "folder", &error));
    EXPECT_EQ(error, std::make_error_code(std::errc::is_a_directory));
    EXPECT_FALSE(fs::exists(m_folder / "missing"));
    // Only a.db and the folder remain, so none of the three failures left a partial file.
    EXPECT_EQ(EntriesIn(m_folder), 2u);
    EXPECT_EQ(EntriesIn(m_folder / "folder"), 0u);
}

TEST_F(ShellFilesTest, ReplaceCopyKeepsOldTargetWhenSourceUnreadable)
{
    Store(m_folder / "b.db", "old");
    // The missing source must be noticed before the old target is given up.
    EXPECT_FALSE(shell::ReplaceCopy(m_folder / "none.db", m_folder / "b.db"));
    EXPECT_EQ(Load(m_folder / "b.db"), "old");
}

TEST_F(ShellFilesTest, DeleteFilesAndFolders)
{
    Store(m_folder / "a.xls", "x");
    fs::create_directories(m_folder / "tree" / "inner");
    Store(m_folder / "tree" / "inner" / "b", "y");
    EXPECT_TRUE(shell::DeletePath(m_folder / "a.xls"));
    EXPECT_FALSE(fs::exists(m_folder / "a.xls"));
    EXPECT_TRUE(shell::DeletePath(m_folder / "tree"));
    EXPECT_FALSE(fs::exists(m_folder / "tree"));

    std::error_code error;
    // Deleting what is already gone counts as a failure, so a caller who does not mind has to look
    // at the error code.
    EXPECT_FALSE(shell::DeletePath(m_folder / "a.xls", &error));
    EXPECT_EQ(error, std::make_error_code(std::errc::no_such_file_or_directory));
    EXPECT_FALSE(shell::DeletePath(""));
}

TEST_F(ShellFilesTest, DeleteLinkLeavesItsTarget)
{
    Store(m_folder / "a.db", "keep");
    fs::create_symlink(m_folder / "a.db", m_folder / "link");
    fs::create_symlink(m_folder / "gone", m_folder / "dangling");
    // The link itself is removed, not what it points to. For the dangling one, an existence check
    // that follows links would wrongly report a missing path.
    EXPECT_TRUE(shell::DeletePath(m_folder / "link"));
    EXPECT_TRUE(shell::DeletePath(m_folder / "dangling"));
    EXPECT_EQ(Load(m_folder / "a.db"), "keep");
}

TEST_F(ShellFilesTest, SamePathCases)
{
    Store(m_folder / "a.db", "");
    Store(m_folder / "b.db", "");
    fs::create_directory(m_folder / "sub");
    fs::create_symlink(m_folder / "a.db", m_folder / "link.db");
    // Paths need not exist to be compared: new.db reached through "sub/.." still matches. Letter
    // case counts, and an empty path equals nothing, not even another empty path.
    const struct {
        fs::path a;
        fs::path b;
        bool same;
    } cases[] = {
        { m_folder / "a.db", m_folder / "a.db", true },
        { m_folder / "a.db", m_folder / "sub" / ".." / "." / "a.db", true },
        { m_folder / "a.db", m_folder / "link.db", true },
        { m_folder / "a.db", m_folder / "b.db", false },
        { m_folder / "a.db", m_folder / "A.DB", false },
        { m_folder / "a.db", m_folder / "new.db", false },
        { m_folder / "new.db", m_folder / "sub" / ".." / "new.db", true },
        { m_folder / "new.db", m_folder / "other.db", false },
        { m_folder, m_folder / "sub" / "..", true },
        { "", "", false },
        { "", m_folder, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::SamePath(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

} // namespace
