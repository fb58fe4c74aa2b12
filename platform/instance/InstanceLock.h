#pragma once

#include "FileLock.h"

#include <filesystem>
#include <string>

namespace instance
{

// One running instance per program folder: a lock file in the folder, held with an
// exclusive advisory lock for the life of this object. The operating system drops the lock
// when the process ends, so a lock file left behind by a process that died does not block
// a new start. The file itself stays in the folder; only the lock matters.
class InstanceLock
{
public:
    enum class Result {
        Acquired, // this object now holds the folder's lock
        Busy, // another instance holds it
        Error // the lock file could not be created or locked (see ErrorText)
    };

    static constexpr const char* kLockFileName = "QelCfg.lock";

    explicit InstanceLock(std::filesystem::path programFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries once, without waiting. Calling it again while held answers Acquired.
    Result TryAcquire();
    void Release();
    bool IsHeld() const { return m_lock.IsHeld(); }

    std::filesystem::path LockFilePath() const;
    // Why the last TryAcquire answered Error (empty otherwise).
    const std::string& ErrorText() const { return m_lock.ErrorText(); }

private:
    std::filesystem::path m_folder;
    FileLock m_lock;
};

} // namespace instance
