/*
 * Wraps the platform's SQLite file layer (VFS) in one that can refuse to open a rollback journal,
 * fail writes, or kill the process in the middle of a transaction, and passes everything else
 * through. The functions of FileFaults set the faults in one shared state, which Open, Write and
 * Close consult on each call. Install must run before the connections under test are opened, since
 * a connection keeps the VFS it was opened with.
 */
#include "FileFaults.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace
{
// The errors are errno values, 0 meaning no fault; `killAt` 0 matches no journal, as their numbers
// start at 1.
struct State {
    int journalOpenError = 0;
    int writeError = 0;
    int killAt = 0;
    int journals = 0;
    // The journal numbered killAt is open.
    bool killJournalOpen = false;
    int lastError = 0;
};
State s_state;
sqlite3_vfs* s_real = nullptr;
sqlite3_vfs s_vfs;

// SQLite allocates szOsFile bytes and hands them over as a sqlite3_file, so `base` must stay the
// first member for the casts to hold. The platform's own file object lies right behind this struct
// in the same block, and `real` points there.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool mainDb;
    bool journal;
    int number; // of a journal, counted since Reset()
};

// The platform's methods must get this pointer, not the wrapper's: they cast it to their own file
// type.
sqlite3_file* Real(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

// SIGKILL cannot be caught, so no destructor or rollback runs and the journal stays on disk as
// after a crash. The loop keeps the noreturn promise.
[[noreturn]] void Kill()
{
    std::raise(SIGKILL);
    for (;;) { }
}

// Records the errno value for GetLastError and returns the SQLite code for the caller to pass on.
int Fail(int error, int code)
{
    errno = error;
    s_state.lastError = error;
    return code;
}

int Close(sqlite3_file* f)
{
    File* file = reinterpret_cast<File*>(f);
    // Reached with the flag still set only if no write to the main database followed the journal's
    // opening; the process then dies before the journal is closed.
    if (file->journal && s_state.killJournalOpen && file->number == s_state.killAt)
        Kill();
    return file->real->pMethods->xClose(file->real);
}
int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset)
{
    return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    File* file = reinterpret_cast<File*>(f);
    // Killing comes before the write is passed on, so the database file lacks this page while the
    // journal is already there. It also comes before the write fault, so a run set for both dies.
    if (file->mainDb && s_state.killJournalOpen)
        Kill();
    // Only the database and its rollback journal fail; other files, such as temporary ones, are
    // still written.
    if (s_state.writeError != 0 && (file->mainDb || file->journal))
        return Fail(s_state.writeError, SQLITE_IOERR_WRITE);
    return file->real->pMethods->xWrite(file->real, data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags)
{
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out)
{
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg)
{
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f)
{
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f)
{
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f)
{
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

// The entries are positional and must follow sqlite3_io_methods. Version 3 announces the
// shared-memory and Fetch entries, which rely on the platform's table having them too.
const sqlite3_io_methods s_methods
    = { 3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl,
          SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch };

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    // SQLite calls xClose after a failed open only if pMethods is set, so it stays null until the
    // real file is open.
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    file->journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
    file->number = 0;
    if (file->journal) {
        // A refused journal is not numbered, so it does not count in JournalsOpened().
        if (s_state.journalOpenError != 0)
            return Fail(s_state.journalOpenError, SQLITE_CANTOPEN);
        file->number = ++s_state.journals;
    }
    const int rc = s_real->xOpen(s_real, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    file->base.pMethods = &s_methods;
    // With KillAtJournal(2) the first journal gets number 1 and passes; the second sets the flag,
    // and the next write to the main database kills the process.
    if (file->journal && file->number == s_state.killAt)
        s_state.killJournalOpen = true;
    return SQLITE_OK;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir)
{
    return s_real->xDelete(s_real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return s_real->xAccess(s_real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return s_real->xFullPathname(s_real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name)
{
    return s_real->xDlOpen(s_real, name);
}
void DlError(sqlite3_vfs*, int size, char* out)
{
    s_real->xDlError(s_real, size, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return s_real->xDlSym(s_real, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle)
{
    s_real->xDlClose(s_real, handle);
}
int Randomness(sqlite3_vfs*, int size, char* out)
{
    return s_real->xRandomness(s_real, size, out);
}
int Sleep(sqlite3_vfs*, int micro)
{
    return s_real->xSleep(s_real, micro);
}
int CurrentTime(sqlite3_vfs*, double* out)
{
    return s_real->xCurrentTime(s_real, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out)
{
    // The error this layer made up is the one the engine asks about right after the failure.
    if (s_state.lastError != 0)
        return s_state.lastError;
    // A VFS may leave xGetLastError null; errno is the answer then.
    return s_real->xGetLastError ? s_real->xGetLastError(s_real, size, out) : errno;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return s_real->xCurrentTimeInt64(s_real, out);
}
} // namespace

namespace FileFaults
{
void Install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        // Must come before the registration below: afterwards the default would be this layer
        // itself, and each forwarded call would recurse.
        s_real = sqlite3_vfs_find(nullptr);
        std::memset(&s_vfs, 0, sizeof s_vfs);
        // Version 2 adds xCurrentTimeInt64; the system-call hooks of version 3 are not offered.
        s_vfs.iVersion = 2;
        // Room for the wrapper and the platform's file object behind it; Open depends on both
        // fitting.
        s_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_real->szOsFile;
        s_vfs.mxPathname = s_real->mxPathname;
        s_vfs.zName = "qel-file-faults";
        s_vfs.xOpen = Open;
        s_vfs.xDelete = Delete;
        s_vfs.xAccess = Access;
        s_vfs.xFullPathname = FullPathname;
        s_vfs.xDlOpen = DlOpen;
        s_vfs.xDlError = DlError;
        s_vfs.xDlSym = DlSym;
        s_vfs.xDlClose = DlClose;
        s_vfs.xRandomness = Randomness;
        s_vfs.xSleep = Sleep;
        s_vfs.xCurrentTime = CurrentTime;
        s_vfs.xGetLastError = GetLastError;
        s_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
        // The 1 makes it the default, so connections that name no VFS go through it. SQLite keeps
        // the pointer, hence the static s_vfs.
        sqlite3_vfs_register(&s_vfs, 1);
    });
}

// Turns off the faults and restarts the journal count; the layer stays registered.
void Reset()
{
    s_state = {};
}

// Takes an errno value such as EACCES, or 0 to end the fault. Clearing lastError keeps an earlier
// made-up error from being reported for a later real one.
void FailJournalOpen(int error)
{
    s_state.journalOpenError = error;
    s_state.lastError = 0;
}

void FailWrites(int error)
{
    s_state.writeError = error;
    s_state.lastError = 0;
}

// Journals are counted from this call on, so `n` is relative to it; 0 turns the kill off.
void KillAtJournal(int n)
{
    s_state.killAt = n;
    s_state.journals = 0;
    s_state.killJournalOpen = false;
}

int JournalsOpened()
{
    return s_state.journals;
}
} // namespace FileFaults
