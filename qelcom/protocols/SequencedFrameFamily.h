#pragma once

#include "FamilyProcedures.h"
#include "SeqTransfer.h"

namespace qelcom
{

// The sequenced-frame family (ProtocolCode 20, 25): frames with a sequence byte, the first byte at
// Mark parity. Each operation builds one request, sends it, reads one reply and answers a result
// code; the frames, replies and equation notations live in sequenced/.
class SequencedFrameFamily : public FamilyProcedures
{
public:
    explicit SequencedFrameFamily(ProtocolSession& session);
    // dialogLine: the test dialog's result line; every event of the poll goes there after the host's
    // AlarmEvent, with the same five values.
    SequencedFrameFamily(ProtocolSession& session, ProtocolSession::AlarmSink dialogLine);

    long ResetController(uint8_t id) override;
    long MuteController(uint8_t id) override;
    // The year is not sent.
    long SetControllerTime(
        uint8_t id, uint8_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute) override;
    long SetControllerState(uint8_t id, uint8_t canAuto, uint8_t canManual, uint8_t canSpurt) override;
    long SetDeviceState(uint8_t id, const std::string& device, uint8_t state) override;
    long GetSystemData(uint8_t id, SystemData& out) override;

    // The tray values are neither sent nor received.
    long DownDevice(uint8_t id, uint8_t loop, uint8_t address, const std::string& device,
        const std::string& description, uint8_t prop, uint8_t trayRoad, uint8_t trayNo,
        uint8_t trayCode) override;
    long UpDevice(uint8_t id, uint8_t loop, uint8_t address, DeviceDefinition& out) override;
    // Loop and key group are not sent.
    long DownMultiKz(uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, uint8_t prop,
        const std::string& device, const std::string& description) override;
    long UpMultiKz(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, MultiKzPoint& out) override;
    long DownManualKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device) override;
    long UpManualKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, std::string& device) override;
    long DownRepeater(
        uint8_t id, uint8_t address, const std::string& device, const std::string& description) override;
    // With code 25 the reply carries no device text: out.device stays as it was.
    long UpRepeater(uint8_t id, uint8_t address, TextPair& out) override;
    long DownNode(
        uint8_t id, uint8_t address, const std::string& device, const std::string& description) override;
    long UpNode(uint8_t id, uint8_t address, TextPair& out) override;
    long DownZone(uint8_t id, int16_t zone, const std::string& description) override;
    long UpZone(uint8_t id, int16_t zone, std::string& description) override;
    // Code 20 only.
    long DownTelKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device) override;
    long DownBroadKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device) override;
    long UpTelBroadKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, std::string& device) override;
    // Code 25 only.
    long DownTitle(uint8_t id, const std::string& title) override;
    // Type 0: the fixed empty equation of kind 1; type 1 (code 25): the clear frame of the second kind.
    long ClearDefinition(uint8_t id, uint8_t type) override;

    ArgumentRules::FormulaCharacters FormulaAlphabet() override;
    long DownFormula(uint8_t id, uint8_t type, uint8_t formulaType, const std::string& formula) override;
    long UpFormula(uint8_t id, uint8_t formulaType, int16_t index, std::string& formula) override;

    // One event poll; 1 when the panel's answer was handled, 0 otherwise. Ends with the end-of-operation
    // step.
    long QueryEvents() override;

private:
    bool Is20() const;
    long UpNodeOrRepeater(uint8_t id, uint8_t address, bool node, TextPair& out);
    long DownTelBroad(
        uint8_t id, uint8_t keyGroup, uint8_t keyAddress, const std::string& device, uint8_t kind);
    long Poll();
    void Fire(int eventType, const std::string& device, int value);

    seq::SeqTransfer m_transfer;
    ProtocolSession::AlarmSink m_dialogLine;
};

} // namespace qelcom
