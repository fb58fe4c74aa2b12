/*
 * Plays the panel end of a line on which characters arrive one by one: a byte at Mark parity opens
 * a frame or stands alone as a poll or an acknowledgement. OnChar gathers a frame and checks its
 * sum; AnswerFrame applies the faults and the length check, then hands over to Download, Upload or
 * PollAnswer. Download writes hexadecimal text into the store and Upload reads it back under the
 * same section and key, so the two must change together. Reports wait in a queue; a short poll
 * sends the front one, and one that expects an acknowledgement leaves only when that comes.
 */
#include "SeqPanel.h"

#include "FrameChecks.h"
#include "SeqConstants.h"
#include "SeqFrameCodec.h"
#include "SimPanel.h"

#include <QJsonValue>
#include <QString>

namespace panelsim
{

using namespace qelcom::seq;

namespace
{

    const QString kDevices = QStringLiteral("devices");
    const QString kMultiKz = QStringLiteral("multiKz");
    const QString kManualKeys = QStringLiteral("manualKeys");
    const QString kStations = QStringLiteral("stations");
    const QString kZones = QStringLiteral("zones");
    const QString kTelBroadKeys = QStringLiteral("telBroadKeys");
    // Index 0 takes the odd formula kinds, index 1 the even ones.
    const QString kFormulas[] = { QStringLiteral("formulas0"), QStringLiteral("formulas1") };
    const QString kIsolated = QStringLiteral("isolated");
    const QString kDeviceStates = QStringLiteral("deviceStates");
    const QString kPanel = QStringLiteral("panel");

    // A refusal: a first byte that is neither the acknowledgement nor a frame from the panel.
    constexpr uint8_t kRefusalOffset = 0x60;
    constexpr uint8_t kDefaultLinkage = 1;
    constexpr uint8_t kDefaultBranch = 255;
    constexpr uint8_t kReportFiller = 0x00;
    // A control frame of exactly this length is a device-state frame. FrameSumOk and Download both
    // tell it from the other control frames by the length alone.
    constexpr std::size_t kDeviceStateLength = 11;
    constexpr int kMaxCount = 255;
    // Frame positions of the download frames.
    constexpr std::size_t kB4 = 4, kB5 = 5, kB6 = 6, kB7 = 7;
    // Compared with the code after the kind byte. The comparison includes the length, so only
    // exactly these ten bytes count as the empty formula.
    constexpr uint8_t kClearEquation[] = { 0, 0, 0, 0, kEqRelation, 0, 0, 0, 0, 0 };

    // The least length of each request the panel reads positions of (the lengths of the command table).
    std::size_t MinLength(uint8_t command, int protocol)
    {
        // The lowest result is 6, which leaves Payload at least one byte: 6 less the four in front
        // and the sum. The default of 7 covers requests of which bytes 4 and 5 are read.
        switch (command) {
        case kCmdControl:
            return 10;
        case kCmdControllerState:
            return 6;
        case kCmdTitle:
            return 37;
        case kCmdDownDevice:
            return protocol == kCode20 ? 26 : 44;
        case kCmdDownFormula:
            return 6;
        case kCmdDownZone:
            return 16;
        case kCmdDownManualKey:
            return 9;
        case kCmdDownStation:
            return 14;
        case kCmdDownMultiKz:
            return 26;
        case kCmdDownTelBroad:
            return 11;
        case kCmdUpManualKey:
        case kCmdUpStation:
        case kCmdUpTelBroad:
            return 6;
        default:
            return 7;
        }
    }

    QString Hex(std::span<const uint8_t> bytes)
    {
        return QString::fromStdString(HexText(bytes));
    }

    // Takes the text two digits at a time, so "0A1F" gives two bytes. A value that is not text
    // gives no bytes, and an odd last digit is dropped.
    std::vector<uint8_t> Bytes(const QJsonValue& value)
    {
        const std::string hex = value.toString().toStdString();
        std::vector<uint8_t> out;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            out.push_back(qelcom::HexPairToByte(std::string_view(hex).substr(i, 2)));
        return out;
    }

