// The files of every database connection the test process opens afterwards go through a layer that
// can fail them as a disk does, or end the process at a chosen moment of a save, as a power cut does:
//  - FailJournalOpen(errno): the engine cannot make the journal beside the file (a read-only folder or
//    file system, a folder the program may not write), with that system error;
//  - FailWrites(errno): every write into the file or its journal fails with that system error (a file
//    past its size limit, a write not permitted);
//  - KillAtJournal(n): the process is killed (SIGKILL, nothing cleaned up) the first time the engine
//    writes into the database file while the n-th journal since the call is open, or when that journal
//    closes without such a write: the save that journal belongs to is cut off in its middle.
// The layer counts the journals opened since Reset() (JournalsOpened). Install() makes it the engine's
// default once per process; until a fault is asked for it only passes every call on.
#pragma once

namespace FileFaults
{
void Install();
// Passes every call on again and starts the count of journals anew.
void Reset();
void FailJournalOpen(int error);
void FailWrites(int error);
void KillAtJournal(int n);
int JournalsOpened();
} // namespace FileFaults
