/*
 * Plays the panel's end of an addressed serial exchange, one character at a time. Bytes at Mark
 * parity carry address, command, confirmation and request parameters; bytes at Space carry
 * download frames and poll acknowledgements. A download command is echoed, confirmed, collected
 * until its frame is complete, checked, written to the definition store and acknowledged, while a
 * request is answered from the same store without an echo. An event poll offers the oldest queued
 * event and removes it once acknowledged. The state, the command and the collected bytes are
 * shared by these paths, and a new command or a long pause resets them.
 */
#include "HandshakePanel.h"

#include "DefinitionStore.h"
#include "FrameChecks.h"
#include "HsCodec.h"
#include "HsFrames.h"
#include "HsWire.h"
#include "SimPanel.h"

#include <QByteArray>
#include <QJsonObject>

#include <algorithm>

namespace panelsim
{

using namespace qelcom::hs;

namespace
{

    // Section names in the definition store. Formulas have no constant here, as their section name
    // is built from the kind byte, such as "formulas1".
    constexpr const char* kDevices = "devices";
    constexpr const char* kManualKeys = "manualKeys";
    constexpr const char* kMultiKz = "multiKz";
    constexpr const char* kTelBroad = "telBroad";
    constexpr const char* kZones = "zones";
    constexpr const char* kTitle = "title";
    constexpr const char* kGlyphs = "glyphs";
    constexpr const char* kDeviceStates = "deviceStates";
    constexpr const char* kController = "controller";
    constexpr const char* kCommands = "commands";
    constexpr const char* kSystem = "system";
    constexpr const char* kCurrents = "currents";
    constexpr const char* kEvents = "events";
    constexpr const char* kIsolated = "isolated";

    constexpr std::size_t kMaxFrame = 512; // a runaway frame is taken as complete
    constexpr std::size_t kRequestParams = 2;
    constexpr std::size_t kFormulaTrailer = 3; // 0xF3, sum, end byte
    constexpr std::size_t kGlyphAt = 4;
    constexpr std::size_t kZoneTextAt = 10;
    constexpr uint8_t kIsolatedTag = 0x58;
    constexpr int kHundred = 100;
    constexpr int kByteShift = 256;
    constexpr uint8_t kWrongEchoFlip = 0xFF;
    // The device bytes of an empty slot.
    constexpr uint8_t kEmptyDeviceByte = 0xFF;

    // Two lowercase digits per byte. Store keys are built with this too, so writing and looking up
    // must both go through it to match.
    QString Hex(std::span<const uint8_t> bytes)
    {
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
                .toHex());
    }