    QString Key(int value)
    {
        return QString::number(value);
    }

    // Needs at least five bytes, or the range would run backwards; AnswerFrame checks MinLength
    // before the frame gets here. A frame of 9 bytes gives bytes 4 to 7.
    std::vector<uint8_t> Payload(std::span<const uint8_t> frame)
    {
        // Bytes 4 up to the one before the sum.
        return std::vector<uint8_t>(frame.begin() + kPayloadAt, frame.end() - 1);
    }

    std::vector<uint8_t> BlankText()
    {
        const auto text = EncodePanelText("");
        return std::vector<uint8_t>(text.begin(), text.end());
    }

    void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes)
    {
        to.insert(to.end(), bytes.begin(), bytes.end());
    }

    int Increment(SimPanel& panel, const QString& key)
    {
        // A count not yet stored reads as 0, so the first call stores 1.
        const int count = panel.Store().Get(kPanel, key).toInt() + 1;
        panel.Store().Set(kPanel, key, count);
        return count;
    }

    // The stored answer of a section entry, or the empty one.
    std::vector<uint8_t> Stored(
        SimPanel& panel, const QString& section, const QString& key, std::vector<uint8_t> empty)
    {
        // Only a text value counts as an entry. For a missing one the caller's `empty` goes out,
        // so an upload of an undefined slot still gets a data frame and not a refusal.
        const QJsonValue value = panel.Store().Get(section, key);
        return value.isString() ? Bytes(value) : empty;
    }

} // namespace

std::unique_ptr<FamilyPanel> MakeSequencedPanel()
{
    return std::make_unique<SeqPanel>();
}

void SeqPanel::QueueEvent(uint8_t code, const std::array<uint8_t, 4>& device)
{
    // The record carries a sum of its own over these six bytes, added before the frame around it
    // is built. The frame's own sum comes on top of it.
    std::vector<uint8_t> body { kCmdControl, code, device[0], device[1], device[2], device[3] };
    body.push_back(PlainSum(body));
    QueueReport(std::move(body), true);
}

void SeqPanel::QueueReport(std::vector<uint8_t> body, bool expectAck)
{
    m_reports.push_back({ std::move(body), expectAck, 0 });
}

// Reports and long poll answers draw from this one counter. Keeping 0 out also leaves it free to
// mark a report that has not been sent yet; after 255 comes 1.
uint8_t SeqPanel::NextEventSequence()
{
    // 1 ... 255: the server takes a record with its last sequence as a repetition, and starts at 0.
    if (++m_eventSequence == 0)
        m_eventSequence = 1;
    return m_eventSequence;
}

// Drops the front report only if it is in flight, so an acknowledgement that comes before a report
// is sent loses nothing. Clearing the flag keeps a second acknowledgement from removing the next
// report, which has not gone out.
void SeqPanel::OnAcknowledged()
{
    if (m_reportInFlight && !m_reports.empty())
        m_reports.pop_front();
    m_reportInFlight = false;
}

