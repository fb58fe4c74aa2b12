/*
 * Carries out panel operations for the handshake protocol codes and returns a result code for
 * each. Typically an operation looks up whether the link's code has a frame for it, refuses values
 * that do not fit their wire byte, and only then uses the link. Downloads send a frame and judge
 * the acknowledgement; uploads send a request, and a parser then reads the reply held by the link.
 * The event poll differs: it keeps its progress through the isolated devices and the last
 * controller status in the session between calls, and delivers what it finds through callbacks.
 */
#include "HandshakeFamily.h"

#include "FrameChecks.h"
#include "HsCodec.h"
#include "HsEvents.h"
#include "HsFormula.h"
#include "HsFrames.h"
#include "HsGlyphFont.h"
#include "HsLink.h"
#include "HsOperationTable.h"
#include "HsWire.h"
#include "Prompter.h"

#include <QCoreApplication>
#include <QString>
#include <array>
#include <ctime>

namespace qelcom
{

using namespace hs;

namespace
{

    // The default message pump uses this both as the time limit for one round of Qt events and as
    // the sleep after it.
    constexpr uint32_t kPumpStepMs = 1;
    // Poll results: a record or the no-event answer was handled, or the poll failed.
    constexpr long kPollHandled = 1;
    constexpr long kPollFailed = 0;
    constexpr int kSecondsPerMinute = 60;
    constexpr int kHundred = 100;
    constexpr int kMaxPollRetries = 2;
    // The wait factors multiply the link's T(), so the timeouts scale together: with T() at 100,
    // an upload is given 200 and the end of a D formula 500.
    constexpr uint32_t kUploadWaitFactor = 2;
    constexpr uint32_t kFormulaEndWaitFactor = 5;
    constexpr uint32_t kIsolatedWaitFactor = 3;
    constexpr uint32_t kRecordWaitFactor = 2;
    // The D upload receives this many bytes before it looks for the terminator; the F upload gives
    // up on a reply that ends with fewer.
    constexpr std::size_t kFormulaFirstBytes = 3;
    constexpr std::size_t kPollFirstBytes = 3;
    constexpr std::size_t kRecordSumFirst = 2;
    constexpr std::size_t kRecordSumLast = 6;
    // Index 2 is the last of the kPollFirstBytes bytes that PollRecords waits for before it
    // classifies a record.
    constexpr std::size_t kStatusByte = 2;

    // What the two formula encodings carry: code characters are hexadecimal digits, "*" the digit A
    // and, in the D encoding only, "&" the digit C; only the lower-case "x" is a separator.
    constexpr ArgumentRules::FormulaCharacters kDEncodingCharacters { "0123456789ABCDEFabcdef*&", "x" };
    constexpr ArgumentRules::FormulaCharacters kFEncodingCharacters { "0123456789ABCDEFabcdef*", "x" };

    // A failed exchange keeps its own result, because its acknowledgement says nothing. After a
    // completed one only Accepted is success; Refused and Other both become kResultWrongReply.
    long Judge(const HsLink::Outcome& outcome)
    {
        if (outcome.result != kResultSuccess)
            return outcome.result;
        return outcome.ack == Ack::Accepted ? kResultSuccess : kResultWrongReply;
    }