    // A value that is absent or not a string gives an empty vector, so callers can test the size
    // instead of testing for presence.
    std::vector<uint8_t> FromHex(const QJsonValue& value)
    {
        const QByteArray bytes = QByteArray::fromHex(value.toString().toLatin1());
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // The bytes 0x01 and 0x23 give "01-23"; they stay hexadecimal, with no BCD conversion.
    QString PairKey(uint8_t a, uint8_t b)
    {
        return Hex(std::array<uint8_t, 2> { a, b }).insert(2, QLatin1Char('-'));
    }

    // The zero padding makes the text order of the keys their numeric order, which the event queue
    // relies on: 7 at width 4 gives "0007". A number wider than the width is not cut.
    QString NumberKey(int n, int width)
    {
        return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
    }

    // A counter not yet in the store reads as 0, so the first call stores 1.
    void Count(DefinitionStore& store, const char* name)
    {
        store.Set(kCommands, name, store.Get(kCommands, name).toInt() + 1);
    }

    // Commands answered with an echo of the address, after which the panel waits for the
    // confirmation. A command belongs either here or in IsRequestCommand; OnCommand takes a byte
    // found in neither as an address.
    bool IsHandshakeCommand(uint8_t c)
    {
        switch (c) {
        case kCmdEventPoll:
        case kCmdStateFrames:
        case kCmdMute:
        case kCmdReset:
        case kCmdGlyph:
        case kCmdClock:
        case kCmdFormula:
        case kCmdTitle:
        case kCmdDevice:
        case kCmdManualKey:
        case kCmdMultiKz:
        case kCmdTelBroad:
            return true;
        default:
            return false;
        }
    }

    // Commands followed at once by two parameter bytes at Mark, with no echo or confirmation
    // between.
    bool IsRequestCommand(uint8_t c)
    {
        switch (c) {
        case kReqDevice:
        case kReqFormulaNormal:
        case kReqFormulaGas:
        case kReqIsolated:
        case kReqSystemData:
        case kReqManualKey:
        case kReqMultiKz:
        case kReqTelBroad:
        case kReqCurrent:
            return true;
        default:
            return false;
        }
    }

    // A reply with its sum over 1..n-3 and the end byte; `body` holds positions 0..n-3.
    std::vector<uint8_t> Sealed(std::vector<uint8_t> body)
    {
        body.push_back(0);
        body.push_back(0);
        // The last body position, after the two added bytes: a body of 5 becomes 7, so the sum
        // covers 1 to 4 and goes to 5, the end byte to 6. The body must hold at least one byte, or
        // this index wraps.
        const std::size_t last = body.size() - 3;
        body[last + 1] = qelcom::FrameSum(body, 1, last);
        body[last + 2] = qelcom::kTerminator;
        return body;
    }

    // Unlike a sealed reply, the sum here leaves out both header bytes. Five fields give 9 bytes:
    // header at 0 and 1, fields at 2 to 6, sum at 7, end byte at 8.
    std::vector<uint8_t> EventRecord(uint8_t h0, uint8_t h1, std::span<const uint8_t> fields)
    {
        std::vector<uint8_t> record(fields.size() + 4, 0);
        record[0] = h0;
        record[1] = h1;
        std::copy(fields.begin(), fields.end(), record.begin() + 2);
        const std::size_t last = record.size() - 3;
        record[last + 1] = qelcom::FrameSum(record, 2, last);
        record[last + 2] = qelcom::kTerminator;
        return record;
    }

    // Tells by length alone whether a record has a sum: five fields make 9 bytes and seven make
    // 11, both with the sum next to last. The shorter status, notice and idle records have none,
    // so a new record kind with a sum needs its length added.
    std::optional<std::size_t> RecordSumIndex(const std::vector<uint8_t>& record)
    {
        if (record.size() == 9 || record.size() == 11)
            return record.size() - 2;
        return std::nullopt;
    }

    // Where a device record holds the loop, panel and number of the hand key that starts it: after the
    // description, whose width depends on the frame form. Positions count in the stored bytes, which
    // start at the frame's loop byte.
    constexpr std::size_t kStoredDeviceBytesAt = 2;
    // A key frame carries four device bytes, but just the first three are compared, so devices
    // that differ only in the fourth count as holding the same code.
    constexpr std::size_t kStoredCodeBytes = 3;
    constexpr std::size_t kShortTraysAt = 22;
    constexpr std::size_t kLongTraysAt = 40;
    constexpr int kKeysPerGroup = 64;
    constexpr int kKeyByteWrap = 256;

    // The panel keeps one binding per hand key: a key taken names one device that holds its code, and
    // that device's record names the key back (loop byte, panel and number in BCD, as a device download
    // carries them); a device whose record named the key and is not that device names no key any more.
    // Of several devices holding the code (one code on two loops), the key takes the one that already
    // names it, else the first that names no key, else the first; the others keep the keys they name.
    // So a device read after a key download reports the key the panel starts with it.
    void TakeKeyIntoDevices(DefinitionStore& store, bool longFrames, uint8_t loopByte, uint8_t keyByte,
        std::span<const uint8_t> deviceBytes)
    {
        // Key byte 0 stands for key 256. Keys are split into groups of 64 counted from 1: key 65
        // gives panel 2, number 1, and key 256 gives panel 4, number 64.
        const int keyValue = keyByte == 0 ? kKeyByteWrap : keyByte;
        const std::array<uint8_t, 3> trays { longFrames && loopByte == kLoopZeroLong ? uint8_t { 0 } : loopByte,
            Bcd(static_cast<uint8_t>((keyValue - 1) / kKeysPerGroup + 1)),
            Bcd(static_cast<uint8_t>((keyValue - 1) % kKeysPerGroup + 1)) };
        // Panel and number are counted from 1, so a real key can't be mistaken for these three
        // zeros.
        constexpr std::array<uint8_t, 3> kNoKey {};
        const std::size_t traysAt = longFrames ? kLongTraysAt : kShortTraysAt;
        const std::span<const uint8_t> code = deviceBytes.first(kStoredCodeBytes);
        // A key downloaded with a zero code takes no device; the second loop then just clears it
        // from the records that named it.
        const bool namesNone = std::all_of(code.begin(), code.end(), [](uint8_t b) { return b == 0; });
        // This is a value of its own, so the Set calls in the second loop don't disturb the
        // iteration.
        const QJsonObject devices = store.Root().value(kDevices).toObject();
        const auto holds = [&](const std::vector<uint8_t>& record, const std::array<uint8_t, 3>& key) {
            return std::equal(key.begin(), key.end(), record.begin() + traysAt);
        };
        // The device the key takes: none for a key that names no device.
        QString taken;
        int rank = 0;
        for (auto it = devices.begin(); it != devices.end() && !namesNone; ++it) {
            const std::vector<uint8_t> record = FromHex(it.value());
            if (record.size() < traysAt + trays.size()
                || !std::equal(code.begin(), code.end(), record.begin() + kStoredDeviceBytesAt))
                continue;
            // 3 for a device that already names this key, 2 for one that names no key, 1 for one
            // that names another key. The strict comparison below keeps the first device of equal
            // rank in key order.
            const int r = holds(record, trays) ? 3 : holds(record, kNoKey) ? 2 : 1;
            if (r > rank) {
                rank = r;
                taken = it.key();
            }
        }
        for (auto it = devices.begin(); it != devices.end(); ++it) {
            std::vector<uint8_t> record = FromHex(it.value());
            if (record.size() < traysAt + trays.size())
                continue;
            const bool named = it.key() == taken;
            // Skips records that are already right: the taken device naming the key, or another
            // device not naming it. What remains is the taken device, which gets the key, and a
            // former holder, which gets zeros.
            if (named == holds(record, trays))
                continue;
            const std::array<uint8_t, 3> now = named ? trays : kNoKey;
            std::copy(now.begin(), now.end(), record.begin() + traysAt);
            store.Set(kDevices, it.key(), Hex(record));
        }
    }

} // namespace

// --- Records for tests and state files ------------------------------------------------------------

std::vector<uint8_t> HandshakePanel::FaultRecord(std::array<uint8_t, 4> device, uint8_t code)
{
    // Five fields make this a 9-byte record with a sum, as RecordSumIndex expects.
    const uint8_t fields[] = { device[0], device[1], device[2], device[3], code };
    return EventRecord(0x0E, 0xEE, fields);
}

std::vector<uint8_t> HandshakePanel::AlarmRecord(std::array<uint8_t, 4> device, uint8_t code)
{
    const uint8_t fields[] = { device[0], device[1], device[2], device[3], code };
    return EventRecord(0x0D, 0xDD, fields);
}

std::vector<uint8_t> HandshakePanel::AnalogueRecord(std::array<uint8_t, 4> device, uint16_t value)
{
    // A zero byte precedes the value, which goes high byte first: 0x0123 is sent as 00 01 23. The
    // seven fields make an 11-byte record.
    const uint8_t fields[] = { device[0], device[1], device[2], device[3], 0,
        static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF) };
    return EventRecord(0x09, 0x99, fields);
}

