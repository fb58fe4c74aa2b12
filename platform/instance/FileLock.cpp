#include "FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace instance
{

namespace
{
constexpr int kAttempts = 3; // a file replaced between the open and the lock is opened again

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
} // namespace

FileLock::~FileLock()
{
    Release();
}

bool FileLock::Covers(const std::filesystem::path& path) const
{
    if (!IsHeld())
        return false;
    struct stat now {
    };
    return ::stat(path.c_str(), &now) == 0 && now.st_dev == m_device && now.st_ino == m_inode;
}

FileLock::Result FileLock::TryAcquire(const std::filesystem::path& path, bool create)
{
    m_error.clear();
    m_errorNumber = 0;
    if (Covers(path))
        return Result::Acquired;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Close-on-exec: a program started from here must not inherit (and keep) the lock.
        // Non-blocking: a pipe under the name must not hold the open up.
        const int flags = (create ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
        const int fd = ::open(path.c_str(), flags, 0644);
        if (fd < 0) {
            m_errorNumber = errno;
            m_error = "cannot open " + path.string() + ": " + std::strerror(m_errorNumber);
            return Result::Error;
        }
        int rc;
        do {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK)
                return Result::Busy;
            m_errorNumber = err;
            m_error = "cannot lock " + path.string() + ": " + std::strerror(err);
            return Result::Error;
        }
        // The lock counts only when the path still names the file that was locked.
        struct stat locked {
        };
        struct stat named {
        };
        if (::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 && SameFile(locked, named)) {
            Release();
            m_fd = fd;
            m_device = locked.st_dev;
            m_inode = locked.st_ino;
            return Result::Acquired;
        }
        ::close(fd);
    }
    m_error = "the file " + path.string() + " was replaced while it was being locked";
    return Result::Error;
}

void FileLock::Release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
    m_device = 0;
    m_inode = 0;
}

} // namespace instance
