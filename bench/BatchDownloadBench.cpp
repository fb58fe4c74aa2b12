// How long a batch download of a full 4600-family controller takes through the simulated panel on the
// simulated line, against the wire limit at 38400 baud (10 bits a character, both directions). The
// panel side keeps to the wire rate: each character reaches the panel no sooner than the line could
// carry it, and each of its answers takes a character's time too.
//
// usage: bench_batch_download [--loops N] [--devices PER_LOOP] [--keys PER_LOOP] [--formulas N]

#include "BatchFamily.h"
#include "BatchPanel.h"
#include "CSerialLink.h"
#include "SimLineSerialPort.h"
#include "SimLineServer.h"
#include "PacedPanel.h"
#include "SimPanel.h"
#include "SteadyClock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{

using bench::Clock;
using bench::Option;
using bench::PacedPanel;
using bench::WireRate;

constexpr double kBitsPerChar = 10.0;
constexpr double kBaud = 38400.0;
// At 10 bits and 38400 baud a character takes about 260 microseconds. The same two constants give
// the wire limit at the end of main, so pacing and limit cannot drift apart.
const Clock::duration kCharTime = bench::CharTime(kBitsPerChar, kBaud);
constexpr int kProtocol = 193;
constexpr uint8_t kController = 1;
constexpr int kKeysPerGroup = 64;
constexpr int kServerPollMs = 1;

// Builds an eight-character code: loop and address as two hex digits each, a fixed 01, then the
// type in two decimal digits. Code(10, 100, 40) gives "0A640140". The masks and the modulus keep
// the fields at two characters for the values used here.
std::string Code(int loop, int address, int type)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02d", loop & 0xFF, address & 0xFF, 1, type % 100);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const int loops = Option(argc, argv, "--loops", 66);
    const int devicesPerLoop = Option(argc, argv, "--devices", 100);
    const int keysPerLoop = Option(argc, argv, "--keys", 16);
    const int formulas = Option(argc, argv, "--formulas", 500);

    const std::string path = "/tmp/qel-batch-bench-" + std::to_string(::getpid()) + ".sock";
    auto server = panelsim::SimLineServer::Listen(path);
    if (!server) {
        std::fprintf(stderr, "cannot listen on %s\n", path.c_str());
        return 1;
    }
    // One WireRate serves both directions, so characters to the panel and its answers share a
    // single line time. The panel keeps a reference to it, so it has to be declared first and
    // destroyed last.
    WireRate wire(kCharTime);
    panelsim::SimPanel panel(
        kProtocol, kController, std::make_unique<PacedPanel>(panelsim::MakeBatchPanel(), wire));
    std::atomic<bool> stop { false };
    // The panel needs its own thread because main is busy inside BatchDownload while the answers
    // are being made. The flag is checked again after each Poll.
    std::thread serverThread([&] {
        while (!stop)
            server->Poll(panel, kServerPollMs);
    });

    timing::SteadyClock clock;
    qelcom::CSerialLink link(
        clock,
        [&](int) -> std::unique_ptr<serial::SerialPort> { return serial::SimLineSerialPort::Connect(path); },
        "/nonexistent");
    if (!link.Open(1, qelcom::CSerialLink::kBaudBlock, qelcom::CSerialLink::kParityNone, 8, 1,
            serial::kEventReceivedChar)) {
        std::fprintf(stderr, "cannot connect to %s\n", path.c_str());
        // The thread has to be stopped and joined before returning, since destroying a joinable
        // std::thread ends the process.
        stop = true;
        serverThread.join();
        return 1;
    }
    qelcom::LinkValues values;
    values.controller = kController;
    values.protocol = kProtocol;
    values.portOpen = true;
    qelcom::PollState poll;
    qelcom::ProtocolSession session { link, values, poll, {}, {} };
    qelcom::BatchFamily family(session);

    for (int loop = 1; loop <= loops; ++loop) {
        for (int address = 1; address <= devicesPerLoop; ++address)
            family.DownDevice(kController, static_cast<uint8_t>(loop), static_cast<uint8_t>(address),
                Code(loop, address, 40), "device", 1, 0, 0, 0);
        // Keys are numbered from 1 within groups of 64: k = 63 is group 1, key 64, and k = 70 is
        // group 2, key 7.
        for (int k = 0; k < keysPerLoop; ++k)
            family.DownManualKey(kController, static_cast<uint8_t>(loop),
                static_cast<uint8_t>(k / kKeysPerGroup + 1), static_cast<uint8_t>(k % kKeysPerGroup + 1),
                Code(loop, k + 1, 40));
    }
    // Addresses run from 1 to 255 and then start again, so f = 255 uses address 1 like f = 0. The
    // first formula is "01010140+02010140=0301011605".
    for (int f = 0; f < formulas; ++f)
        family.DownFormula(kController, 1, 0,
            Code(1, f % 255 + 1, 40) + "+" + Code(2, f % 255 + 1, 40) + "=" + Code(3, 1, 16) + "05");

    // The clock starts after the loops above, so only BatchDownload is timed.
    const Clock::time_point start = Clock::now();
    const long result = family.BatchDownload(kController);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    stop = true;
    link.Close();
    // The character count is a plain long written by the server thread, so it may be read only
    // after this join.
    serverThread.join();
    ::unlink(path.c_str());

    // 38400 characters, both directions together, would give a limit of 10 s. A ratio near 1 means
    // the line was hardly ever idle.
    const double limit = static_cast<double>(wire.Chars()) * kBitsPerChar / kBaud;
    std::printf("loops %d, devices %d, manual keys %d, formulas %d\n", loops, loops * devicesPerLoop,
        loops * keysPerLoop, formulas);
    std::printf("result %ld, characters on the line %ld\n", result, wire.Chars());
    std::printf("measured %.2f s, wire limit %.2f s, ratio %.3f\n", seconds, limit, seconds / limit);
    return result == 0 ? 0 : 1;
}
