/*
 * Sets the signal's disposition process-wide, so one call covers every thread.
 */
#include "FileSizeLimit.h"

#include <csignal>

namespace FileSizeLimit
{
void IgnoreSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
} // namespace FileSizeLimit
