/*
 * Plays the panel's side of two byte-driven exchanges: a download that fills the definition store
 * and an upload that reads it back. OnChar feeds single bytes into a state machine; OnByte takes
 * them as commands while no download is running and otherwise gathers fixed-size records for
 * OnRecord. Accepted records wait in m_pending until a section's end record makes Commit write
 * them to the store. StartUpload lays out a header and the sections from the store, and ServeBlock
 * then sends one block per request. m_state decides how the next byte is read.
 */
#include "BatchPanel.h"

#include "FrameChecks.h"
#include "PanelFaults.h"
#include "SimPanel.h"

#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <map>

namespace panelsim
{

namespace
{

    // Sections of the store's JSON root. Multi-line points share the devices section, the panel
    // section holds settings instead of records, and the three event sections are only read here,
    // for uploads.
    const QString kDevices = QStringLiteral("devices");
    const QString kManualKeys = QStringLiteral("manualKeys");
    const QString kFormulas = QStringLiteral("formulas");
    const QString kTelBroadKeys = QStringLiteral("telBroadKeys");
    const QString kRunRecords = QStringLiteral("runRecords");
    const QString kAlarmRecords = QStringLiteral("alarmRecords");
    const QString kOperationRecords = QStringLiteral("operationRecords");
    const QString kPanel = QStringLiteral("panel");

    constexpr uint8_t kStart = 0x41;
    constexpr uint8_t kTransfer = 0x48;
    constexpr uint8_t kReady = 0xBB;
    constexpr uint8_t kDeviceAck = 0xE0;
    constexpr uint8_t kKeyAck = 0xE1;
    constexpr uint8_t kFormulaAck = 0xE2;
    constexpr uint8_t kMultiKzAck = 0xE3;
    constexpr uint8_t kTelBroadAck = 0xE4;
    constexpr uint8_t kDone = 0xEF;
    // The server's requests reuse two of the acknowledgement values above: 0xE1 and 0xEF mean one
    // thing when sent and another when received, so only direction and m_state tell them apart.
    constexpr uint8_t kUploadRequest = 0xE1;
    constexpr uint8_t kBlockRequest = 0xEF;
    constexpr uint8_t kBadRecord = 0x00;
    constexpr uint8_t kEndMark = 0xFF;

    constexpr std::size_t kDeviceSize = 30;
    constexpr std::size_t kKeySize = 8;
    constexpr std::size_t kFormulaSize = 130;
    constexpr std::size_t kSecondarySize = 28;
    constexpr std::size_t kUpFormulaSize = 128;
    constexpr std::size_t kEventSize = 32;
    // A formula's length byte counts itself, the three bytes after it and the payload, so the
    // payload length is that byte less 4.
    constexpr std::size_t kFormulaHead = 4;
    constexpr std::size_t kFormulaPayload = 6;
    // The 130-byte record less the 6 bytes before the payload and 1 byte for the sum.
    constexpr std::size_t kFormulaRoom = 123;
    constexpr std::size_t kCodeAt = 3;
    constexpr std::size_t kCodeBytes = 4;
    constexpr std::size_t kTypeAt = 7;
    constexpr std::size_t kDescriptionAt = 8;
    constexpr std::size_t kDescriptionBytes = 20;
    constexpr std::size_t kTailAt = 28;
    constexpr std::size_t kRecordSumAt = 29;
    constexpr std::size_t kKeySumAt = 6;
    constexpr int kMultiKzLoopOffset = 128;
    constexpr int kTelKeysPerGroup = 90;
    constexpr int kProtocolWithKeyIndex = 193;
    constexpr int kByteBits = 8;
    constexpr int kByteMask = 0xFF;

