// panelsim --socket PATH --protocol CODE --address N [--state FILE] [--fault NAME]... [--garble SEED:RATE]
//
// Plays one panel of the family the protocol code selects on the simulated line at PATH. The state file,
// when given, is loaded at the start (when it exists), written again shortly after each change the
// panel accepted (whole, through a temporary file) and once more when the program ends. --garble makes
// the line change characters on their way to the panel, RATE in ten thousand, the same ones for a seed.

#include "PanelFaults.h"
#include "SimLineServer.h"
#include "SimPanel.h"
#include "StateSaver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <optional>
#include <QFileInfo>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

namespace
{

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;
constexpr int kPollMs = 100;
constexpr int kMaxByte = 255;
constexpr int kMaxGarbleRate = 10000;

// sig_atomic_t is what a signal handler may portably write, and volatile makes the loop in main
// read it afresh on each turn.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

// Returns the exit code so that a caller can print the reason and leave main in one statement.
int Usage(const std::string& error)
{
    std::cerr
        << "panelsim: " << error << "\n"
        << "usage: panelsim --socket PATH --protocol CODE --address N [--state FILE] [--fault NAME]... "
           "[--garble SEED:RATE]\n"
        << "faults: no-answer bad-checksum refusal busy answer-only-retry hang-up" << std::endl;
    return kExitUsage;
}

// The whole text has to be the number: "12x" converts to 12 but uses 2 of 3 characters and is
// refused. Empty text and numbers too large for an int make stoi throw, which also gives false. An
// out-of-range number is still stored in value, so callers must not use it after false.
bool ParseInt(const std::string& text, int low, int high, int& value)
{
    try {
        std::size_t used = 0;
        value = std::stoi(text, &used);
        return used == text.size() && value >= low && value <= high;
    } catch (...) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::string socketPath;
    std::string statePath;
    int protocol = -1;
    int address = -1;
    std::vector<panelsim::Fault> faults;
    int garbleSeed = 0;
    int garbleRate = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Options come in pairs, so a last word without a value is refused before its name is even
        // looked at.
        if (i + 1 >= argc)
            return Usage(option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--socket") {
            socketPath = value;
        } else if (option == "--state") {
            statePath = value;
        } else if (option == "--protocol") {
            if (!ParseInt(value, 0, kMaxByte, protocol))
                return Usage("bad protocol code \"" + value + "\"");
        } else if (option == "--address") {
            if (!ParseInt(value, 0, kMaxByte, address))
                return Usage("bad address \"" + value + "\"");
        } else if (option == "--fault") {
            const auto fault = panelsim::FaultFromName(value);
            if (!fault)
                return Usage("unknown fault \"" + value + "\"");
            faults.push_back(*fault);
        } else if (option == "--garble") {
            // "7:250" splits into seed 7 and rate 250, that is 250 characters in ten thousand. The
            // colon is checked first because substr(colon + 1) would otherwise wrap round to the
            // start of the text.
            const std::size_t colon = value.find(':');
            if (colon == std::string::npos || !ParseInt(value.substr(0, colon), 0, INT_MAX, garbleSeed)
                || !ParseInt(value.substr(colon + 1), 0, kMaxGarbleRate, garbleRate))
                return Usage("bad garbling \"" + value + "\" (SEED:RATE, RATE 0-10000 in ten thousand)");
        } else {
            return Usage("unknown option " + option);
        }
    }
    // The -1 defaults mean "not given", as 0 is an accepted code and address.
    if (socketPath.empty() || protocol < 0 || address < 0)
        return Usage("--socket, --protocol and --address are required");

    panelsim::SimPanel panel(protocol, static_cast<uint8_t>(address), panelsim::MakeFamilyPanel(protocol));
    // Zero times means no limit for faults spent through Take, so they last the whole run. For
    // hang-up it means zero replies: the first request goes unanswered and the line drops.
    for (const panelsim::Fault fault : faults)
        panel.Faults().Arm(fault, 0);
    panel.Faults().GarbleCharacters(static_cast<uint32_t>(garbleSeed), garbleRate);
    const QString state = QString::fromStdString(statePath);
    // A missing file is no error, the panel just starts empty. One that exists but cannot be
    // loaded ends the program here, before the dump at the end could replace its content.
    if (!statePath.empty() && QFileInfo::exists(state) && !panel.Store().Load(state)) {
        std::cerr << "panelsim: cannot read the state file " << statePath << std::endl;
        return kExitFailure;
    }
    std::string error;
    auto server = panelsim::SimLineServer::Listen(socketPath, &error);
    if (!server) {
        std::cerr << "panelsim: " << error << std::endl;
        return kExitFailure;
    }
    // Installed only once the setup has succeeded; until then a signal ends the program in the
    // default way and writes no state.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::optional<panelsim::StateSaver> saver;
    if (!statePath.empty())
        saver.emplace(panel.Store(), state);
    QElapsedTimer clock;
    clock.start();
    bool reportedWriteFailure = false;
    while (!g_stop) {
        if (!server->Poll(panel, kPollMs)) {
            std::cerr << "panelsim: the line failed" << std::endl;
            // Leaves the loop rather than the program, so the final dump below still runs.
            break;
        }
        // Tick stands before the flag in the condition, so saving is tried again on every turn
        // while the message is printed only once.
        if (saver && !saver->Tick(clock.elapsed()) && !reportedWriteFailure) {
            std::cerr << "panelsim: cannot write the state file " << statePath << std::endl;
            reportedWriteFailure = true;
        }
    }
    // Catches changes the saver had not yet written when the loop ended.
    if (!statePath.empty() && !panel.Store().Dump(state)) {
        std::cerr << "panelsim: cannot write the state file " << statePath << std::endl;
        return kExitFailure;
    }
    return 0;
}