std::vector<uint8_t> HandshakePanel::StatusRecord(uint8_t status)
{
    // Built without EventRecord, as this record carries neither sum nor end byte.
    return { 0xCB, 0xCB, status, 0, 0 };
}
std::vector<uint8_t> HandshakePanel::ResetNotice()
{
    return { 0x0A, 0xAA, 0 };
}
std::vector<uint8_t> HandshakePanel::MuteNotice()
{
    return { 0x0A, 0xAB, 0 };
}

void HandshakePanel::QueueEvent(DefinitionStore& store, const std::vector<uint8_t>& record)
{
    const QJsonObject events = store.Root().value(kEvents).toObject();
    int next = 1;
    // Numbers on from the highest key and not from the count, because acknowledged events leave at
    // the front. With 000002 and 000003 left, the count would give 000003 again and overwrite a
    // waiting event.
    if (!events.isEmpty())
        next = (events.end() - 1).key().toInt() + 1;
    store.Set(kEvents, NumberKey(next, 6), Hex(record));
}

// Entries are numbered from 1 without gaps, because a request for a number not held gets no answer
// and so marks the end of the list.
void HandshakePanel::AddIsolated(DefinitionStore& store, std::array<uint8_t, 4> device)
{
    store.Set(kIsolated, NumberKey(store.Count(kIsolated) + 1, 4), Hex(device));
}

std::optional<std::array<uint8_t, 32>> HandshakePanel::GlyphCell(
    const DefinitionStore& store, int zone, int position)
{
    const QJsonValue value = store.Get(kGlyphs, QStringLiteral("%1-%2").arg(zone).arg(position));
    const std::vector<uint8_t> frameOrder = FromHex(value);
    if (frameOrder.size() != kGlyphBytes)
        return std::nullopt;
    std::array<uint8_t, 32> cell {};
    constexpr std::size_t kHalf = kGlyphBytes / 2;
    // The frame holds one half of the cell after the other, while the result alternates them: the
    // first byte of the second half lands at index 1, right after the first byte of the first
    // half.
    for (std::size_t i = 0; i < kHalf; ++i) {
        cell[i * 2] = frameOrder[i];
        cell[i * 2 + 1] = frameOrder[kHalf + i];
    }
    return cell;
}

