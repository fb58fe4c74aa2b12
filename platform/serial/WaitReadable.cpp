/*
 * Waits with one poll call on the descriptor. A timeout counts as true; only a failed poll or an
 * error event gives false.
 */
#include "WaitReadable.h"

#include <algorithm>
#include <climits>
#include <poll.h>

namespace serial
{

bool WaitReadable(int fd, uint32_t timeoutMs)
{
    pollfd watch { fd, POLLIN, 0 };
    const int timeout = static_cast<int>(std::min<uint32_t>(timeoutMs, INT_MAX));
    const int n = ::poll(&watch, 1, timeout);
    if (n < 0)
        return false;
    return (watch.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

} // namespace serial
