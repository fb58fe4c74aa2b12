#pragma once

// What a control object takes from its surroundings. Every field has a default that the class
// factory uses: the system clock, the port map, the program folder as the base of the data-stream log,
// and the real protocol families. Tests replace what they need.

#include "BatchFamily.h"
#include "CCommTestDlg.h"
#include "CSerialLink.h"
#include "ComPortOpener.h"
#include "FamilyProcedures.h"
#include "IClock.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace qelcom
{

struct QelComEnvironment {
    timing::IClock* clock = nullptr; // not owned; nullptr: the system clock
    serial::PortOpener openPort; // empty: serial::OpenComPort through the port map
    std::filesystem::path logFolder; // empty: the program folder
    CSerialLink::LocalTimeSource localTime; // empty: the system's local time
    std::function<std::unique_ptr<FamilyProcedures>(ProtocolSession&)> makeSequenced;
    std::function<std::unique_ptr<FamilyProcedures>(ProtocolSession&)> makeHandshake;
    std::function<std::unique_ptr<BatchFamily>(ProtocolSession&)> makeBatch;
    // Creates the communication-test window of an opened port (false: it could not be created).
    // Empty: CCommTestDlg::Create.
    std::function<bool(CCommTestDlg& dialog, uint8_t com, CommTestOwner owner, int iParam, uint8_t controller,
        int protocol)>
        createTestDialog;
};

} // namespace qelcom