std::optional<std::vector<uint8_t>> HandshakePanel::Formula(const DefinitionStore& store, int kind, int index)
{
    const QJsonValue value = store.Get(QStringLiteral("formulas%1").arg(kind), NumberKey(index, 4));
    // An absent entry is told apart from an entry that holds no bytes; for a request the absent
    // one means silence.
    if (value.isUndefined())
        return std::nullopt;
    return FromHex(value);
}

HandshakePanel::HandshakePanel(const timing::IClock* clock)
    : m_clock(clock ? *clock : timing::SystemClock())
{
}

bool HandshakePanel::Serves(int protocolCode)
{
    return qelcom::IsHandshakeCode(protocolCode);
}

// --- The line ---------------------------------------------------------------------------------------

void HandshakePanel::OnChar(const serial::SimChar& c, SimPanel& panel, PanelLine& line)
{
    const uint32_t now = m_clock.TickCount();
    // The gap is measured between neighbouring characters, and the check comes before this one is
    // handled, so after a pause it is read as the start of something new. The very first character
    // has no gap.
    if (m_lastTick && timing::TicksSince(*m_lastTick, now) >= kPauseMs)
        Resynchronise();
    m_lastTick = now;
    if (c.parity() == serial::Parity::Mark)
        OnMark(c.data, panel, line);
    else
        OnSpace(c.data, panel, line);
}

// Drops a half-received frame or an abandoned exchange, so that its bytes don't mix with the next
// one.
void HandshakePanel::Resynchronise()
{
    // The event record stays on offer until the server acknowledges it or starts another exchange.
    if (m_state == State::PollAck)
        return;
    m_state = State::Idle;
    m_bytes.clear();
}

// Returns when the byte belongs to the exchange under way. In every other case it becomes a new
// address, which also cuts off an unfinished frame or a poll left without acknowledgement; an
// event on offer then stays in the queue for the next poll.
void HandshakePanel::OnMark(uint8_t byte, SimPanel& panel, PanelLine& line)
{
    switch (m_state) {
    case State::Address:
        OnCommand(byte, panel, line);
        return;
    case State::Confirm:
        if (byte == kHandshakeConfirm) {
            AfterHandshake(panel, line);
            return;
        }
        break;
    case State::Request:
        // Request parameters come at Mark like the command, so they must be collected here before
        // a byte can count as an address.
        m_bytes.push_back(byte);
        if (m_bytes.size() == kRequestParams) {
            m_state = State::Idle;
            Answer(panel, line);
        }
        return;
    case State::Idle:
    case State::Frame:
    case State::PollAck:
        break;
    }
    // A byte at Mark starts a new exchange with its address byte.
    m_address = byte;
    m_state = State::Address;
}

void HandshakePanel::OnCommand(uint8_t command, SimPanel& panel, PanelLine& line)
{
    // Shifting by one byte finds the exchange again: for panel 5, the bytes 9, 5 and a command
    // first pair 9 with 5, then take 5 as the address and serve the command.
    if (m_address != panel.Address()) {
        // Not an exchange with this panel, or one whose address byte was lost: the byte may be the
        // address of the next exchange.
        m_address = command;
        m_state = State::Address;
        return;
    }
    m_command = command;
    // Must be emptied before the parameters arrive, since the request is answered when exactly two
    // bytes are held.
    m_bytes.clear();
    if (IsHandshakeCommand(command)) {
        // A busy panel stays silent. This comes before the wrong-echo test, so a silent exchange
        // doesn't use up a wrong echo.
        if (panel.Faults().Take(Fault::Busy)) {
            m_state = State::Idle;
            return;
        }
        // Each wrong echo is the address with all bits inverted, so it can't equal the right one.
        // The panel then waits for a new address and not for a confirmation.
        if (m_wrongEchoes > 0) {
            --m_wrongEchoes;
            line.Send(static_cast<uint8_t>(m_address ^ kWrongEchoFlip), serial::Parity::Space);
            m_state = State::Idle;
            return;
        }
        line.Send(m_address, serial::Parity::Space);
        m_state = State::Confirm;
    } else if (IsRequestCommand(command)) {
        m_state = State::Request;
    } else {
        // Not a command: the byte may be the address of the next exchange.
        m_address = command;
        m_state = State::Address;
    }
}