    // Whether the word (GBK) begins with a GB2312 character, the only characters the font file holds.
    bool IsGb2312Character(const std::string& word)
    {
        // Two bytes make one character, so a shorter word is refused before the indexing below.
        // Bytes after the second are not looked at.
        if (word.size() < 2)
            return false;
        // Where char is signed, a lead byte such as 0xB0 would compare as -80 without the cast and
        // fall below the range.
        const auto lead = static_cast<uint8_t>(word[0]);
        const auto trail = static_cast<uint8_t>(word[1]);
        return lead >= kGbFirstLead && lead <= kGbLastLead && trail >= kGbFirstTrail && trail <= kGbLastTrail;
    }
} // namespace

HandshakeFamily::HandshakeFamily(ProtocolSession& session)
    : HandshakeFamily(session, Options {})
{
}

// Hooks the caller left empty get a default here, so later code calls them without a test.
// dialogLine gets none, which is why Report tests it before use.
HandshakeFamily::HandshakeFamily(ProtocolSession& session, Options options)
    : FamilyProcedures(session)
    , m_options(std::move(options))
    , m_link(std::make_unique<HsLink>(session))
{
    if (!m_options.wallSeconds)
        m_options.wallSeconds = [] { return static_cast<long long>(std::time(nullptr)); };
    if (!m_options.fontFile)
        m_options.fontFile = [] { return DefaultFontFile(); };
    if (!m_options.pumpMessages) {
        // The lambda captures this, which holds because the base class forbids copying. Elapsed
        // time is measured from a start tick instead of counting sleeps, so time spent in Qt
        // handlers counts towards ms. Without an application object it only sleeps.
        m_options.pumpMessages = [this](uint32_t ms) {
            timing::IClock& clock = Session().link.Clock();
            const uint32_t start = clock.TickCount();
            while (timing::TicksSince(start, clock.TickCount()) < ms) {
                if (QCoreApplication::instance())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(kPumpStepMs));
                clock.Sleep(kPumpStepMs);
            }
        };
    }
    // fromStdString reads UTF-8, so a GBK text has to be converted before it is given to this
    // hook.
    if (!m_options.showMessage) {
        m_options.showMessage = [](const std::string& text) {
            prompter::MsgBox(QString::fromStdString(text), prompter::vbOKOnly + prompter::vbInformation);
        };
    }
}

// Defined here, where HsLink is a complete type, as unique_ptr needs that to delete it.
HandshakeFamily::~HandshakeFamily() = default;

// The pause applies only when the exchange completed and the panel refused the frame; a failed
// exchange returns at once. The pause does not change the outcome: a refusal still comes back as
// kResultWrongReply.
long HandshakeFamily::DownloadAccepted(
    uint8_t command, const std::vector<uint8_t>& frame, uint32_t refusalPauseMs)
{
    const HsLink::Outcome outcome = m_link->Download(m_link->OpenedAddress(), command, frame);
    if (outcome.result == kResultSuccess && outcome.ack == Ack::Refused && refusalPauseMs > 0)
        m_link->Pause(refusalPauseMs);
    return Judge(outcome);
}

// --- Controller commands ------------------------------------------------------------------------

long HandshakeFamily::ResetController(uint8_t /*id*/)
{
    if (!HasFrame(HsRow::ControllerCommands, m_link->Code()))
        return Unsupported("ResetController");
    // The handshake itself carries the command. No frame follows, so its result is the result of
    // the operation.
    return m_link->Handshake(m_link->OpenedAddress(), kCmdReset);
}

long HandshakeFamily::MuteController(uint8_t id)
{
    if (!HasFrame(HsRow::Mute, m_link->Code()))
        return Unsupported("MuteController");
    return m_link->Handshake(id, kCmdMute);
}

long HandshakeFamily::SetDeviceState(uint8_t /*id*/, const std::string& device, uint8_t state)
{
    if (!HasFrame(HsRow::ControllerCommands, m_link->Code()))
        return Unsupported("SetDeviceState");
    // Device state, clearing, controller state and delay all use kCmdStateFrames; what differs
    // between them is the frame, not the command.
    return DownloadAccepted(kCmdStateFrames, StateFrame(TraitsOf(m_link->Code()), device, state));
}

long HandshakeFamily::ClearController(uint8_t /*id*/)
{
    if (!HasFrame(HsRow::ClearController, m_link->Code()))
        return Unsupported("ClearController");
    return DownloadAccepted(kCmdStateFrames, ClearControllerFrame());
}

long HandshakeFamily::SetControllerState(uint8_t /*id*/, uint8_t canAuto, uint8_t canManual, uint8_t canSpurt)
{
    if (!HasFrame(HsRow::ControllerCommands, m_link->Code()))
        return Unsupported("SetControllerState");
    return DownloadAccepted(kCmdStateFrames, ControllerStateFrame(canAuto, canManual, canSpurt));
}

long HandshakeFamily::SetControllerTime(
    uint8_t /*id*/, uint8_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute)
{
    if (!HasFrame(HsRow::ControllerCommands, m_link->Code()))
        return Unsupported("SetControllerTime");
    if (!ValidClock(year, month, day, hour, minute))
        return kResultInvalidParameter;
    // The caller gives no seconds, so the host clock supplies them: a reading of 125 gives 125 %
    // 60 = 5. The remainder is the same in every time zone whose offset is a whole number of
    // minutes.
    const int seconds = static_cast<int>(m_options.wallSeconds() % kSecondsPerMinute);
    const Frame frame = ClockFrame(TraitsOf(m_link->Code()), year, month, day, hour, minute, seconds);
    // Calls Download directly because DownloadAccepted would turn a refusal into
    // kResultWrongReply, and here a refusal has to pass as success.
    const HsLink::Outcome outcome = m_link->Download(m_link->OpenedAddress(), kCmdClock, frame);
    if (outcome.result != kResultSuccess)
        return outcome.result;
    // The panel's refusal of a clock frame counts as taken.
    return outcome.ack == Ack::Other ? kResultWrongReply : kResultSuccess;
}