void SeqPanel::OnChar(const serial::SimChar& c, SimPanel& panel, PanelLine& line)
{
    const uint8_t id = panel.Address();
    const uint8_t b = c.data;
    std::optional<Answer> answer;
    // A Mark byte drops a frame still being collected, so after a lost character the panel picks
    // up again at the next address byte.
    if (c.parity() == serial::Parity::Mark) {
        if (m_ackCandidate)
            OnAcknowledged(); // the byte before stood alone: it was the acknowledgement
        m_ackCandidate = false;
        m_collecting = false;
        m_frame.clear();
        // The acknowledgement byte may have the same value as one of these addresses. It then
        // starts a frame for now, and the next character decides: Space means it was a frame, Mark
        // that it stood alone.
        const bool frameStart = b == id || b == UploadAddress(id) || b == LongPollAddress(id);
        if (b == ShortPollByte(id)) {
            answer = AnswerFrame(std::span<const uint8_t>(&b, 1), panel);
        } else if (b == AckByte(id) && !frameStart) {
            OnAcknowledged();
        } else if (frameStart) {
            m_collecting = true;
            m_ackCandidate = b == AckByte(id);
            m_frame.push_back(b);
        }
    } else if (m_collecting) {
        // A Space byte follows, so the first byte was a frame's address and must not release a
        // report.
        m_ackCandidate = false;
        m_frame.push_back(b);
        // The length byte counts the whole frame, itself included. The first test keeps it from
        // being read before it has arrived.
        if (m_frame.size() > kLengthAt && m_frame.size() >= m_frame[kLengthAt]) {
            m_collecting = false;
            // A length below the overhead ends the frame as soon as the length byte is in. It is
            // dropped here without an answer, before FrameSumOk would look for a sum in it; a
            // wrong sum is likewise met with silence.
            if (m_frame[kLengthAt] >= kFrameOverhead && FrameSumOk(m_frame))
                answer = AnswerFrame(m_frame, panel);
            m_frame.clear();
        }
    }
    if (!answer)
        return;
    // A fault may change the bytes, using sumIndex to find the sum, or hold the reply back; on
    // false nothing goes onto the line.
    if (!panel.Faults().ShapeReply(answer->bytes, answer->sumIndex))
        return;
    line.Send(answer->bytes, serial::Parity::Space);
}

bool SeqPanel::FrameSumOk(std::span<const uint8_t> frame) const
{
    // Expects a frame that is not empty, otherwise this would wrap around.
    const std::size_t last = frame.size() - 1;
    // Such a frame has two sums: byte 9 covers the bytes from the command to byte 8, byte 10 the
    // whole frame. Both must be right.
    if (frame.size() == kDeviceStateLength && frame[kCommandAt] == kCmdControl) {
        // The device-state frame: byte 10 sums bytes 0-8 and adds byte 9.
        const uint8_t inner = qelcom::FrameSum(frame, kCommandAt, last - 2);
        const uint8_t outer = Low8(qelcom::FrameSum(frame, 0, last - 2) + frame[last - 1]);
        return frame[last - 1] == inner && frame[last] == outer;
    }
    return frame[last] == qelcom::FrameSum(frame, 0, last - 1);
}

std::optional<SeqPanel::Answer> SeqPanel::AnswerFrame(std::span<const uint8_t> frame, SimPanel& panel)
{
    const uint8_t id = panel.Address();
    if (frame.empty())
        return std::nullopt;
    // Faults come before everything else, so they also act on polls and on requests that are too
    // short. Busy is asked only when Refusal did not apply.
    if (panel.Faults().Take(Fault::Refusal) || panel.Faults().Take(Fault::Busy))
        return Answer { { Low8(id + kRefusalOffset) }, std::nullopt };
    if (frame.size() == 1)
        return frame[0] == ShortPollByte(id) ? std::optional(PollAnswer(panel, std::nullopt)) : std::nullopt;
    // From here on the handlers read fixed positions without checking again. A request that is too
    // short is refused, not ignored.
    if (frame.size() < MinLength(frame[kCommandAt], panel.ProtocolCode()))
        return Answer { { Low8(id + kRefusalOffset) }, std::nullopt };
    // Byte 5 is the number of the isolated-device record wanted; passing it makes PollAnswer read
    // the list instead of the report queue.
    if (frame[0] == LongPollAddress(id) && frame[kCommandAt] == kCmdLongPoll)
        return PollAnswer(panel, frame[kB5]);
    if (frame[0] == UploadAddress(id))
        return Upload(frame, panel);
    if (frame[0] == id)
        return Download(frame, panel);
    return std::nullopt;
}

