/*
 * Tests the lock that lets one holder at a time own a program folder. The tests pit two
 * InstanceLock objects against each other, in one process or across a fork, and check the result,
 * IsHeld and the error text. They also show that the lock lies in being held and not in the lock
 * file's existence: a file left by a dead process or holding old text does not block. Each test
 * works in its own temporary folder.
 */
#include "InstanceLock.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using instance::InstanceLock;
namespace fs = std::filesystem;

namespace
{

class InstanceLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qel-instance-XXXXXX";
        // mkdtemp replaces the XXXXXX in the array itself, so the pattern must be a writable array
        // and not a pointer to a literal.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        // Owner rights are set first because entries can be removed only from a folder that is
        // writable. Errors are ignored so that cleanup does not throw.
        fs::permissions(m_root, fs::perms::owner_all, ec);
        fs::remove_all(m_root, ec);
    }
    fs::path Folder(const char* name)
    {
        fs::path p = m_root / name;
        fs::create_directories(p);
        return p;
    }

    fs::path m_root;
};

// Runs `body` in a child process and returns its exit code.
template <typename Body> int InChild(Body body)
{
    // The child is a copy of the test process, so it leaves through _exit: it must not return into
    // the test runner or run the parent's exit handlers. A failed expectation in the child would
    // not reach the parent, hence the result travels as the exit code, and -1 means the child did
    // not exit normally.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(InstanceLockTest, SecondLockOnTheSameFolderIsBusyUntilTheFirstIsGone)
{
    const fs::path folder = Folder("prog");
    // Held by pointer so that the test can destroy the lock midway, while second lives on.
    auto first = std::make_unique<InstanceLock>(folder);
    ASSERT_EQ(first->TryAcquire(), InstanceLock::Result::Acquired);
    EXPECT_TRUE(first->IsHeld());
    EXPECT_TRUE(fs::exists(folder / InstanceLock::kLockFileName));

    InstanceLock second(folder);
    EXPECT_EQ(second.TryAcquire(), InstanceLock::Result::Busy);
    EXPECT_FALSE(second.IsHeld());
    // Busy is an ordinary answer and not an error, so no text is set.
    EXPECT_TRUE(second.ErrorText().empty());

    first.reset(); // destruction releases
    EXPECT_EQ(second.TryAcquire(), InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockTest, ExplicitReleaseAndRepeatedAcquire)
{
    const fs::path folder = Folder("prog");
    InstanceLock lock(folder);
    ASSERT_EQ(lock.TryAcquire(), InstanceLock::Result::Acquired);
    EXPECT_EQ(lock.TryAcquire(), InstanceLock::Result::Acquired); // already held: still ours
    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    lock.Release(); // harmless twice
    InstanceLock other(folder);
    EXPECT_EQ(other.TryAcquire(), InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockTest, DifferentFoldersDoNotBlockEachOther)
{
    InstanceLock a(Folder("one"));
    InstanceLock b(Folder("two"));
    // Both locks are held at the same time here, so the second result shows that the folders are
    // independent.
    EXPECT_EQ(a.TryAcquire(), InstanceLock::Result::Acquired);
    EXPECT_EQ(b.TryAcquire(), InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockTest, AnotherProcessHoldingTheLockMakesItBusy)
{
    const fs::path folder = Folder("prog");
    InstanceLock lock(folder);
    ASSERT_EQ(lock.TryAcquire(), InstanceLock::Result::Acquired);
    const int code = InChild([&] {
        // The child needs a lock object of its own: the copy of the parent's object already counts
        // as held and would answer Acquired.
        InstanceLock inChild(folder);
        return inChild.TryAcquire() == InstanceLock::Result::Busy ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(InstanceLockTest, LockOfAProcessThatDiedDoesNotBlock)
{
    const fs::path folder = Folder("prog");
    // The child takes the lock and ends without releasing it, as a crashed program would.
    const int code = InChild([&] {
        // Never deleted, so no destructor releases the lock; only the end of the process does.
        auto* leaked = new InstanceLock(folder);
        return leaked->TryAcquire() == InstanceLock::Result::Acquired ? 0 : 1;
    });
    ASSERT_EQ(code, 0);
    // The file outlives its holder, so the next lock meets an existing file.
    ASSERT_TRUE(fs::exists(folder / InstanceLock::kLockFileName));

    InstanceLock lock(folder);
    EXPECT_EQ(lock.TryAcquire(), InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockTest, LeftOverLockFileWithContentDoesNotBlock)
{
    const fs::path folder = Folder("prog");
    std::ofstream(folder / InstanceLock::kLockFileName) << "12345\n";
    InstanceLock lock(folder);
    EXPECT_EQ(lock.TryAcquire(), InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockTest, MissingFolderIsAnErrorWithItsReason)
{
    // The path is built without Folder(), which would create it. The lock must report the missing
    // folder, naming it in the text, rather than answer Busy.
    InstanceLock lock(m_root / "does-not-exist");
    EXPECT_EQ(lock.TryAcquire(), InstanceLock::Result::Error);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_NE(lock.ErrorText().find("does-not-exist"), std::string::npos);
}
