#pragma once

// Which handshake-family procedure serves which protocol code.

namespace qelcom::hs
{

enum class HsRow {
    ControllerCommands, // reset, device state, controller state, clock
    Mute,
    ClearController,
    Delay,
    SystemData,
    DeviceCurrent,
    DownDevice,
    UpDevice,
    DownManualKey,
    UpManualKey,
    MultiKz, // download and upload
    TelBroad, // the four telephone and broadcast operations
    DownZone,
    UpZoneOrTitle,
    DownFormula,
    UpFormula,
    ClearDefinition, // nType 0
    ChineseWord,
    EventPoll,
};

enum class HsCell {
    Family, // the family's procedure
    FormulaF, // the F-encoding formula procedure
    Cache, // read from the definition cache
    NotSupported, // 255
    Nothing, // no procedure runs, the result keeps the caller's value
    NoFrame, // reaches a procedure that has no frame for the code; the family answers 255
};

// The cell of the table for a code of the family (50, 51, 55, 56, 150, 151, 155, 156, 190, 195, 200,
// 210); any other code gives NotSupported.
HsCell CellOf(HsRow row, int protocolCode);

// True when the family's procedure has a frame for the code (Family or FormulaF).
bool HasFrame(HsRow row, int protocolCode);

} // namespace qelcom::hs
