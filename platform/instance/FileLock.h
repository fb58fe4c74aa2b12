#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace instance
{

// An exclusive advisory lock on one file, held for the life of this object (or until Release): a
// second process, or a second FileLock in this one, that tries to lock the same file (by identity, so
// through a link or another path to it too) is told the file is busy. The operating system drops the
// lock when the process ends. The lock is independent of the byte-range locks a database engine takes
// on the same file; the descriptor it holds is closed only by Release, so that closing it cannot end
// such locks while they are in use.
class FileLock
{
public:
    enum class Result {
        Acquired, // this object now holds the lock on the file at the path
        Busy, // another holder has it
        Error // the file could not be opened or locked (see ErrorText)
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Locks the file now at `path`, without waiting; `create` makes a missing file (empty) first. A
    // lock this object already holds on that file answers Acquired; one it holds on another file (or
    // on a file since replaced under that path) is let go once the new one is held.
    Result TryAcquire(const std::filesystem::path& path, bool create);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    // Whether the lock is held on the file now at `path` (false when that file was since replaced).
    bool Covers(const std::filesystem::path& path) const;
    // Why the last TryAcquire answered Error (empty otherwise), and the system's error number of it (0
    // when there is none).
    const std::string& ErrorText() const { return m_error; }
    int ErrorNumber() const { return m_errorNumber; }

private:
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::string m_error;
    int m_errorNumber = 0;
};

} // namespace instance
