#pragma once

// The protocol codes OpenQelCom accepts, the port settings of each, and which transfer procedure (if
// any) serves each operation for each code.

#include <cstdint>
#include <optional>

namespace qelcom
{

enum class Family { None, Sequenced, Handshake, Batch };

struct LinkSettings {
    int baud = 0;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
};

// The family of a code; None for the accepted codes without procedures (10, 15, 210) and for any code
// outside the table.
Family FamilyOf(int protocolCode);
bool IsBatchProtocol(int protocolCode);
// The port settings of an accepted code; nothing for a code OpenQelCom refuses.
std::optional<LinkSettings> SettingsFor(int protocolCode);

// The operations whose procedure depends on the protocol code.
enum class Operation {
    ResetController,
    SetDeviceState,
    ClearController,
    SetControllerState,
    SetControllerTime,
    DownChineseWord,
    DownFormula,
    DownDevice,
    GetSystemData,
    UpDevice,
    UpFormula,
    DownRepeater,
    UpRepeater,
    DownNode,
    UpNode,
    MuteController,
    DownManualKey,
    UpManualKey,
    DownZone,
    UpZone,
    ClearDefinition, // nType 0
    ClearDefinitionKind1, // nType 1
    ClearDefinitionOther, // any other nType
    DownTitle,
    SetControllerDelay,
    UpMultiKz,
    DownMultiKz,
    DownTelKey,
    DownBroadKey,
    UpTelKey,
    UpBroadKey,
};
inline constexpr int kOperationCount = static_cast<int>(Operation::UpBroadKey) + 1;

enum class Route {
    Sequenced, // the sequenced-frame family's procedure
    Handshake, // the handshake family's procedure
    BatchCache, // the batch family's cache procedure, without prompts
    BatchWithPrompts, // the batch-upload prompts, then the cache procedure
    NotSupported, // result 255, nothing sent
    Nothing, // no procedure runs; the result argument keeps the caller's value
};

Route RouteOf(Operation operation, int protocolCode);

// The member's name, as the data-stream log and the tools write it.
const char* OperationName(Operation operation);

} // namespace qelcom
