#pragma once

#include "FamilyProcedures.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qelcom
{

namespace hs
{
    struct EventReport;
    class HsLink;
} // namespace hs

// The handshake family (ProtocolCode 50, 51, 55, 56, 150, 151, 155, 156, 190, 195, 200): a handshake
// at Mark parity, then a frame at Space parity ended by 0xBB; uploads by a 4-byte request at Mark and a
// fixed-length reply. Frames and replies are built and read by the pure functions of handshake/; this
// class runs them over the session's serial link.
class HandshakeFamily : public FamilyProcedures
{
public:
    // What the family takes from its surroundings; every member has a default.
    struct Options {
        // Seconds of the computer's clock: the seconds byte of the code-200 clock frame and the
        // 3-second cut of an F-encoding formula upload. Default: the system time.
        std::function<long long()> wallSeconds;
        // The font file of the glyph download. Default: Hzk16 in the program folder.
        std::function<std::filesystem::path()> fontFile;
        // Lets pending window messages run for the given milliseconds (after a refused formula or glyph).
        // Default: Qt's event processing, timed on the link's clock.
        std::function<void(uint32_t ms)> pumpMessages;
        // The test dialog's result line of a poll report (nCom, controller, event type, device, value).
        // Default: none.
        ProtocolSession::AlarmSink dialogLine;
        // Shows an information message box. Default: the prompter.
        std::function<void(const std::string& text)> showMessage;
    };

    explicit HandshakeFamily(ProtocolSession& session);
    HandshakeFamily(ProtocolSession& session, Options options);
    ~HandshakeFamily() override;

    // The characters of the D encoding (50, 55, 150, 155) or of the F encoding (51, 56, 151, 156).
    ArgumentRules::FormulaCharacters FormulaAlphabet() override;
    bool AddressesLoopZero() override;
    long ResetController(uint8_t id) override;
    long SetDeviceState(uint8_t id, const std::string& device, uint8_t state) override;
    long ClearController(uint8_t id) override;
    long SetControllerState(uint8_t id, uint8_t canAuto, uint8_t canManual, uint8_t canSpurt) override;
    long SetControllerTime(
        uint8_t id, uint8_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute) override;
    long DownChineseWord(uint8_t id, const std::string& word) override;
    long DownFormula(uint8_t id, uint8_t type, uint8_t formulaType, const std::string& formula) override;
    long DownDevice(uint8_t id, uint8_t loop, uint8_t address, const std::string& device,
        const std::string& description, uint8_t prop, uint8_t trayRoad, uint8_t trayNo,
        uint8_t trayCode) override;
    long GetSystemData(uint8_t id, SystemData& out) override;
    long UpDevice(uint8_t id, uint8_t loop, uint8_t address, DeviceDefinition& out) override;
    long UpFormula(uint8_t id, uint8_t formulaType, int16_t index, std::string& formula) override;
    long MuteController(uint8_t id) override;
    long DownManualKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device) override;
    long UpManualKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, std::string& device) override;
    long DownZone(uint8_t id, int16_t zone, const std::string& description) override;
    long UpZone(uint8_t id, int16_t zone, std::string& description) override;
    long ClearDefinition(uint8_t id, uint8_t type) override;
    long DownTitle(uint8_t id, const std::string& title) override;
    long SetControllerDelay(uint8_t id, uint8_t delay) override;
    long UpMultiKz(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, MultiKzPoint& out) override;
    long DownMultiKz(uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, uint8_t prop,
        const std::string& device, const std::string& description) override;
    long DownTelKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device) override;
    long DownBroadKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device) override;
    long UpTelBroadKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, std::string& device) override;
    long ReadDeviceCurrent(uint8_t id, uint8_t loop, uint8_t address, long& current) override;
    long QueryEvents() override;

    // One isolated-device request of the poll; true when it reported a record.
    bool ReadIsolatedDevice(uint8_t address);

    // Pauses of the family.
    static constexpr uint32_t kDeviceRefusalPauseMs = 100;
    static constexpr uint32_t kFormulaRefusalPumpMs = 20;
    static constexpr uint32_t kGlyphRefusalPumpMs = 50;
    static constexpr uint32_t kClearingPauseMs = 10;
    static constexpr uint32_t kIsolatedRecordPauseMs = 500;
    static constexpr long long kFormulaUploadCutSeconds = 3;
    static constexpr const char* kFontErrorText = "Chinese Word Lib Error!";

private:
    long DownloadAccepted(uint8_t command, const std::vector<uint8_t>& frame, uint32_t refusalPauseMs = 0);
    long DownTelBroad(
        uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device, bool broadcast);
    long UpFormulaF(uint8_t id, uint8_t formulaType, int16_t index, std::string& formula);
    void Report(const hs::EventReport& report);
    long PollRecords();
    // Sends the ACK of a handled record: kPollHandled, or kPollFailed when the write failed.
    long Acknowledged();

    Options m_options;
    std::unique_ptr<hs::HsLink> m_link;
};

} // namespace qelcom