std::optional<SeqPanel::Answer> SeqPanel::Download(std::span<const uint8_t> frame, SimPanel& panel)
{
    DefinitionStore& store = panel.Store();
    const int protocol = panel.ProtocolCode();
    const std::size_t n = frame.size();
    const std::vector<uint8_t> payload = Payload(frame);
    bool accepted = true;
    switch (frame[kCommandAt]) {
    case kCmdControl:
        // The length must be tested before byte 4 is taken as a control code, because here byte 4
        // is the device's state. Bytes 5 to 8 identify the device.
        if (n == kDeviceStateLength) {
            const uint8_t device[] = { frame[kB5], frame[kB6], frame[kB7], frame[8] };
            store.Set(kDeviceStates, Hex(device), frame[kB4]);
        } else if (frame[kB4] == kControlReset) {
            Increment(panel, QStringLiteral("resets"));
        } else if (frame[kB4] == kControlMute20 || frame[kB4] == kControlMute25) {
            Increment(panel, QStringLiteral("mutes"));
        } else if (frame[kB4] == kControlClock) {
            // The first payload byte is the control code itself, so only the bytes after it are
            // kept.
            store.Set(kPanel, QStringLiteral("clock"), Hex(std::span(payload).subspan(1)));
        } else {
            accepted = false;
        }
        break;
    case kCmdControllerState:
        store.Set(kPanel, QStringLiteral("flags"), frame[kB4]);
        break;
    case kCmdTitle:
        store.Set(kPanel, QStringLiteral("title"), Hex(payload));
        break;
    case kCmdDownDevice:
        // Protocol 20 sends loop then address in bytes 4 and 5; the other layout has the address
        // in byte 5 and the loop in byte 6. Both end up as "loop-address": loop 2, address 17
        // gives "2-17", which is the key Upload builds.
        if (protocol == kCode20)
            store.Set(kDevices, Key(frame[kB4]) + '-' + Key(frame[kB5]), Hex(payload));
        else
            store.Set(kDevices, Key(frame[kB6]) + '-' + Key(frame[kB5]), Hex(payload));
        break;
    case kCmdDownFormula: {
        const std::span<const uint8_t> code = std::span(payload).subspan(1);
        const uint8_t kind = payload[0];
        // Kinds 1 and 2 carry download type 0, the first formula of a download: the panel starts its
        // formula lists anew (both kinds). Kinds 3 and 4 add a formula after the last one of its kind.
        if (kind == 1 || kind == 2) {
            store.ClearSection(kFormulas[0]);
            store.ClearSection(kFormulas[1]);
        }
        // The empty formula (of the clearing) only clears.
        const bool empty
            = std::equal(code.begin(), code.end(), std::begin(kClearEquation), std::end(kClearEquation));
        // The empty code is left out only with kinds 1 and 2; with another kind it is stored like
        // a formula.
        if (!((kind == 1 || kind == 2) && empty)) {
            const QString& section = kFormulas[(kind % 2 == 0) ? 1 : 0];
            // Entries are only appended or cleared together, so count + 1 is a free key. Kinds 1,
            // 3, 4, 3 in turn give "1" and "2" in the first list, "1" in the second, then "3" in
            // the first. The kind byte is stored too.
            store.Set(section, Key(store.Count(section) + 1), Hex(payload));
        }
        break;
    }
    case kCmdDownZone:
        if (frame[kB4] == kZoneDownKind) {
            // The entry is the zone number followed by the bytes from position 7 on; bytes 4 and 5
            // are left out, to match the layout of an upload answer.
            std::vector<uint8_t> entry { frame[kB6] };
            entry.insert(entry.end(), payload.begin() + 3, payload.end());
            store.Set(kZones, Key(frame[kB6]), Hex(entry));
        } else {
            store.ClearSection(kZones); // the clear frame of the second kind
        }
        break;
    case kCmdDownManualKey:
        store.Set(kManualKeys, Key(frame[kB4]), Hex(payload));
        break;
    case kCmdDownStation:
        store.Set(kStations, Key(frame[kB4]), Hex(payload));
        break;
    case kCmdDownMultiKz:
        store.Set(kMultiKz, Key(frame[kB4]), Hex(payload));
        break;
    case kCmdDownTelBroad:
        store.Set(kTelBroadKeys, Key(frame[kB4]), Hex(payload));
        break;
    default:
        accepted = false;
        break;
    }
    const uint8_t id = panel.Address();
    if (!accepted)
        return Answer { { Low8(id + kRefusalOffset) }, std::nullopt };
    // The plain acknowledgement is a single byte without a sum, so the bad-checksum fault needs a
    // framed reply to act on. The frame repeats the sequence of the request.
    if (m_answerWithFrame || panel.Faults().Armed(Fault::BadChecksum)) {
        const uint8_t body[] = { kReportFiller };
        std::vector<uint8_t> reply = BuildReplyFrame(id, frame[kSequenceAt], body);
        return Answer { reply, reply.size() - 1 };
    }
    return Answer { { AckByte(id) }, std::nullopt };
}

