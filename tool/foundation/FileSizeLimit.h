// A write past the process's file-size limit (RLIMIT_FSIZE) raises SIGXFSZ, whose default action ends the
// program in the middle of a save. With the signal ignored the write fails with EFBIG instead, and the
// save fails and says so as it does on a full disk.
#pragma once

namespace FileSizeLimit
{
// Ignores SIGXFSZ for the whole process; called once at start-up.
void IgnoreSignal();
} // namespace FileSizeLimit