long HandshakeFamily::SetControllerDelay(uint8_t /*id*/, uint8_t delay)
{
    if (!HasFrame(HsRow::Delay, m_link->Code()))
        return Unsupported("SetControllerDelay");
    return DownloadAccepted(kCmdStateFrames, DelayFrame(delay));
}

long HandshakeFamily::GetSystemData(uint8_t /*id*/, SystemData& out)
{
    if (!HasFrame(HsRow::SystemData, m_link->Code()))
        return Unsupported("GetSystemData");
    // A successful Request leaves the reply in the link, where the parser picks it up. No other
    // exchange may come between the two steps.
    const long r = m_link->Request(Request(m_link->OpenedAddress(), kReqSystemData, 0, 0), kSystemDataReply,
        kUploadWaitFactor * m_link->T());
    if (r != kResultSuccess)
        return r;
    return ParseSystemData(TraitsOf(m_link->Code()), m_link->Reply(), out);
}

long HandshakeFamily::ReadDeviceCurrent(uint8_t /*id*/, uint8_t loop, uint8_t address, long& current)
{
    // Set before the first return, so no failure path below has to do it.
    current = -1;
    // Codes without a reply check cannot read a current; the port is left as it is.
    if (!HasReplyCheck(m_link->Code()))
        return kResultWrongReply;
    const long r = m_link->Request(
        Request(m_link->OpenedAddress(), kReqCurrent, loop, address), kCurrentReply, m_link->T());
    if (r != kResultSuccess)
        return r;
    // The parser writes to a local, so current stays -1 when parsing fails, whatever the parser
    // stored before it gave up.
    long value = -1;
    const long parsed = ParseCurrentReply(m_link->Code(), m_link->Reply(), value);
    if (parsed == kResultSuccess)
        current = value;
    return parsed;
}

// --- Definitions --------------------------------------------------------------------------------

bool HandshakeFamily::AddressesLoopZero()
{
    // Every handshake code's device frames carry loop 0: the long-frame codes as a byte of its own
    // (0x99), the others as BCD 0x00.
    return true;
}

long HandshakeFamily::DownDevice(uint8_t /*id*/, uint8_t loop, uint8_t address, const std::string& device,
    const std::string& description, uint8_t prop, uint8_t trayRoad, uint8_t trayNo, uint8_t trayCode)
{
    if (!HasFrame(HsRow::DownDevice, m_link->Code()))
        return Unsupported("DownDevice");
    // The braces fill by position. Several of these values are uint8_t, so a swapped pair would
    // compile and send a wrong definition.
    const DeviceFrameArgs args { loop, address, device, description, prop, trayRoad, trayNo, trayCode };
    return DownloadAccepted(kCmdDevice, DeviceFrame(TraitsOf(m_link->Code()), args), kDeviceRefusalPauseMs);
}

long HandshakeFamily::UpDevice(uint8_t /*id*/, uint8_t loop, uint8_t address, DeviceDefinition& out)
{
    if (!HasFrame(HsRow::UpDevice, m_link->Code()))
        return Unsupported("UpDevice");
    const CodeTraits traits = TraitsOf(m_link->Code());
    // The encoded loop byte goes into the request and also to ParseDeviceReply. The key parsers
    // further down take the plain loop instead; both are uint8_t here, so mixing them up would
    // compile.
    const uint8_t loopByte = LoopByte(loop, traits);
    const long r = m_link->Request(Request(m_link->OpenedAddress(), kReqDevice, loopByte, address),
        DefinitionReplyLength(traits), kUploadWaitFactor * m_link->T());
    if (r != kResultSuccess)
        return r;
    return ParseDeviceReply(traits, m_link->Reply(), loopByte, address, out);
}

