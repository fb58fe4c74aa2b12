#pragma once

// The panel side of the 38400-baud batch family (ProtocolCode 191, 193, 196).
//
// Download: "A" is answered 0xBB, then "H" opens the device section (0xE0). Records are taken whole
// (devices 30 bytes, manual keys 8, formulas 130, multi-line points 30, telephone/broadcast keys 8),
// their sums checked and each acknowledged with its section's byte; a section's end record (0xFF, then
// zeros) opens the next one (0xE1, 0xE2, then 0xE3 when the panel takes multi-line points, 0xE4 when it
// takes telephone/broadcast keys, else 0xEF ends the download). A record with a wrong sum is answered
// 0x00. A section's records are kept when its end record arrives. A download left half-way is
// forgotten after kIdleResetMs without a character, as when the panel is put into the download state
// again.
//
// Upload: "H" then 0xE1 asks for the header (224, 190, 188 or 184 bytes, the "headerForm" setting);
// every 0xEF then sends the next block of the current section (manual keys, device primary codes,
// formulas, the manual-key index for 193, device secondary codes, run, alarm and operation records,
// telephone/broadcast keys); the request after the last section ends the upload.
//
// Store sections, each entry the record's bytes in hexadecimal as the panel uploads them:
// "devices" key "LLL-AAA" (28-byte secondary code; multi-line points on loop + 128), "manualKeys" key
// "LLL-PPP" (8 bytes), "formulas" key "NNNNN" (128 bytes), "telBroadKeys" key "LLL-PPP" (8 bytes),
// "runRecords", "alarmRecords", "operationRecords" key "NNNNN" (32 bytes). Settings in section
// "panel": "headerForm" (default 190), "loops" (default: highest device loop), "telGroups" (default:
// enough groups of 90 for the keys), "multiKz" and "telBroad" (1 or 0, default 1: the download
// sections the panel takes).

#include "FamilyPanel.h"
#include "IClock.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace panelsim
{

class BatchPanel final : public FamilyPanel
{
public:
    static constexpr uint32_t kIdleResetMs = 500;

    // The clock tells the gaps between characters (the system clock by default).
    explicit BatchPanel(const timing::IClock* clock = nullptr);

    void OnChar(const serial::SimChar& c, SimPanel& panel, PanelLine& line) override;

    // The n-th download record from now (1-based, counting every record and end record) gets no answer.
    void DropAnswerAt(int n) { m_dropAt = n; }
    // Upload: the block requests from the n-th on (1-based) get no data.
    void StopUploadAt(int n) { m_stopUploadAt = n; }
    // Characters of the last upload or download: how many records each section took.
    int RecordsTaken() const { return m_recordsTaken; }

    static QString Key(int a, int b);
    static QString Key(int n);

private:
    enum class State {
        Idle,
        DownloadArmed,
        UploadArmed,
        Devices,
        ManualKeys,
        Formulas,
        MultiKz,
        TelBroad,
        Uploading
    };
    struct UploadBlock {
        std::vector<uint8_t> bytes;
        std::size_t block = 0; // 0: all at once
        bool alwaysRequested = false;
    };

    // Records of the section under way; they reach the store when its end record comes.
    struct PendingEntry {
        QString section;
        QString key;
        QString value;
    };
    struct Pending {
        std::vector<PendingEntry> entries;
        void Set(const QString& section, const QString& key, const QString& value);
    };

    void Commit(SimPanel& panel);
    void OnByte(uint8_t byte, SimPanel& panel, PanelLine& line);
    void OnRecord(SimPanel& panel, PanelLine& line);
    void Reply(uint8_t byte, PanelLine& line);
    void StartUpload(SimPanel& panel, PanelLine& line);
    void ServeBlock(PanelLine& line);
    std::size_t RecordSize() const;

    const timing::IClock& m_clock;
    State m_state = State::Idle;
    std::vector<uint8_t> m_record;
    std::optional<uint32_t> m_lastTick;
    int m_dropAt = 0;
    int m_stopUploadAt = 0;
    int m_requests = 0;
    int m_recordsTaken = 0;
    Pending m_pending;
    std::vector<UploadBlock> m_sections;
    std::size_t m_section = 0;
    std::size_t m_offset = 0;
    bool m_started = false;
};

// True for the codes of the batch family: 191, 193, 196.
bool IsBatchPanelCode(int protocolCode);
// The batch panel for the simulated panel of a batch code.
std::unique_ptr<FamilyPanel> MakeBatchPanel(const timing::IClock* clock = nullptr);

} // namespace panelsim
