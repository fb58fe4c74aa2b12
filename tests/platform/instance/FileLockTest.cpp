#include "FileLock.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using instance::FileLock;
namespace fs = std::filesystem;

namespace
{

class FileLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qel-filelock-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        std::ofstream(m_root / "project.db") << "content";
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_root;
};

} // namespace

// The same file reached through a link to its folder, a link to the file and a hard link is one file: a
// second holder is told it is busy, in another process as in this one, until the first lets go.
TEST_F(FileLockTest, TheSameFileByAnyPathIsBusyUntilTheFirstHolderLetsGo)
{
    fs::create_directory_symlink(m_root, m_root / "linked-folder");
    fs::create_symlink(m_root / "project.db", m_root / "link.db");
    fs::create_hard_link(m_root / "project.db", m_root / "hard.db");
    FileLock first;
    ASSERT_EQ(first.TryAcquire(m_root / "project.db", false), FileLock::Result::Acquired);
    EXPECT_EQ(first.TryAcquire(m_root / "link.db", false), FileLock::Result::Acquired); // already its own
    for (const fs::path& other : { m_root / "project.db", m_root / "linked-folder" / "project.db",
             m_root / "link.db", m_root / "hard.db" }) {
        SCOPED_TRACE(other.string());
        FileLock second;
        EXPECT_EQ(second.TryAcquire(other, false), FileLock::Result::Busy);
        EXPECT_FALSE(second.IsHeld());
        const pid_t pid = ::fork();
        if (pid == 0) {
            FileLock inChild;
            ::_exit(inChild.TryAcquire(other, false) == FileLock::Result::Busy ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Read(m_root / "project.db"), "content");
    first.Release();
    FileLock second;
    EXPECT_EQ(second.TryAcquire(m_root / "link.db", false), FileLock::Result::Acquired);
}

// A file replaced under its name (renamed over) is another file: the old lock no longer covers the name,
// and taking the new one lets the old go. A missing file is made only when asked.
TEST_F(FileLockTest, AReplacedFileIsLockedAnewAndAMissingOneMadeOnlyWhenAsked)
{
    FileLock lock;
    ASSERT_EQ(lock.TryAcquire(m_root / "project.db", false), FileLock::Result::Acquired);
    EXPECT_TRUE(lock.Covers(m_root / "project.db"));
    std::ofstream(m_root / "new.db") << "restored";
    fs::rename(m_root / "new.db", m_root / "project.db");
    EXPECT_FALSE(lock.Covers(m_root / "project.db"));
    {
        FileLock other;
        EXPECT_EQ(other.TryAcquire(m_root / "project.db", false), FileLock::Result::Acquired);
    }
    ASSERT_EQ(lock.TryAcquire(m_root / "project.db", false), FileLock::Result::Acquired);
    EXPECT_TRUE(lock.Covers(m_root / "project.db"));
    FileLock other;
    EXPECT_EQ(other.TryAcquire(m_root / "project.db", false), FileLock::Result::Busy);

    EXPECT_EQ(other.TryAcquire(m_root / "missing.db", false), FileLock::Result::Error);
    EXPECT_FALSE(other.ErrorText().empty());
    EXPECT_FALSE(fs::exists(m_root / "missing.db"));
    EXPECT_EQ(other.TryAcquire(m_root / "missing.db", true), FileLock::Result::Acquired);
    EXPECT_TRUE(fs::is_regular_file(m_root / "missing.db"));
    EXPECT_EQ(fs::file_size(m_root / "missing.db"), 0u);
}