    constexpr int kHeaderLong = 224;
    constexpr int kHeader190 = 190;
    constexpr int kHeader188 = 188;
    constexpr std::size_t kBlock256 = 256;
    constexpr std::size_t kBlock1008 = 1008;
    constexpr std::size_t kBlock1024 = 1024;
    constexpr std::size_t kHdrDevices = 51, kHdrFormulas = 53, kHdrMultiKz = 172, kHdrKeys = 174,
                          kHdrRun = 176, kHdrAlarm = 180, kHdrOperation = 184, kHdrTelGroups = 188,
                          kHdrLoops = 189, kHdrLongRun = 217, kHdrLongAlarmHigh = 222, kHdrLongAlarmLow = 223;

    // A record's sum as the server writes it (0xBB sent as 0xB5); every range lies inside the record.
    uint8_t Sum(std::span<const uint8_t> bytes, std::size_t first, std::size_t last)
    {
        return qelcom::FrameSum(bytes, first, last);
    }

    QString Hex(std::span<const uint8_t> bytes)
    {
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())).toHex());
    }

    // The result has exactly `size` bytes, cut or padded with zeros, so a missing or short value
    // in the store cannot shift the records after it or make the fixed indexes of the callers run
    // out of range.
    std::vector<uint8_t> FromHex(const QJsonValue& value, std::size_t size)
    {
        const QByteArray bytes = QByteArray::fromHex(value.toString().toLatin1());
        std::vector<uint8_t> out(bytes.begin(), bytes.end());
        out.resize(size, 0);
        return out;
    }

    // The end record is 0xFF followed by zeros up to the full record size of the section, so the
    // same test serves 8, 30 and 130 bytes.
    bool IsEndRecord(std::span<const uint8_t> record)
    {
        return record[0] == kEndMark
            && std::all_of(record.begin() + 1, record.end(), [](uint8_t b) { return b == 0; });
    }

    // Low byte first: 300 (0x012C) puts 0x2C at `at` and 0x01 at `at + 1`. Counts above 65535 keep
    // only their low 16 bits.
    void PutLittle(std::vector<uint8_t>& h, std::size_t at, std::size_t value)
    {
        h[at] = static_cast<uint8_t>(value & kByteMask);
        h[at + 1] = static_cast<uint8_t>((value >> kByteBits) & kByteMask);
    }

    int Setting(SimPanel& panel, const char* name, int fallback)
    {
        return panel.Store().Get(kPanel, QString::fromLatin1(name)).toInt(fallback);
    }

} // namespace

// Without a clock of the caller's the system clock measures the idle time.
BatchPanel::BatchPanel(const timing::IClock* clock)
    : m_clock(clock ? *clock : timing::SystemClock())
{
}