long HandshakeFamily::DownManualKey(
    uint8_t /*id*/, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device)
{
    if (!HasFrame(HsRow::DownManualKey, m_link->Code()))
        return Unsupported("DownManualKey");
    // Group and key travel combined in one byte. A pair whose combined value does not fit is
    // refused before anything is sent, since cutting it down would address another key.
    if (!wire::FitsByte(ManualKeyValue(keyGroup, keyAddress)))
        return kResultInvalidParameter;
    return DownloadAccepted(
        kCmdManualKey, ManualKeyFrame(TraitsOf(m_link->Code()), loop, keyGroup, keyAddress, device));
}

long HandshakeFamily::UpManualKey(
    uint8_t /*id*/, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, std::string& device)
{
    if (!HasFrame(HsRow::UpManualKey, m_link->Code()))
        return Unsupported("UpManualKey");
    if (!wire::FitsByte(ManualKeyValue(keyGroup, keyAddress)))
        return kResultInvalidParameter;
    const CodeTraits traits = TraitsOf(m_link->Code());
    const uint8_t keyByte = ManualKeyByte(keyGroup, keyAddress);
    // The traits choose how long a reply to wait for, as in UpDevice, because the definition reply
    // does not have one length for all codes.
    const long r
        = m_link->Request(Request(m_link->OpenedAddress(), kReqManualKey, LoopByte(loop, traits), keyByte),
            DefinitionReplyLength(traits), kUploadWaitFactor * m_link->T());
    if (r != kResultSuccess)
        return r;
    return ParseManualKeyReply(traits, m_link->Reply(), loop, keyByte, device);
}

long HandshakeFamily::DownMultiKz(uint8_t /*id*/, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress,
    uint8_t prop, const std::string& device, const std::string& description)
{
    if (!HasFrame(HsRow::MultiKz, m_link->Code()))
        return Unsupported("DownMultiKz");
    if (!wire::FitsByte(MultiKzKeyValue(keyGroup, keyAddress)))
        return kResultInvalidParameter;
    return DownloadAccepted(kCmdMultiKz,
        MultiKzFrame(TraitsOf(m_link->Code()), loop, keyGroup, keyAddress, prop, device, description));
}

long HandshakeFamily::UpMultiKz(
    uint8_t /*id*/, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, MultiKzPoint& out)
{
    if (!HasFrame(HsRow::MultiKz, m_link->Code()))
        return Unsupported("UpMultiKz");
    // The range test and the byte built below must use the matching pair, MultiKzKeyValue and
    // MultiKzKeyByte, and not the hand-key functions.
    if (!wire::FitsByte(MultiKzKeyValue(keyGroup, keyAddress)))
        return kResultInvalidParameter;
    const CodeTraits traits = TraitsOf(m_link->Code());
    const uint8_t keyByte = MultiKzKeyByte(keyGroup, keyAddress);
    // Waits for kShortDefinitionReply whatever the code, unlike the device and hand-key uploads.
    const long r
        = m_link->Request(Request(m_link->OpenedAddress(), kReqMultiKz, LoopByte(loop, traits), keyByte),
            kShortDefinitionReply, kUploadWaitFactor * m_link->T());
    if (r != kResultSuccess)
        return r;
    return ParseMultiKzReply(traits, m_link->Reply(), loop, keyByte, out);
}

long HandshakeFamily::DownTelBroad(
    uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device, bool broadcast)
{
    // Telephone and broadcast keys share the table row, the range test and the command. The
    // broadcast flag only picks the name passed to Unsupported and goes to the frame builder.
    if (!HasFrame(HsRow::TelBroad, m_link->Code()))
        return Unsupported(broadcast ? "DownBroadKey" : "DownTelKey");
    if (!wire::FitsByte(TelBroadKeyValue(keyGroup, keyAddress)))
        return kResultInvalidParameter;
    return DownloadAccepted(
        kCmdTelBroad, TelBroadFrame(TraitsOf(m_link->Code()), loop, keyGroup, keyAddress, device, broadcast));
}

long HandshakeFamily::DownTelKey(
    uint8_t /*id*/, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device)
{
    return DownTelBroad(loop, keyGroup, keyAddress, device, false);
}

long HandshakeFamily::DownBroadKey(
    uint8_t /*id*/, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device)
{
    return DownTelBroad(loop, keyGroup, keyAddress, device, true);
}

