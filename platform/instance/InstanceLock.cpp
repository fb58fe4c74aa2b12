#include "InstanceLock.h"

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
    // The lock file stays in the folder after a release: removing it could let a second process lock
    // a fresh file while a third still waits on the old one.
    switch (m_lock.TryAcquire(LockFilePath(), true)) {
    case FileLock::Result::Acquired:
        return Result::Acquired;
    case FileLock::Result::Busy:
        return Result::Busy;
    case FileLock::Result::Error:
        break;
    }
    return Result::Error;
}

void InstanceLock::Release()
{
    m_lock.Release();
}

} // namespace instance