void HandshakePanel::AfterHandshake(SimPanel& panel, PanelLine& line)
{
    m_bytes.clear();
    // Mute and reset are complete with the confirmation and get no further answer, a poll is
    // answered with a record, and the other commands wait for a frame at Space.
    switch (m_command) {
    case kCmdMute:
        Count(panel.Store(), "mute");
        m_state = State::Idle;
        return;
    case kCmdReset:
        Count(panel.Store(), "reset");
        m_state = State::Idle;
        return;
    case kCmdEventPoll:
        SendPollRecord(panel, line);
        return;
    default:
        m_state = State::Frame;
        return;
    }
}

// Space bytes count only while a frame is being collected or a poll record awaits its
// acknowledgement; in other states they are ignored.
void HandshakePanel::OnSpace(uint8_t byte, SimPanel& panel, PanelLine& line)
{
    if (m_state == State::Frame) {
        m_bytes.push_back(byte);
        if (FrameComplete(panel.ProtocolCode())) {
            m_state = State::Idle;
            TakeFrame(panel, line);
        }
        return;
    }
    if (m_state == State::PollAck) {
        if (byte == kPollAck) {
            // The idle record is not in the queue, so acknowledging it must remove nothing. New
            // events join at the end, so the first entry is still the one that was sent.
            if (m_pollFromQueue) {
                const QJsonObject events = panel.Store().Root().value(kEvents).toObject();
                if (!events.isEmpty())
                    panel.Store().Remove(kEvents, events.begin().key());
            }
            m_state = State::Idle;
        } else if (byte == kPollNak) {
            // Sends the unshaped record, so a fault applied to the first sending is not repeated.
            // The state stays as it is, and the record can be asked for again.
            line.Send(m_pollRecord, serial::Parity::Space);
        }
    }
}

// Called after each byte, as the end of a frame follows from its command, its header and the
// panel's frame form.
bool HandshakePanel::FrameComplete(int code) const
{
    const std::size_t n = m_bytes.size();
    if (n >= kMaxFrame)
        return true;
    const bool longFrames = TraitsOf(code).longFrames;
    switch (m_command) {
    case kCmdStateFrames: {
        if (n < 2)
            return false;
        const uint8_t h0 = m_bytes[0];
        const uint8_t h1 = m_bytes[1];
        if ((h0 == kHdrState0 && h1 == kHdrState1) || (h0 == kHdrStateHigh && h1 == kHdrStateHigh))
            return n == kStateFrame;
        if (h0 == kHdrClear0 && h1 == kHdrClear1)
            return n == kClearControllerFrame;
        if (h0 == h1 && (h0 == kHdrControllerState || h0 == kHdrDelay))
            return n == kSingleValueFrame;
        return m_bytes.back() == qelcom::kTerminator;
    }
    case kCmdClock:
        return n == kClockFrame;
    case kCmdGlyph:
        return n == kGlyphFrame;
    case kCmdTitle:
        return n == kTitleFrame;
    case kCmdDevice:
        // The third byte tells a zone frame from a device frame, so the length can't be chosen
        // before it is there.
        if (n < 3)
            return false;
        // Zone frames have the long length even on a panel with short frames.
        if (m_bytes[2] == kZoneFrameMark)
            return n == kLongDefinitionFrame;
        return n == (longFrames ? kLongDefinitionFrame : kShortDefinitionFrame);
    case kCmdManualKey:
        return n == (longFrames ? kLongDefinitionFrame : kShortDefinitionFrame);
    case kCmdMultiKz:
    case kCmdTelBroad:
        return n == kShortDefinitionFrame;
    case kCmdFormula:
        // Formulas vary in length and may contain the end byte's value, so the formula end mark, a
        // matching sum and the end byte must all line up. With a wrong sum the frame does not
        // complete here and goes unanswered unless it grows to kMaxFrame.
        return n >= 6 && m_bytes[n - 1] == qelcom::kTerminator && m_bytes[n - 3] == kFormulaEnd
            && m_bytes[n - 2] == qelcom::FrameSum(m_bytes, 2, n - 3);
    default:
        return m_bytes.back() == qelcom::kTerminator;
    }
}

