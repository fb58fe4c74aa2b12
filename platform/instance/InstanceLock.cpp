#include "InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace instance
{

InstanceLock::InstanceLock(std::filesystem::path programFolder)
    : m_folder(std::move(programFolder))
{
}

InstanceLock::~InstanceLock()
{
    Release();
}

std::filesystem::path InstanceLock::LockFilePath() const
{
    return m_folder / kLockFileName;
}

InstanceLock::Result InstanceLock::TryAcquire()
{
    m_error.clear();
    if (IsHeld())
        return Result::Acquired;

    const std::string path = LockFilePath().string();
    // Close-on-exec: a program started from here must not inherit (and keep) the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_error = "cannot open " + path + ": " + std::strerror(errno);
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
        m_error = "cannot lock " + path + ": " + std::strerror(err);
        return Result::Error;
    }
    m_fd = fd;
    return Result::Acquired;
}

void InstanceLock::Release()
{
    if (m_fd < 0)
        return;
    // The file stays: removing it could let a second process lock a fresh file while a
    // third still waits on the old one. Closing the descriptor drops the lock.
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace instance
