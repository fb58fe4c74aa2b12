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

using Clock = std::chrono::steady_clock;

constexpr double kBitsPerChar = 10.0;
constexpr double kBaud = 38400.0;
constexpr int kProtocol = 193;
constexpr uint8_t kController = 1;
constexpr int kKeysPerGroup = 64;
constexpr int kServerPollMs = 1;

const Clock::duration kCharTime
    = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kBitsPerChar / kBaud));

// Holds every character to the wire rate: the line is busy for one character's time per character,
// in either direction.
class WireRate
{
public:
    void Pass()
    {
        const Clock::time_point now = Clock::now();
        m_free = (m_free > now ? m_free : now) + kCharTime;
        while (Clock::now() < m_free) { }
        ++m_chars;
    }
    long Chars() const { return m_chars; }

private:
    Clock::time_point m_free {};
    long m_chars = 0;
};

class PacedLine final : public panelsim::PanelLine
{
public:
    PacedLine(panelsim::PanelLine& line, WireRate& wire)
        : m_line(line)
        , m_wire(wire)
    {
    }
    void Send(uint8_t byte, serial::Parity parity) override
    {
        m_wire.Pass();
        m_line.Send(byte, parity);
    }
    using PanelLine::Send;

private:
    panelsim::PanelLine& m_line;
    WireRate& m_wire;
};

class PacedPanel final : public panelsim::FamilyPanel
{
public:
    PacedPanel(std::unique_ptr<panelsim::FamilyPanel> inner, WireRate& wire)
        : m_inner(std::move(inner))
        , m_wire(wire)
    {
    }
    void OnChar(const serial::SimChar& c, panelsim::SimPanel& panel, panelsim::PanelLine& line) override
    {
        m_wire.Pass();
        PacedLine paced(line, m_wire);
        m_inner->OnChar(c, panel, paced);
    }

private:
    std::unique_ptr<panelsim::FamilyPanel> m_inner;
    WireRate& m_wire;
};

int Option(int argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    return fallback;
}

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
    WireRate wire;
    panelsim::SimPanel panel(
        kProtocol, kController, std::make_unique<PacedPanel>(panelsim::MakeBatchPanel(), wire));
    std::atomic<bool> stop { false };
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
        for (int k = 0; k < keysPerLoop; ++k)
            family.DownManualKey(kController, static_cast<uint8_t>(loop),
                static_cast<uint8_t>(k / kKeysPerGroup + 1), static_cast<uint8_t>(k % kKeysPerGroup + 1),
                Code(loop, k + 1, 40));
    }
    for (int f = 0; f < formulas; ++f)
        family.DownFormula(kController, 1, 0,
            Code(1, f % 255 + 1, 40) + "+" + Code(2, f % 255 + 1, 40) + "=" + Code(3, 1, 16) + "05");

    const Clock::time_point start = Clock::now();
    const long result = family.BatchDownload(kController);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    stop = true;
    link.Close();
    serverThread.join();
    ::unlink(path.c_str());

    const double limit = static_cast<double>(wire.Chars()) * kBitsPerChar / kBaud;
    std::printf("loops %d, devices %d, manual keys %d, formulas %d\n", loops, loops * devicesPerLoop,
        loops * keysPerLoop, formulas);
    std::printf("result %ld, characters on the line %ld\n", result, wire.Chars());
    std::printf("measured %.2f s, wire limit %.2f s, ratio %.3f\n", seconds, limit, seconds / limit);
    return result == 0 ? 0 : 1;
}