std::optional<SeqPanel::Answer> SeqPanel::Upload(std::span<const uint8_t> frame, SimPanel& panel)
{
    DefinitionStore& store = panel.Store();
    const int protocol = panel.ProtocolCode();
    const uint8_t id = panel.Address();
    std::vector<uint8_t> data;
    switch (frame[kCommandAt]) {
    case kCmdSystemData: {
        const QJsonObject devices = store.Root().value(kDevices).toObject();
        std::vector<QString> loops;
        for (auto it = devices.begin(); it != devices.end(); ++it) {
            // The part of the key before the dash is the loop. Each loop is counted once, so
            // "1-3", "1-4" and "2-1" make two loops.
            const QString loop = it.key().section('-', 0, 0);
            if (std::find(loops.begin(), loops.end(), loop) == loops.end())
                loops.push_back(loop);
        }
        int repeaters = 0;
        int nodes = 0;
        const QJsonObject stations = store.Root().value(kStations).toObject();
        for (auto it = stations.begin(); it != stations.end(); ++it) {
            const int a = it.key().toInt();
            // The boundary differs: a station at the offset itself is a node under protocol 20 but
            // a repeater otherwise.
            const bool node = protocol == kCode20 ? a >= kNodeOffset20 : a > kNodeOffset25;
            (node ? nodes : repeaters) += 1;
        }
        // Each total has one byte. 300 devices are reported as 255; a plain cast would give 44.
        const auto capped
            = [](qsizetype v) { return static_cast<uint8_t>(std::min<qsizetype>(v, kMaxCount)); };
        // These three come from the store only when they are numbers; otherwise the protocol code
        // or the default stands in.
        const QJsonValue machine = store.Get(kPanel, QStringLiteral("machineType"));
        const QJsonValue linkage = store.Get(kPanel, QStringLiteral("linkageFlag"));
        const QJsonValue branch = store.Get(kPanel, QStringLiteral("branch"));
        data = { Low8(machine.isDouble() ? machine.toInt() : protocol),
            Low8(linkage.isDouble() ? linkage.toInt() : kDefaultLinkage), capped(loops.size()),
            capped(devices.size()), capped(repeaters), capped(nodes), capped(store.Count(kFormulas[0])),
            Low8(branch.isDouble() ? branch.toInt() : kDefaultBranch) };
        break;
    }
    case kCmdUpDevice: {
        const uint8_t loop = frame[kB4];
        const uint8_t address = frame[kB5];
        std::vector<uint8_t> empty;
        // The empty slots repeat the byte order of the download frames, so the server reads loop
        // and address at the usual places whether or not the device was defined.
        if (protocol == kCode20) {
            empty = { loop, address, 0, 0, 0, 0, 0 };
            Append(empty, BlankText());
        } else {
            empty = { kDevice25Marker, address, loop, 0, 0 };
            empty.resize(empty.size() + kDevice25DescriptionBytes, ' ');
        }
        data = Stored(panel, kDevices, Key(loop) + '-' + Key(address), empty);
        break;
    }
    case kCmdUpFormula: {
        const QString& section = kFormulas[frame[kB4] == kUpFormulaNormal ? 0 : 1];
        data = Stored(panel, section, Key(frame[kB5]), { kEqEmptySlot });
        break;
    }
    case kCmdUpZone: {
        std::vector<uint8_t> empty { frame[kB5] };
        empty.resize(1 + kShortTextBytes, ' ');
        data = Stored(panel, kZones, Key(frame[kB5]), empty);
        break;
    }
    case kCmdUpManualKey:
        data = Stored(panel, kManualKeys, Key(frame[kB4]), { frame[kB4], 0, 0, 0 });
        break;
    case kCmdUpStation: {
        const uint8_t a = frame[kB4];
        std::vector<uint8_t> empty { a };
        if (protocol == kCode20) {
            const bool node = a >= kNodeOffset20;
            Append(empty, { 0, 0, 0, node ? kNodeMark20 : kRepeaterMark20, 0 });
            Append(empty, BlankText());
            // Under protocol 20 a node's answer is one byte longer than a repeater's.
            if (node)
                empty.push_back(0);
        } else {
            empty.resize(1 + kShortTextBytes, ' ');
        }
        data = Stored(panel, kStations, Key(a), empty);
        break;
    }
    case kCmdUpMultiKz: {
        std::vector<uint8_t> empty { frame[kB4], 0, 0, 0, 0, 0 };
        Append(empty, BlankText());
        empty.push_back(0);
        data = Stored(panel, kMultiKz, Key(frame[kB4]), empty);
        break;
    }
    case kCmdUpTelBroad:
        data = Stored(panel, kTelBroadKeys, Key(frame[kB4]), { frame[kB4], 0, 0, 0, 0, 0 });
        break;
    default:
        return Answer { { Low8(id + kRefusalOffset) }, std::nullopt };
    }
    // The reply comes from the data address and repeats the request's sequence, unlike poll
    // answers, which carry the panel's own.
    std::vector<uint8_t> reply = BuildReplyFrame(DataAddress(id), frame[kSequenceAt], data);
    return Answer { reply, reply.size() - 1 };
}