long HandshakeFamily::UpTelBroadKey(
    uint8_t /*id*/, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, std::string& device)
{
    if (!HasFrame(HsRow::TelBroad, m_link->Code()))
        return Unsupported("UpTelBroadKey");
    if (!wire::FitsByte(TelBroadKeyValue(keyGroup, keyAddress)))
        return kResultInvalidParameter;
    const CodeTraits traits = TraitsOf(m_link->Code());
    const uint8_t keyByte = TelBroadKeyByte(keyGroup, keyAddress);
    // The request has no telephone or broadcast flag; loop and key byte alone choose the key, so
    // one procedure can serve both.
    const long r
        = m_link->Request(Request(m_link->OpenedAddress(), kReqTelBroad, LoopByte(loop, traits), keyByte),
            kShortDefinitionReply, kUploadWaitFactor * m_link->T());
    if (r != kResultSuccess)
        return r;
    return ParseTelBroadReply(traits, m_link->Reply(), loop, keyByte, device);
}

long HandshakeFamily::DownZone(uint8_t /*id*/, int16_t zone, const std::string& description)
{
    if (!HasFrame(HsRow::DownZone, m_link->Code()))
        return Unsupported("DownZone");
    // The zone goes out as one byte.
    if (!wire::FitsByte(zone))
        return kResultInvalidParameter;
    return DownloadAccepted(kCmdDevice, ZoneFrame(zone, description));
}

long HandshakeFamily::UpZone(uint8_t id, int16_t zone, std::string& description)
{
    if (!HasFrame(HsRow::UpZoneOrTitle, m_link->Code()))
        return Unsupported("UpZone");
    // The request carries the zone number - 1 as one byte.
    if (!wire::FitsByte(zone - 1))
        return kResultInvalidParameter;
    // A zone is asked for with the device command, with kZoneRequestMark where a device request
    // has its loop. Zone 1 sends 0 and zone 256 sends 255, while the parser is given the caller's
    // number, not the reduced one.
    const long r = m_link->Request(Request(id, kReqDevice, kZoneRequestMark, static_cast<uint8_t>(zone - 1)),
        kLongDefinitionReply, kUploadWaitFactor * m_link->T());
    if (r != kResultSuccess)
        return r;
    return ParseZoneReply(TraitsOf(m_link->Code()), m_link->Reply(), zone, description);
}

long HandshakeFamily::DownTitle(uint8_t /*id*/, const std::string& title)
{
    // Title download and zone upload share one table row, so a change to that row affects both.
    if (!HasFrame(HsRow::UpZoneOrTitle, m_link->Code()))
        return Unsupported("DownTitle");
    return DownloadAccepted(kCmdTitle, TitleFrame(title));
}

// --- Formulas, clearing and glyphs ----------------------------------------------------------------

ArgumentRules::FormulaCharacters HandshakeFamily::FormulaAlphabet()
{
    // Reads the same table cell as DownFormula, so the characters allowed beforehand fit the
    // encoder that will run. A code holding "&" passes for the Family cell and not for FormulaF.
    // The default covers codes for which DownFormula answers Unsupported.
    switch (CellOf(HsRow::DownFormula, m_link->Code())) {
    case HsCell::Family:
        return kDEncodingCharacters;
    case HsCell::FormulaF:
        return kFEncodingCharacters;
    default:
        return ArgumentRules::kAnyFamily;
    }
}

long HandshakeFamily::DownFormula(uint8_t id, uint8_t type, uint8_t formulaType, const std::string& formula)
{
    const HsCell cell = CellOf(HsRow::DownFormula, m_link->Code());
    // Any nonzero formulaType selects the gas kind, not just 1.
    const uint8_t kind = formulaType != 0 ? kFormulaKindGas : kFormulaKindNormal;
    if (cell == HsCell::Family) {
        // Looked up before the handshake, so a code without relation marks for this kind answers
        // Unsupported with nothing sent.
        const auto marks = DRelationBytes(m_link->Code(), formulaType != 0);
        if (!marks)
            return Unsupported("DownFormula");
        if (m_link->Handshake(m_link->OpenedAddress(), kCmdFormula) != kResultSuccess)
            return kResultHandshakeFailed;
        const Frame frame = FormulaFrame(kind, type == 0, EncodeFormulaD(formula, *marks));
        const HsLink::Outcome outcome = m_link->SendFrameForAck(frame);
        // Waits through the pump rather than Pause, so Qt events are still served after a refusal.
        // Judge then reports the refusal as kResultWrongReply.
        if (outcome.result == kResultSuccess && outcome.ack == Ack::Refused)
            m_options.pumpMessages(kFormulaRefusalPumpMs);
        return Judge(outcome);
    }
    if (cell == HsCell::FormulaF) {
        if (m_link->Handshake(id, kCmdFormula) != kResultSuccess)
            return kResultHandshakeFailed;
        // The F branch passes a fixed false where the D branch passes type == 0, so the type
        // argument has no effect here.
        return Judge(m_link->SendFrameForAck(FormulaFrame(kind, false, EncodeFormulaF(formula))));
    }
    return Unsupported("DownFormula");
}