// The zero padding makes the text order of the JSON keys the numeric order, which the upload
// relies on: "002-010" sorts before "010-001", where "2-10" would sort after "10-1".
QString BatchPanel::Key(int a, int b)
{
    return QStringLiteral("%1-%2").arg(a, 3, 10, QLatin1Char('0')).arg(b, 3, 10, QLatin1Char('0'));
}
QString BatchPanel::Key(int n)
{
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

void BatchPanel::OnChar(const serial::SimChar& c, SimPanel& panel, PanelLine& line)
{
    const uint32_t now = m_clock.TickCount();
    const bool downloading = m_state == State::Devices || m_state == State::ManualKeys
        || m_state == State::Formulas || m_state == State::MultiKz || m_state == State::TelBroad;
    // Within a download every byte is record data, even 0x41, so a transfer broken off in
    // mid-record could not be restarted by a command. A long enough pause ends it before the new
    // byte is looked at, and that byte is then read as a command. Records not yet committed are
    // dropped; sections already committed stay in the store.
    if (downloading && m_lastTick && timing::TicksSince(*m_lastTick, now) > kIdleResetMs) {
        m_state = State::Idle;
        m_record.clear();
        m_pending.entries.clear();
    }
    m_lastTick = now;
    OnByte(c.data, panel, line);
}

void BatchPanel::Reply(uint8_t byte, PanelLine& line)
{
    line.Send(byte, serial::Parity::None);
}

std::size_t BatchPanel::RecordSize() const
{
    switch (m_state) {
    case State::Devices:
    case State::MultiKz:
        return kDeviceSize;
    case State::ManualKeys:
    case State::TelBroad:
        return kKeySize;
    case State::Formulas:
        return kFormulaSize;
    default:
        return 0;
    }
}

void BatchPanel::OnByte(uint8_t byte, SimPanel& panel, PanelLine& line)
{
    switch (m_state) {
    case State::Idle:
    case State::DownloadArmed:
    case State::UploadArmed:
    case State::Uploading:
        if (byte == kStart) {
            Reply(kReady, line);
            m_state = State::DownloadArmed;
        } else if (byte == kTransfer) {
            // The same byte opens both directions: right after 0x41 it starts a download, in the
            // other command states it arms an upload, which still needs 0xE1 to begin.
            if (m_state == State::DownloadArmed) {
                m_recordsTaken = 0;
                Reply(kDeviceAck, line);
                m_state = State::Devices;
                m_record.clear();
                m_pending.entries.clear();
            } else {
                m_state = State::UploadArmed;
            }
        } else if (byte == kUploadRequest && m_state == State::UploadArmed) {
            StartUpload(panel, line);
        } else if (byte == kBlockRequest && m_state == State::Uploading) {
            ServeBlock(line);
        } else if (m_state != State::Uploading) {
            // Unknown bytes disarm a half-given command, but a running upload ignores them and
            // keeps its place.
            m_state = State::Idle;
        }
        return;
    default:
        break;
    }
    m_record.push_back(byte);
    if (m_record.size() == RecordSize()) {
        // OnRecord looks at m_record through a span, so the buffer may be cleared only after it
        // returns. RecordSize must still be that of the section the record belongs to, as OnRecord
        // may change m_state.
        OnRecord(panel, line);
        m_record.clear();
    }
}

void BatchPanel::OnRecord(SimPanel& panel, PanelLine& line)
{
    const std::span<const uint8_t> r(m_record);
    // Counts down over complete records, end records included: a value of 2 lets one pass and
    // loses the second. The lost one changes neither the state nor the store.
    if (m_dropAt > 0 && --m_dropAt == 0)
        return; // lost on the way: the server waits in vain
    if (panel.Faults().Take(Fault::NoAnswer))
        return;
    // A refusal leaves m_state as it is, so the server can send the same record again; this holds
    // for a refused end record too, whose section then stays uncommitted.
    if (panel.Faults().Take(Fault::Refusal)) {
        Reply(kBadRecord, line);
        return;
    }
    // Judged before any sum is checked, because an end record has zeros where the other records
    // carry their sum.
    const bool end = IsEndRecord(r);
    Pending& store = m_pending;
    switch (m_state) {
    case State::Devices:
        if (end) {
            Commit(panel);
            Reply(kKeyAck, line);
            m_state = State::ManualKeys;
            return;
        }
        if (r[kRecordSumAt] != Sum(r, 0, kRecordSumAt - 1)) {
            Reply(kBadRecord, line);
            return;
        }
        {
            std::vector<uint8_t> secondary(kSecondarySize, 0);
            secondary[0] = r[2];
            // Bytes 3 to 27 of the record (4 of code, 1 of type, 20 of description) land at 1 to
            // 25 of the 28-byte upload form. The tail at 28 moves to 26, and byte 27 stays zero.
            // Loop and address go into the key instead.
            std::copy_n(r.begin() + kCodeAt, kCodeBytes + 1 + kDescriptionBytes, secondary.begin() + 1);
            secondary[kSecondarySize - 2] = r[kTailAt];
            store.Set(kDevices, Key(r[0], r[1]), Hex(secondary));
        }
        ++m_recordsTaken;
        Reply(kDeviceAck, line);
        return;
    case State::ManualKeys:
        if (end) {
            Commit(panel);
            Reply(kFormulaAck, line);
            m_state = State::Formulas;
            return;
        }
        if (r[kKeySumAt] != Sum(r, 0, kKeySumAt - 1)) {
            Reply(kBadRecord, line);
            return;
        }
        {
            std::vector<uint8_t> key(r.begin(), r.end());
            // The key is stored at its full 8 bytes but with the sum cleared, and the upload sends
            // it back in that form.
            key[kKeySumAt] = 0;
            store.Set(kManualKeys, Key(r[0], r[1]), Hex(key));
        }
        ++m_recordsTaken;
        Reply(kKeyAck, line);
        return;
    case State::Formulas: {
        if (end) {
            Commit(panel);
            // The panel's settings decide whether the download goes on with multi-line points or
            // ends here with 0xEF; without a setting it goes on.
            const bool points = Setting(panel, "multiKz", 1) != 0;
            Reply(points ? kMultiKzAck : kDone, line);
            m_state = points ? State::MultiKz : State::Idle;
            return;
        }
        // A length byte below 4 would wrap around in the unsigned subtraction, so it is turned
        // into 124, one more than fits, and refused below. With a length byte of 10 the payload
        // has 6 bytes and the sum stands at 12, covering bytes 2 to 11.
        const std::size_t n = r[2] >= kFormulaHead ? r[2] - kFormulaHead : kFormulaRoom + 1;
        if (n > kFormulaRoom || r[kFormulaPayload + n] != Sum(r, 2, kFormulaPayload + n - 1)) {
            Reply(kBadRecord, line);
            return;
        }
        const int number = (r[0] << kByteBits) | r[1];
        // The number, high byte first (1 and 2 give 258, key "00258"), is kept only in the key.
        // The stored 128 bytes start at the length byte and run to the record's end.
        store.Set(kFormulas, Key(number), Hex(r.subspan(2, kUpFormulaSize)));
        ++m_recordsTaken;
        Reply(kFormulaAck, line);
        return;
    }
    case State::MultiKz:
        if (end) {
            Commit(panel);
            const bool keys = Setting(panel, "telBroad", 1) != 0;
            Reply(keys ? kTelBroadAck : kDone, line);
            m_state = keys ? State::TelBroad : State::Idle;
            return;
        }
        if (r[kRecordSumAt] != Sum(r, 0, kRecordSumAt - 1)) {
            Reply(kBadRecord, line);
            return;
        }
        {
            std::vector<uint8_t> secondary(kSecondarySize, 0);
            std::copy_n(r.begin() + kCodeAt, kCodeBytes + 1 + kDescriptionBytes, secondary.begin() + 1);
            // Points are kept among the devices with 128 added to the loop, so point 1-5 gets the
            // key "129-005"; StartUpload tells them apart by that offset.
            store.Set(kDevices, Key(r[0] + kMultiKzLoopOffset, r[1]), Hex(secondary));
        }
        ++m_recordsTaken;
        Reply(kMultiKzAck, line);
        return;
    case State::TelBroad:
        if (end) {
            Commit(panel);
            Reply(kDone, line);
            m_state = State::Idle;
            return;
        }
        // These records are taken as they come, without a sum check.
        store.Set(kTelBroadKeys, Key(r[0], r[1]), Hex(r));
        ++m_recordsTaken;
        Reply(kTelBroadAck, line);
        return;
    default:
        return;
    }
}

void BatchPanel::Pending::Set(const QString& section, const QString& key, const QString& value)
{
    entries.push_back({ section, key, value });
}

// Runs before the end record is acknowledged, so the store already holds the section when the
// server sees the reply.
void BatchPanel::Commit(SimPanel& panel)
{
    // Each section of the store is taken out, filled and put back once: a download of thousands of
    // records stays linear.
    QJsonObject root = panel.Store().Root();
    std::map<QString, QJsonObject> sections;
    for (const PendingEntry& e : m_pending.entries) {
        // The first entry of a section starts from what the store holds, so records under other
        // keys survive a download; a key sent twice keeps the later value.
        auto it = sections.find(e.section);
        if (it == sections.end())
            it = sections.emplace(e.section, root.value(e.section).toObject()).first;
        it->second.insert(e.key, e.value);
    }
    for (auto& [name, entries] : sections)
        root.insert(name, entries);
    panel.Store().SetRoot(root);
    m_pending.entries.clear();
}

void BatchPanel::StartUpload(SimPanel& panel, PanelLine& line)
{
    const DefinitionStore& store = panel.Store();
    // The header length selects the form of the upload: 190 carries points, operation records and
    // telBroad keys, 188 the same without those keys, and other lengths none of the three.
    const int form = Setting(panel, "headerForm", kHeader190);
    const bool carriesPoints = form == kHeader190 || form == kHeader188;
    const bool carriesOperations = carriesPoints;
    const bool carriesTelKeys = form == kHeader190;

    std::vector<uint8_t> primary, secondary, keys, keyIndex, formulas, run, alarm, operations, tel;
    std::size_t deviceCount = 0, pointCount = 0, highestLoop = 0;
    const QJsonObject devices = store.Root().value(kDevices).toObject();
    // Devices first, then the multi-line points (keys sort by loop).
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        const int loop = it.key().section(QLatin1Char('-'), 0, 0).toInt();
        const int address = it.key().section(QLatin1Char('-'), 1, 1).toInt();
        const bool point = loop >= kMultiKzLoopOffset;
        if (point && !carriesPoints)
            continue;
        // The address pair and the 28-byte record are appended in the same pass, so the n-th pair
        // in one section belongs to the n-th record in the other.
        primary.push_back(static_cast<uint8_t>(loop));
        primary.push_back(static_cast<uint8_t>(address));
        const std::vector<uint8_t> record = FromHex(it.value(), kSecondarySize);
        secondary.insert(secondary.end(), record.begin(), record.end());
        (point ? pointCount : deviceCount) += 1;
        if (!point)
            highestLoop = std::max<std::size_t>(highestLoop, static_cast<std::size_t>(loop));
    }
    const QJsonObject keyEntries = store.Root().value(kManualKeys).toObject();
    for (auto it = keyEntries.begin(); it != keyEntries.end(); ++it) {
        const std::vector<uint8_t> record = FromHex(it.value(), kKeySize);
        keys.insert(keys.end(), record.begin(), record.end());
        keyIndex.push_back(record[0]);
        keyIndex.push_back(record[1]);
    }
    const auto collect = [&](const QString& section, std::size_t size, std::vector<uint8_t>& out) {
        const QJsonObject entries = store.Root().value(section).toObject();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            const std::vector<uint8_t> record = FromHex(it.value(), size);
            out.insert(out.end(), record.begin(), record.end());
        }
        return static_cast<std::size_t>(entries.size());
    };
    const std::size_t formulaCount = collect(kFormulas, kUpFormulaSize, formulas);
    const std::size_t runCount = collect(kRunRecords, kEventSize, run);
    const std::size_t alarmCount = collect(kAlarmRecords, kEventSize, alarm);
    const std::size_t operationCount
        = carriesOperations ? collect(kOperationRecords, kEventSize, operations) : 0;
    std::size_t telGroups = 0;
    if (carriesTelKeys) {
        const std::size_t telCount = collect(kTelBroadKeys, kKeySize, tel);
        // Rounded up to whole groups of 90: 91 keys make 2 groups, sent as 1440 bytes with zeros
        // after the last key. A telGroups setting overrides the count, and the data is cut or
        // padded to match it.
        telGroups = static_cast<std::size_t>(Setting(
            panel, "telGroups", static_cast<int>((telCount + kTelKeysPerGroup - 1) / kTelKeysPerGroup)));
        tel.resize(telGroups * kTelKeysPerGroup * kKeySize, 0);
    }

    // Any other length is a fault a test switches on: the counts are laid out as in the long form and
    // the header is cut or padded to the length asked for.
    std::vector<uint8_t> header(
        std::max<std::size_t>(static_cast<std::size_t>(std::max(form, 0)), kHeaderLong), 0);
    // The header has at least 224 bytes until the final resize, so every offset written here is in
    // range whatever length was asked for.
    PutLittle(header, kHdrDevices, deviceCount);
    PutLittle(header, kHdrFormulas, formulaCount);
    PutLittle(header, kHdrKeys, keys.size() / kKeySize);
    if (form == kHeaderLong) {
        PutLittle(header, kHdrLongRun, runCount);
        // In the long form the alarm count stands high byte first, unlike the other counts: 300
        // gives 0x01 at 222 and 0x2C at 223.
        header[kHdrLongAlarmHigh] = static_cast<uint8_t>((alarmCount >> kByteBits) & kByteMask);
        header[kHdrLongAlarmLow] = static_cast<uint8_t>(alarmCount & kByteMask);
    } else {
        PutLittle(header, kHdrRun, runCount);
        PutLittle(header, kHdrAlarm, alarmCount);
    }
    if (carriesPoints) {
        PutLittle(header, kHdrMultiKz, pointCount);
        PutLittle(header, kHdrOperation, operationCount);
    }
    if (carriesTelKeys) {
        header[kHdrTelGroups] = static_cast<uint8_t>(telGroups);
        header[kHdrLoops] = static_cast<uint8_t>(Setting(panel, "loops", static_cast<int>(highestLoop)));
    }
    header.resize(static_cast<std::size_t>(std::max(form, 0)));

    // The order here is the order in which the blocks go out. The sections hold their own bytes,
    // so a later change to the store does not alter an upload already under way.
    m_sections.clear();
    m_sections.push_back({ keys, kBlock256, false });
    m_sections.push_back({ primary, kBlock256, false });
    m_sections.push_back({ formulas, kBlock256, false });
    if (panel.ProtocolCode() == kProtocolWithKeyIndex)
        m_sections.push_back({ keyIndex, kBlock256, false });
    m_sections.push_back({ secondary, kBlock1008, false });
    m_sections.push_back({ run, kBlock1024, false });
    m_sections.push_back({ alarm, kBlock1024, false });
    m_sections.push_back({ operations, kBlock1024, false });
    // Block size 0 sends the whole section in one piece. The section takes up a request even when
    // it is empty, so that request gets no data and the one after it closes the upload.
    m_sections.push_back({ tel, 0, true });
    m_section = 0;
    m_offset = 0;
    m_started = false;
    m_requests = 0;
    m_state = State::Uploading;
    line.Send(header, serial::Parity::None);
}