void HandshakePanel::TakeFrame(SimPanel& panel, PanelLine& line)
{
    const std::size_t n = m_bytes.size();
    bool valid = false;
    // A title is taken on its length alone, without looking at a sum or an end byte.
    if (m_command == kCmdTitle) {
        valid = true;
    } else if (m_command == kCmdStateFrames && n == kClearControllerFrame) {
        valid = m_bytes[0] == kHdrClear0 && m_bytes[1] == kHdrClear1 && m_bytes[2] == qelcom::kTerminator;
    } else {
        // The length test must come first, as it keeps the positions counted back from the end
        // inside the frame.
        valid = n >= 4 && m_bytes[n - 1] == qelcom::kTerminator
            && m_bytes[n - 2] == qelcom::FrameSum(m_bytes, 2, n - 3);
    }
    bool accepted = false;
    // A refused frame leaves the store untouched. The fault is asked for only when the frame is
    // valid, so a bad frame doesn't reach it.
    if (valid && !panel.Faults().Take(Fault::Refusal))
        accepted = StoreFrame(panel);
    // The first byte is the same for both outcomes; the second carries the verdict. There is no
    // sum, hence no sum position for the fault shaping.
    std::vector<uint8_t> ack { kAckAccepted, accepted ? kAckAccepted : kAckRefused, qelcom::kTerminator };
    if (panel.Faults().ShapeReply(ack, std::nullopt))
        line.Send(ack, serial::Parity::Space);
}

bool HandshakePanel::StoreFrame(SimPanel& panel)
{
    DefinitionStore& store = panel.Store();
    const std::span<const uint8_t> f(m_bytes);
    const std::size_t n = f.size();
    switch (m_command) {
    case kCmdStateFrames:
        if (f[0] == kHdrClear0) {
            Count(store, "clearController");
        } else if (f[0] == kHdrControllerState) {
            store.Set(kController, "flags", Hex(f.subspan(2, 1)));
        } else if (f[0] == kHdrDelay) {
            store.Set(kController, "delay", Hex(f.subspan(2, 1)));
        } else if (n == kStateFrame) {
            // The four device bytes form the key, so a later state for the same device replaces
            // the earlier one.
            store.Set(kDeviceStates, Hex(f.subspan(2, 4)), Hex(f.subspan(6, 1)));
        } else {
            return false;
        }
        return true;
    case kCmdClock:
        store.Set(kController, "clock", Hex(f.subspan(2, 6)));
        return true;
    case kCmdGlyph:
        // The BCD bytes 0x12 and 0x05 give the key "12-5", the plain numbers GlyphCell looks up.
        store.Set(kGlyphs, QStringLiteral("%1-%2").arg(BcdValue(f[2])).arg(BcdValue(f[3])),
            Hex(f.subspan(kGlyphAt, kGlyphBytes)));
        return true;
    case kCmdTitle:
        store.Set(kTitle, kTitle, Hex(f));
        return true;
    case kCmdDevice:
        if (f[2] == kZoneFrameMark && n == kLongDefinitionFrame) {
            store.Set(kZones, Hex(f.subspan(3, 1)), Hex(f.subspan(kZoneTextAt, kRawDescriptionBytes)));
            return true;
        }
        // Keeps the bytes from the loop byte on, without the two header bytes, the sum and the end
        // byte: n - 4 in all. The definition replies and TakeKeyIntoDevices count their positions
        // from there.
        store.Set(kDevices, PairKey(f[2], f[3]), Hex(f.subspan(2, n - 4)));
        return true;
    case kCmdManualKey:
        store.Set(kManualKeys, PairKey(f[2], f[3]), Hex(f.subspan(2, n - 4)));
        // Changes only devices already in the store. A device frame that arrives later replaces
        // the whole record, including the key written here.
        TakeKeyIntoDevices(store, n == kLongDefinitionFrame, f[2], f[3], f.subspan(4, 4));
        return true;
    case kCmdMultiKz:
        store.Set(kMultiKz, PairKey(f[2], f[3]), Hex(f.subspan(2, n - 4)));
        return true;
    case kCmdTelBroad:
        store.Set(kTelBroad, PairKey(f[2], f[3]), Hex(f.subspan(2, n - 4)));
        return true;
    case kCmdFormula: {
        const uint8_t kind = f[2];
        const QString section = QStringLiteral("formulas%1").arg(kind);
        std::size_t at = 3;
        // The first formula of a download empties the section of its kind, so numbering starts
        // again at 1; formulas of the other kinds stay.
        if (f[at] == kFormulaFirst) {
            store.ClearSection(section);
            ++at;
        }
        if (f[at] != kFormulaStart || n < at + 1 + kFormulaTrailer)
            return false;
        // With n = 20 and no first mark, the formula is the 13 bytes at 4 to 16, before the end
        // mark at 17, the sum at 18 and the end byte at 19.
        const std::span<const uint8_t> bytes = f.subspan(at + 1, n - kFormulaTrailer - (at + 1));
        // The clearing's empty formula (a zero condition code) only clears.
        const bool empty
            = bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
        // The number is the order of arrival, not something the frame carries. An empty formula
        // takes no number but is still acknowledged as accepted.
        if (!empty)
            store.Set(section, NumberKey(store.Count(section) + 1, 4), Hex(bytes));
        return true;
    }
    default:
        return false;
    }
}

