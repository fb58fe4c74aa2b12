// The program's start-up checks: another instance running from the same program folder (a lock file
// held for the life of the process) and a running monitoring server (a top-level window with one of its
// titles, where the windowing system can list windows).
#pragma once

namespace AppInstance
{
// True when another process holds the program folder's lock. The first call that finds the folder free
// takes the lock for this process; later calls answer false again.
bool PrevInstance();
// Lets the lock go (tests that start the tool more than once in one process).
void ReleaseLock();
// True when a monitoring server window ("QelCrt 2.0 服务器" or "QelCrt 2.1 服务器") exists.
bool MonitorServerRunning();
} // namespace AppInstance
