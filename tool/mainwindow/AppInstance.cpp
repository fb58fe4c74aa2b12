#include "AppInstance.h"

#include "InstanceLock.h"
#include "ModPublic.h"
#include "WindowCheck.h"

#include <memory>

namespace
{
std::unique_ptr<instance::InstanceLock>& Lock()
{
    static std::unique_ptr<instance::InstanceLock> lock;
    return lock;
}
} // namespace

namespace AppInstance
{
bool PrevInstance()
{
    auto& lock = Lock();
    const std::filesystem::path folder(ModPublic::ProgramFolder().toStdString());
    if (lock && lock->IsHeld() && lock->LockFilePath().parent_path() == folder)
        return false;
    lock = std::make_unique<instance::InstanceLock>(folder);
    // A lock that cannot be made at all (read-only folder) does not keep the user out.
    return lock->TryAcquire() == instance::InstanceLock::Result::Busy;
}

void ReleaseLock()
{
    Lock().reset();
}

bool MonitorServerRunning()
{
    return instance::TopLevelWindowExists({ "QelCrt 2.0 服务器", "QelCrt 2.1 服务器" });
}
} // namespace AppInstance