long HandshakeFamily::UpFormula(uint8_t id, uint8_t formulaType, int16_t index, std::string& formula)
{
    const HsCell cell = CellOf(HsRow::UpFormula, m_link->Code());
    if (cell == HsCell::FormulaF)
        return UpFormulaF(id, formulaType, index, formula);
    if (cell != HsCell::Family)
        return Unsupported("UpFormula");
    const auto marks = DRelationBytes(m_link->Code(), formulaType != 0);
    if (!marks)
        return Unsupported("UpFormula");
    // The request carries four BCD digits.
    if (index < 0 || index > kFormulaIndexMaxD)
        return kResultInvalidParameter;
    const auto indexBytes = FormulaIndexBytesD(index);
    const uint8_t command = formulaType != 0 ? kReqFormulaGas : kReqFormulaNormal;
    const long sent
        = m_link->SendRequest(Request(m_link->OpenedAddress(), command, indexBytes[0], indexBytes[1]));
    if (sent != kResultSuccess)
        return sent;
    // The reply's length is not known in advance. The first bytes must come within one T(), so a
    // silent panel is noticed early; only then does the longer wait for the terminator begin.
    if (!m_link->Receive(kFormulaFirstBytes, m_link->T())
        || !m_link->Receive(0, kFormulaEndWaitFactor * m_link->T(), kTerminator))
        return kResultTimeout;
    return ParseFormulaReplyD(m_link->Reply(), formulaType, indexBytes, *marks, formula);
}

long HandshakeFamily::UpFormulaF(uint8_t id, uint8_t formulaType, int16_t index, std::string& formula)
{
    // The request carries two BCD digits.
    if (index < 0 || index > kFormulaIndexMaxF)
        return kResultInvalidParameter;
    const auto indexBytes = FormulaIndexBytesF(index);
    const uint8_t command = formulaType != 0 ? kReqFormulaGas : kReqFormulaNormal;
    const long sent = m_link->SendRequest(Request(id, command, indexBytes[0], indexBytes[1]));
    if (sent != kResultSuccess)
        return sent;
    // Taken before the first byte, so kFormulaUploadCutSeconds limits the whole reply and not the
    // gap between two bytes.
    const long long start = m_options.wallSeconds();
    // At least one byte must be held before the loop, because back() on an empty reply is
    // undefined.
    if (!m_link->Receive(1, m_link->T()))
        return kResultTimeout;
    while (m_link->Reply().back() != kTerminator) {
        // The count is the total held, not the increase: with 5 bytes in the reply this asks for
        // 6. A byte that does not come within T() ends the loop but keeps what has arrived.
        if (!m_link->Receive(m_link->Reply().size() + 1, m_link->T()))
            break;
        if (m_options.wallSeconds() - start > kFormulaUploadCutSeconds)
            break;
    }
    // Both breaks above lead here, so a reply of three or more bytes reaches the parser even
    // without its terminator.
    if (m_link->Reply().size() < kFormulaFirstBytes)
        return kResultTimeout;
    return ParseFormulaReplyF(m_link->Reply(), formulaType, indexBytes, formula);
}

long HandshakeFamily::ClearDefinition(uint8_t id, uint8_t type)
{
    if (type != 0 || !HasFrame(HsRow::ClearDefinition, m_link->Code()))
        return Unsupported("ClearDefinition");
    // Both marks are fetched before the first frame goes out. Otherwise a code lacking the second
    // would have its normal formulas cleared and then answer Unsupported.
    const auto first = ClearingMark(m_link->Code(), kFormulaKindNormal);
    const auto second = ClearingMark(m_link->Code(), kFormulaKindGas);
    if (!first || !second)
        return Unsupported("ClearDefinition");
    if (m_link->Handshake(id, kCmdFormula) != kResultSuccess)
        return kResultHandshakeFailed;
    // The gas half is sent only after the panel accepted the normal half. If a later step fails,
    // the caller gets an error although the first clearing was accepted.
    const long r = Judge(m_link->SendFrameForAck(ClearingFrame(kFormulaKindNormal, *first)));
    if (r != kResultSuccess)
        return r;
    m_link->Pause(kClearingPauseMs);
    // One handshake covers one frame, so the second clearing frame needs its own after the pause.
    if (m_link->Handshake(id, kCmdFormula) != kResultSuccess)
        return kResultHandshakeFailed;
    return Judge(m_link->SendFrameForAck(ClearingFrame(kFormulaKindGas, *second)));
}