void BatchPanel::ServeBlock(PanelLine& line)
{
    ++m_requests;
    // From this request on nothing is answered, while the state stays Uploading and the place in
    // the sections does not move.
    if (m_stopUploadAt > 0 && m_requests >= m_stopUploadAt)
        return;
    // A section is left only at the request after its last block. With 600 bytes in blocks of 256,
    // three requests get 256, 256 and 88 bytes, and the fourth starts the next section that is not
    // skipped.
    if (!m_started || m_offset >= m_sections[m_section].bytes.size()) {
        std::size_t next = m_started ? m_section + 1 : 0;
        while (
            next < m_sections.size() && m_sections[next].bytes.empty() && !m_sections[next].alwaysRequested)
            ++next;
        if (next >= m_sections.size()) {
            m_state = State::Idle; // the closing request
            return;
        }
        m_section = next;
        m_offset = 0;
        m_started = true;
    }
    const UploadBlock& s = m_sections[m_section];
    const std::size_t remaining = s.bytes.size() - m_offset;
    const std::size_t n = s.block == 0 ? remaining : std::min(s.block, remaining);
    line.Send(std::span<const uint8_t>(s.bytes).subspan(m_offset, n), serial::Parity::None);
    m_offset += n;
}

// Of these codes only 193 gets the extra key index section in an upload.
bool IsBatchPanelCode(int protocolCode)
{
    constexpr int kCodes[] = { 191, 193, 196 };
    return std::find(std::begin(kCodes), std::end(kCodes), protocolCode) != std::end(kCodes);
}

std::unique_ptr<FamilyPanel> MakeBatchPanel(const timing::IClock* clock)
{
    return std::make_unique<BatchPanel>(clock);
}

} // namespace panelsim
