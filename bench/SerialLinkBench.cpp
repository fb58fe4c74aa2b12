// How long CSerialLink takes to send a frame of n bytes at 2400 baud, against the time its pacing
// imposes: every byte its own write followed by 6 ms, and 4 ms more after a sequenced frame's address
// byte. The line is a pseudo-terminal, which hands bytes over at once, so the imposed time is the
// pacing alone; on a real 2400-baud line each byte's own 4.2 ms of transmission come on top.
//
// Target: the measured time within 5% of the imposed time.

#include "CSerialLink.h"
#include "SteadyClock.h"
#include "TtySerialPort.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr int kRounds = 5;
constexpr double kTargetDeviation = 0.05;

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main()
{
    int master = -1;
    int slave = -1;
    char name[128] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    ::close(slave);
    // Drain what the link writes so the pty never fills.
    std::atomic<bool> stop { false };
    std::thread drain([&] {
        char buffer[256];
        while (!stop)
            if (::read(master, buffer, sizeof buffer) <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });

    timing::SteadyClock clock;
    qelcom::CSerialLink link(
        clock, [&](int) -> std::unique_ptr<serial::SerialPort> { return serial::TtySerialPort::Open(name); },
        "/nonexistent");
    if (!link.Open(1, 2400, 'M', 8, 1, serial::kEventReceivedChar)) {
        std::fprintf(stderr, "cannot open %s\n", name);
        return 1;
    }
    int failures = 0;
    std::printf("%6s %10s %12s %12s %9s\n", "bytes", "mode", "imposed ms", "measured ms", "deviation");
    for (const std::size_t n : { 4u, 8u, 16u, 32u, 64u }) {
        for (const bool addressed : { false, true }) {
            link.SendBuffer().assign(n, 0x55);
            double best = 0;
            for (int round = 0; round < kRounds; ++round) {
                const auto start = std::chrono::steady_clock::now();
                if (addressed)
                    link.SendAddressed();
                else
                    link.Send();
                const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
                best = round == 0 || ms < best ? ms : best;
            }
            const double imposed = static_cast<double>(n * qelcom::CSerialLink::kBytePauseMs)
                + (addressed ? qelcom::CSerialLink::kAddressPauseMs : 0);
            const double deviation = (best - imposed) / imposed;
            failures += deviation > kTargetDeviation ? 1 : 0;
            std::printf("%6zu %10s %12.1f %12.1f %8.1f%%\n", n, addressed ? "addressed" : "plain", imposed,
                best, deviation * 100);
        }
    }
    // Closing the port ends the reader's blocking read on the other side.
    stop = true;
    link.Close();
    drain.join();
    ::close(master);
    std::printf("%s\n", failures == 0 ? "within target" : "OUTSIDE target");
    return failures == 0 ? 0 : 1;
}