// --- Requests ---------------------------------------------------------------------------------------

void HandshakePanel::Answer(SimPanel& panel, PanelLine& line)
{
    // BuildReply sets this to the position of the sum, for the fault shaping. When it returns
    // nothing the panel stays silent.
    std::optional<std::size_t> sumIndex;
    std::optional<std::vector<uint8_t>> reply = BuildReply(panel, sumIndex);
    if (!reply)
        return;
    if (panel.Faults().ShapeReply(*reply, sumIndex))
        line.Send(*reply, serial::Parity::Space);
}

std::optional<std::vector<uint8_t>> HandshakePanel::BuildReply(
    SimPanel& panel, std::optional<std::size_t>& sumIndex)
{
    const DefinitionStore& store = panel.Store();
    const CodeTraits traits = TraitsOf(panel.ProtocolCode());
    const uint8_t p1 = m_bytes[0];
    const uint8_t p2 = m_bytes[1];
    // The reply length without its tag, sum and end byte.
    const std::size_t definitionPayload = DefinitionReplyLength(traits) - 3;
    // Keys echo the loop as a plain number.
    const auto loopNumber = [&](uint8_t loopByte) {
        return static_cast<uint8_t>(traits.longFrames && loopByte == kLoopZeroLong ? 0 : BcdValue(loopByte));
    };
    // A slot the panel holds nothing in answers with every device byte 0xFF, as a panel's empty slot
    // does (a device or key downloaded free holds zeros there).
    const auto definition = [&](const char* section, uint8_t tag, std::size_t payloadLength, bool plainLoop) {
        const QJsonValue held = store.Get(section, PairKey(p1, p2));
        std::vector<uint8_t> payload = held.isString()
            ? FromHex(held)
            : std::vector<uint8_t> { p1, p2, kEmptyDeviceByte, kEmptyDeviceByte, kEmptyDeviceByte, kEmptyDeviceByte };
        // Fits the stored bytes to the reply, padding with zeros or cutting; an empty slot thus
        // shows four 0xFF and then zeros. The first two bytes are then overwritten from the
        // request.
        payload.resize(payloadLength, 0);
        payload[0] = plainLoop ? loopNumber(p1) : p1;
        payload[1] = p2;
        std::vector<uint8_t> body { tag };
        body.insert(body.end(), payload.begin(), payload.end());
        return Sealed(std::move(body));
    };

    std::vector<uint8_t> reply;
    switch (m_command) {
    case kReqDevice:
        if (p1 == kZoneRequestMark && traits.longFrames) {
            std::vector<uint8_t> body(kZoneReplyTextFirst, 0);
            body[0] = kTagDevice;
            body[1] = kZoneRequestMark;
            body[2] = p2;
            // Requests count zones from 0 but zone frames store them one higher, under a
            // hexadecimal key: a request for 9 reads entry "0a". A zone not held gives a text of
            // zeros.
            std::vector<uint8_t> text
                = FromHex(store.Get(kZones, Hex(std::array<uint8_t, 1> { static_cast<uint8_t>(p2 + 1) })));
            text.resize(kRawDescriptionBytes, 0);
            body.insert(body.end(), text.begin(), text.end());
            body.push_back(0);
            reply = Sealed(std::move(body));
        } else {
            reply = definition(kDevices, kTagDevice, definitionPayload, false);
        }
        break;
    case kReqManualKey:
        reply = definition(kManualKeys, kTagManualKey, definitionPayload, true);
        break;
    case kReqMultiKz:
        reply = definition(kMultiKz, kTagMultiKz, kShortDefinitionReply - 3, true);
        break;
    case kReqTelBroad:
        reply = definition(kTelBroad, kTagTelBroad, kShortDefinitionReply - 3, true);
        break;
    case kReqFormulaNormal:
    case kReqFormulaGas: {
        const uint8_t kind = m_command == kReqFormulaGas ? kFormulaKindGas : kFormulaKindNormal;
        // Without fEncoding the number spans both BCD bytes: 0x01 and 0x23 give 123. With it only
        // the second byte counts, and the kind is repeated after the parameters.
        const int index = traits.fEncoding ? BcdValue(p2) : BcdValue(p1) * kHundred + BcdValue(p2);
        const auto bytes = Formula(store, kind, index);
        if (!bytes)
            return std::nullopt;
        std::vector<uint8_t> body { kind, p1, p2 };
        if (traits.fEncoding)
            body.push_back(kind);
        body.insert(body.end(), bytes->begin(), bytes->end());
        reply = Sealed(std::move(body));
        break;
    }
    case kReqIsolated: {
        // Read as hundreds and units in BCD, to match the consecutive numbers AddIsolated gives.
        const int n = BcdValue(p1) * kHundred + BcdValue(p2);
        const std::vector<uint8_t> device = FromHex(store.Get(kIsolated, NumberKey(n, 4)));
        if (device.size() != 4)
            return std::nullopt; // the list has ended
        std::vector<uint8_t> body(kIsolatedReply - 2, 0);
        body[0] = kIsolatedTag;
        body[1] = p1;
        body[2] = p2;
        std::copy(device.begin(), device.end(), body.begin() + 8);
        reply = Sealed(std::move(body));
        break;
    }
    case kReqSystemData: {
        const QJsonObject system = store.Root().value(kSystem).toObject();
        // A number in the "system" section overrides the counted one, so a state file can report
        // totals that differ from the definitions held.
        const auto total = [&](const char* name, int counted) { return system.value(name).toInt(counted); };
        // The panel's loop total is the number of loops it has: the highest loop holding a device.
        int highestLoop = 0;
        const QJsonObject devicesHeld = store.Root().value(kDevices).toObject();
        for (const QString& key : devicesHeld.keys()) {
            // The first two characters of a device key are its loop byte in hexadecimal, as
            // PairKey wrote it.
            const std::vector<uint8_t> loopByte = FromHex(key.left(2));
            if (!loopByte.empty())
                highestLoop = std::max<int>(highestLoop, loopNumber(loopByte[0]));
        }
        const int devices = total("totalDev", store.Count(kDevices));
        const int repeaters = total("totalRepeater", 0);
        const int normal = total("totalEquNormal", store.Count(QStringLiteral("formulas1")));
        const int gas = total("totalEquGas", store.Count(QStringLiteral("formulas2")));
        std::vector<uint8_t> body(kSystemDataReply - 2, 0);
        body[0] = kTagSystemData;
        body[3] = static_cast<uint8_t>(total("machineType", 0));
        body[4] = static_cast<uint8_t>(total("linkageFlag", 0));
        body[6] = static_cast<uint8_t>(total("totalLoop", highestLoop));
        // Device and repeater totals go as plain binary units and hundreds: 1234 gives 34 and 12.
        // The formula totals below use the same split in BCD: 0x34 and 0x12.
        body[7] = static_cast<uint8_t>(devices % kHundred);
        body[8] = static_cast<uint8_t>(devices / kHundred);
        body[9] = static_cast<uint8_t>(repeaters % kHundred);
        body[10] = static_cast<uint8_t>(repeaters / kHundred);
        body[11] = static_cast<uint8_t>(total("totalNode", 0));
        body[12] = Bcd(normal % kHundred);
        body[13] = Bcd(normal / kHundred);
        body[14] = Bcd(gas % kHundred);
        body[15] = Bcd(gas / kHundred);
        reply = Sealed(std::move(body));
        break;
    }
    case kReqCurrent: {
        // The key uses the parameter bytes as plain decimal numbers, not BCD. A current not held
        // reads as 0, and the value goes high byte first: 300 gives 1 and 44.
        const int current = store.Get(kCurrents, QStringLiteral("%1-%2").arg(p1).arg(p2)).toInt(0);
        reply = Sealed({ kTagCurrent, p1, p2, static_cast<uint8_t>(current / kByteShift),
            static_cast<uint8_t>(current % kByteShift) });
        break;
    }
    default:
        return std::nullopt;
    }
    // Each reply that gets here was built by Sealed, so its sum is next to last.
    sumIndex = reply.size() - 2;
    return reply;
}

// --- Event poll -------------------------------------------------------------------------------------

void HandshakePanel::SendPollRecord(SimPanel& panel, PanelLine& line)
{
    // Only reads the queue; the event is removed in OnSpace when its acknowledgement arrives, so a
    // lost record is offered again. An empty queue gives the short idle record.
    const QJsonObject events = panel.Store().Root().value(kEvents).toObject();
    m_pollFromQueue = !events.isEmpty();
    m_pollRecord = m_pollFromQueue ? FromHex(events.begin().value())
                                   : std::vector<uint8_t> { 0xF0, 0xF0, qelcom::kTerminator };
    // Faults shape this copy, so that m_pollRecord stays whole for a repeat.
    std::vector<uint8_t> record = m_pollRecord;
    // Set even if the shaping holds the record back, so the server can still ask for it again.
    m_state = State::PollAck;
    if (panel.Faults().ShapeReply(record, RecordSumIndex(record)))
        line.Send(record, serial::Parity::Space);
}

} // namespace panelsim