SeqPanel::Answer SeqPanel::PollAnswer(SimPanel& panel, std::optional<int> isolatedRecord)
{
    const uint8_t id = panel.Address();
    if (isolatedRecord) {
        // The long poll reads the isolated-device list, record by record, and ends it with 0xFF.
        const QJsonValue entry = panel.Store().Get(kIsolated, Key(*isolatedRecord));
        std::vector<uint8_t> device = entry.isString() ? Bytes(entry) : std::vector<uint8_t>(kDeviceBytes, 0);
        // Forces exactly kDeviceBytes bytes, so the record keeps its length when the stored text
        // is shorter or longer.
        device.resize(kDeviceBytes, 0);
        std::vector<uint8_t> body { kCmdControl, entry.isString() ? kRecordIsolated : kRecordListEnd };
        Append(body, device);
        body.push_back(PlainSum(body));
        std::vector<uint8_t> reply = BuildReplyFrame(id, NextEventSequence(), body);
        return { reply, reply.size() - 1 };
    }
    if (m_reports.empty())
        return { { AckByte(id) }, std::nullopt }; // nothing to report
    Report& report = m_reports.front();
    // The number is given once and kept, so a report sent again goes out with its first sequence
    // and the server can tell the repetition.
    if (report.sequence == 0)
        report.sequence = NextEventSequence();
    // Must be built before the pop below, since `report` refers to the element in the queue.
    std::vector<uint8_t> reply = BuildReplyFrame(id, report.sequence, report.body);
    // A report that expects an acknowledgement stays at the front and is sent again on each short
    // poll until it comes; one that does not is gone once sent.
    if (report.expectAck) {
        m_reportInFlight = true;
    } else {
        m_reports.pop_front();
        m_reportInFlight = false;
    }
    return { reply, reply.size() - 1 };
}

} // namespace panelsim
