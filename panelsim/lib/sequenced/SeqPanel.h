#pragma once

// The panel side of the sequenced-frame family (ProtocolCode 20, 25): collects the frames the server
// sends (a frame starts with a byte at Mark parity), checks their sums, keeps every definition it is
// sent in the definition store and answers uploads from it, so that a download followed by an upload
// gives back what was sent. Events wait in a queue and go out one per poll until acknowledged; the
// isolated-device list comes from the store. Faults switched on in the panel act on requests.
//
// Store sections (entries are the hexadecimal bytes the panel answers with, from byte 3 on):
// "devices" ("loop-address"), "multiKz", "manualKeys", "stations" (byte 4 of the request), "zones",
// "telBroadKeys" (key position), "formulas0"/"formulas1" (1, 2, ... in arrival order, by formula
// type), "isolated" ("1", "2", ... four device bytes), "deviceStates" (device bytes -> state command),
// "panel" ("title", "flags", "clock", "resets", "mutes", "machineType", "linkageFlag", "branch").

#include "FamilyPanel.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace panelsim
{

class SimPanel;

class SeqPanel final : public FamilyPanel
{
public:
    // A reply, and where its sum sits (for the bad-checksum fault).
    struct Answer {
        std::vector<uint8_t> bytes;
        std::optional<std::size_t> sumIndex;
    };

    void OnChar(const serial::SimChar& c, SimPanel& panel, PanelLine& line) override;

    // The answer to one complete request frame whose sum is right; nothing for a frame the panel does
    // not answer. Pure apart from the store and the report queue.
    std::optional<Answer> AnswerFrame(std::span<const uint8_t> frame, SimPanel& panel);

    // An event record (0xAA, code, four device bytes) for the next poll.
    void QueueEvent(uint8_t code, const std::array<uint8_t, 4>& device);
    // Any report frame body from byte 3 on (0xB1 flags, 0xE0 beam bytes, 0xAA 0x04 reset ...).
    // `expectAck`: the report stays queued until the server acknowledges it.
    void QueueReport(std::vector<uint8_t> body, bool expectAck = true);
    std::size_t PendingReports() const { return m_reports.size(); }

    // Downloads are answered with a short data frame from the controller ID instead of the
    // acknowledgement byte.
    void SetAnswerWithFrame(bool on) { m_answerWithFrame = on; }

private:
    struct Report {
        std::vector<uint8_t> body;
        bool expectAck = true;
        uint8_t sequence = 0; // given when first sent
    };

    void OnAcknowledged();
    bool FrameSumOk(std::span<const uint8_t> frame) const;
    std::optional<Answer> Download(std::span<const uint8_t> frame, SimPanel& panel);
    std::optional<Answer> Upload(std::span<const uint8_t> frame, SimPanel& panel);
    Answer PollAnswer(SimPanel& panel, std::optional<int> isolatedRecord);
    uint8_t NextEventSequence();

    std::vector<uint8_t> m_frame;
    bool m_collecting = false;
    bool m_ackCandidate = false; // the frame start so far may be the acknowledgement byte alone
    std::deque<Report> m_reports;
    bool m_reportInFlight = false;
    uint8_t m_eventSequence = 0;
    bool m_answerWithFrame = false;
};

std::unique_ptr<FamilyPanel> MakeSequencedPanel();

} // namespace panelsim
