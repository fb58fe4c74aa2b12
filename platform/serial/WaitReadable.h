#pragma once

#include <cstdint>

namespace serial
{

// Blocks until `fd` has data to read or `timeoutMs` milliseconds have passed. False when the wait
// could not block as asked (interrupted, a hang-up or an error on the descriptor): the caller then
// falls back to sleeping between looks, so a dead descriptor never makes it spin.
bool WaitReadable(int fd, uint32_t timeoutMs);

} // namespace serial