long HandshakeFamily::DownChineseWord(uint8_t /*id*/, const std::string& word)
{
    if (!HasFrame(HsRow::ChineseWord, m_link->Code()))
        return Unsupported("DownChineseWord");
    // Tested before the handshake, so an unusable word never starts a glyph transfer.
    if (!IsGb2312Character(word))
        return kResultInvalidParameter;
    if (m_link->Handshake(m_link->OpenedAddress(), kCmdGlyph) != kResultSuccess)
        return kResultHandshakeFailed;
    // The two bytes become the numbers that select the glyph in the font file and also go into the
    // frame. With a base of 0xA0, for example, 0xB0 0xA1 gives zone 16 and position 1.
    const auto zone = static_cast<uint8_t>(static_cast<uint8_t>(word[0]) - kGbBase);
    const auto position = static_cast<uint8_t>(static_cast<uint8_t>(word[1]) - kGbBase);
    std::array<uint8_t, 32> glyph {};
    if (!LoadGlyph(m_options.fontFile(), zone, position, glyph)) {
        m_options.showMessage(kFontErrorText);
        return kResultInternalError;
    }
    const HsLink::Outcome outcome = m_link->SendFrameForAck(GlyphFrame(zone, position, glyph));
    if (outcome.result != kResultSuccess)
        return outcome.result;
    if (outcome.ack == Ack::Accepted)
        return kResultSuccess;
    // A refusal is followed by a wait that keeps Qt events running; any other reply ends the
    // operation through the session's hook, if one is set. Both give kResultWrongReply.
    if (outcome.ack == Ack::Refused)
        m_options.pumpMessages(kGlyphRefusalPumpMs);
    else if (Session().endOperation)
        Session().endOperation();
    return kResultWrongReply;
}

// --- Event poll -----------------------------------------------------------------------------------

void HandshakeFamily::Report(const EventReport& report)
{
    // The alarm callback gets every report, the dialog only those marked toDialog. The dialog is
    // given dialogValue instead of value, so the two can show different numbers.
    ProtocolSession& s = Session();
    if (s.fireAlarmEvent)
        s.fireAlarmEvent(s.values.com, s.values.controller, report.eventType, report.device, report.value);
    if (report.toDialog && m_options.dialogLine)
        m_options.dialogLine(
            s.values.com, s.values.controller, report.eventType, report.device, report.dialogValue);
}

bool HandshakeFamily::ReadIsolatedDevice(uint8_t address)
{
    PollState& poll = Session().poll;
    // Raised before the request, so numbering starts at 1 after a reset to 0. The counter lives in
    // the session, which lets successive polls walk through the list.
    ++poll.isolatedRecordHs;
    if (!m_link->SwitchToMark())
        return false;
    const int n = poll.isolatedRecordHs;
    // The record number goes out as two BCD bytes, hundreds first: record 123 sends 0x01 and 0x23.
    const bool sent
        = m_link->SendRequest(Request(address, kReqIsolated, Bcd(n / kHundred), Bcd(n % kHundred)))
        == kResultSuccess;
    // A missing answer is taken as the end of the list. The counter returns to 0 and the mark
    // keeps QueryEvents from asking again until a reset or mute notice clears it.
    if (!sent || !m_link->Receive(kIsolatedReply, kIsolatedWaitFactor * m_link->T())) {
        poll.isolatedRecordHs = 0;
        poll.isolatedListMark = true;
        return false;
    }
    Report(EventReport { kEventIsolated, IsolatedDeviceText(m_link->Reply()), 0, 0, true });
    m_link->Pause(kIsolatedRecordPauseMs);
    return true;
}

long HandshakeFamily::QueryEvents()
{
    if (!HasFrame(HsRow::EventPoll, m_link->Code()))
        return kPollFailed;
    Session().link.LogOperation("QueryData", false);
    // While the list is unfinished, a poll delivers one isolated device and returns without asking
    // for events. If that read fails, the same call goes on to the event poll.
    if (!Session().poll.isolatedListMark && ReadIsolatedDevice(m_link->OpenedAddress()))
        return kPollHandled;
    long result = kPollFailed;
    if (m_link->Handshake(m_link->OpenedAddress(), kCmdEventPoll) != kResultSuccess)
        Report(ControllerReport(kEventNoAnswer));
    else
        result = PollRecords();
    if (Session().endOperation)
        Session().endOperation();
    return result;
}

long HandshakeFamily::Acknowledged()
{
    // The record was reported; an ACK that could not be written makes the panel send it again.
    return m_link->SendByte(kPollAck) ? kPollHandled : kPollFailed;
}

long HandshakeFamily::PollRecords()
{
    const CodeTraits traits = TraitsOf(m_link->Code());
    PollState& poll = Session().poll;
    const uint32_t recordWait = kRecordWaitFactor * m_link->T();
    int retries = 0;
    for (;;) {
        if (!m_link->Receive(kPollFirstBytes, m_link->T())) {
            Report(ControllerReport(kEventNoAnswer));
            return kPollFailed;
        }
        // The first three bytes settle the kind and with it the full length. The second Receive
        // again names the total, including the bytes already held.
        const PollRecord kind = ClassifyPollRecord(m_link->Reply());
        const std::size_t length = PollRecordLength(kind);
        if (length > kPollFirstBytes && !m_link->Receive(length, recordWait)) {
            Report(ControllerReport(kEventNoAnswer));
            return kPollFailed;
        }
        // Taken after the second Receive, because a span made earlier would cover only the first
        // bytes.
        const std::span<const uint8_t> record = m_link->Reply();
        bool retry = false;
        switch (kind) {
        case PollRecord::Nothing:
            // Here the ACK goes out before the report, so nothing is reported if it cannot be
            // written. The other records are reported first and acknowledged afterwards.
            if (!m_link->SendByte(kPollAck))
                return kPollFailed;
            Report(ControllerReport(kEventNone));
            return kPollHandled;
        case PollRecord::Fault:
        case PollRecord::Alarm: {
            // The check comes before decoding, so a damaged record is never reported. The break
            // leaves only the switch; the retry flag then leads to the NAK below.
            if (!CheckReply(traits.code, record, kRecordSumFirst, kRecordSumLast)) {
                retry = true;
                break;
            }
            const std::vector<EventReport> reports = kind == PollRecord::Fault
                ? DecodeFaultRecord(traits, record, poll.controllerStatus)
                : DecodeAlarmRecord(traits, record, poll.controllerStatus);
            for (const EventReport& r : reports)
                Report(r);
            return Acknowledged();
        }
        case PollRecord::Analogue: {
            // A record that decodes to nothing is acknowledged all the same, without a report.
            const auto report = DecodeAnalogueRecord(traits.code, record);
            if (report)
                Report(*report);
            return Acknowledged();
        }
        case PollRecord::ControllerStatus: {
            const int status = record[kStatusByte];
            // Kept in the session because the fault and alarm decoders are given it, also in later
            // polls.
            poll.controllerStatus = status;
            Report(ControllerReport(kEventControllerStatus, status));
            return Acknowledged();
        }
        case PollRecord::ResetNotice:
        case PollRecord::MuteNotice:
            // Lets the next QueryEvents read the isolated devices again. If the list had ended,
            // the counter is already 0 and reading restarts at record 1.
            poll.isolatedListMark = false;
            Report(ControllerReport(kind == PollRecord::ResetNotice ? kEventReset : kEventMute));
            return Acknowledged();
        case PollRecord::Unknown:
            retry = true;
            break;
        }
        if (retry) {
            // Counted across rounds of this call. The first unusable record gets a NAK and another
            // round; the second also gets a NAK, but 2 >= kMaxPollRetries then ends the poll with
            // kEventBadRecord.
            ++retries;
            // A NAK that could not be written asks for nothing: the poll has failed.
            if (!m_link->SendByte(kPollNak))
                return kPollFailed;
            if (retries >= kMaxPollRetries) {
                Report(ControllerReport(kEventBadRecord));
                return kPollFailed;
            }
        }
    }
}

} // namespace qelcom
