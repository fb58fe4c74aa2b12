/*
 * Injects faults between the host and a simulated panel and checks what the caller sees: the
 * result code, the bytes sent, the pauses and the output values. A table covers single faults
 * across the operations, and separate tests cover refused parameters and exact timing. Tests first
 * open the family for a panel code and then arm the fault, so that it strikes the operation and
 * not the opening. Where the panel model cannot produce a behaviour, a test replaces the port's
 * responder and scripts the answers byte by byte. Time is read from the fixture's clock.
 */
#include "HsFixture.h"
#include "HsWire.h"
#include "ResultCodes.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace qelcom::testing
{
namespace
{

    using Bytes = std::vector<uint8_t>;

    // FormulaDownD and FormulaDownF lead to the same call; the panel code of the row decides which
    // encoding is used, 50 and 155 for D and 51 for F.
    enum class Op {
        DeviceDown,
        StateDown,
        ClockDown,
        DeviceUp,
        SystemData,
        Current,
        FormulaDownD,
        FormulaDownF,
        FormulaUpD,
        GlyphDown,
        Clearing
    };
    // The first four are faults of the panel model, WrongEcho is set on the panel family, and
    // WriteFails acts at the port, before the panel sees anything.
    enum class Injected { NoAnswer, BadChecksum, Refusal, Busy, WrongEcho, WriteFails };

    // The name becomes part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    struct FaultCase {
        const char* name;
        int code;
        Op op;
        Injected fault;
        long expected;
    };

    // GoogleTest finds this by argument lookup and prints the name in messages instead of the raw
    // bytes of the struct.
    void PrintTo(const FaultCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    class HsFaults : public HsFixture, public ::testing::WithParamInterface<FaultCase>
    {
    protected:
        // Turns a table row into one call with fixed arguments. The test runs it twice, so an
        // operation added here must be able to succeed when repeated on the same panel.
        long Run(Op op)
        {
            std::string text;
            DeviceDefinition device;
            SystemData data;
            long current = 0;
            switch (op) {
            case Op::DeviceDown:
                return m_family->DownDevice(1, 1, 1, "01020304", "AB", 0, 0, 0, 0);
            case Op::StateDown:
                return m_family->SetControllerState(1, 1, 0, 0);
            case Op::ClockDown:
                return m_family->SetControllerTime(1, 26, 1, 1, 0, 0);
            case Op::DeviceUp:
                return m_family->UpDevice(1, 1, 1, device);
            case Op::SystemData:
                return m_family->GetSystemData(1, data);
            case Op::Current: {
                const long r = m_family->ReadDeviceCurrent(1, 1, 1, current);
                // A failed read reports -1 as the current. The variable starts at 0, so the -1
                // must have been written by the call.
                if (r != kResultSuccess) {
                    EXPECT_EQ(current, -1);
                }
                return r;
            }
            case Op::FormulaDownD:
            case Op::FormulaDownF:
                return m_family->DownFormula(1, 0, 0, "01020304=0910111205");
            case Op::FormulaUpD:
                return m_family->UpFormula(1, 0, 1, text);
            case Op::GlyphDown:
                return m_family->DownChineseWord(1, "\xB0\xA1");
            case Op::Clearing:
                return m_family->ClearDefinition(1, 0);
            }
            // Reached only for a value outside the enumeration, since each enumerator returns in
            // the switch.
            return -1;
        }

        // Writes a font with room for all 94 zones of 94 positions at 32 bytes a glyph, 282,752
        // bytes in all, so that a glyph lookup for a GB2312 character stays inside the file.
        void MakeFont()
        {
            m_fontFile = m_folder / "Hzk16";
            std::ofstream font(m_fontFile, std::ios::binary);
            font << std::string(94 * 94 * 32, '\x5A');
        }
    };

    TEST_P(HsFaults, GivesTheResultOfItsClass)
    {
        const FaultCase& c = GetParam();
        Open(c.code, 1);
        MakeFont();
        // Gives the formula upload something to read; its second run has to succeed.
        Store().Set("formulas1", "0001", "01020304d10910111205");
        // The fault is armed after Open and the preparation above, so the first thing it can meet
        // is the operation itself.
        switch (c.fault) {
        case Injected::NoAnswer:
            Faults().Arm(panelsim::Fault::NoAnswer);
            break;
        case Injected::BadChecksum:
            Faults().Arm(panelsim::Fault::BadChecksum);
            break;
        case Injected::Refusal:
            Faults().Arm(panelsim::Fault::Refusal);
            break;
        case Injected::Busy:
            Faults().Arm(panelsim::Fault::Busy);
            break;
        case Injected::WrongEcho:
            m_panelFamily->SetWrongEcho(1);
            break;
        case Injected::WriteFails:
            m_port->FailWrites(serial::WriteStatus::Failed);
            break;
        }
        EXPECT_EQ(Run(c.op), c.expected);
        // The fault was a single one: the same operation succeeds next time.
        EXPECT_EQ(Run(c.op), kResultSuccess);
    }

    // Silence gives a time-out, and a refusal or a bad checksum gives a wrong reply. A missing or
    // wrong echo is a failed handshake. Two cases stand apart: a refused clock setting counts as
    // success, and a failed write is a failed handshake for a device download but an internal
    // error for a device upload.
    INSTANTIATE_TEST_SUITE_P(Operations, HsFaults,
        ::testing::Values(
            FaultCase { "DeviceDownNoAck", 50, Op::DeviceDown, Injected::NoAnswer, kResultTimeout },
            FaultCase { "DeviceDownRefused", 50, Op::DeviceDown, Injected::Refusal, kResultWrongReply },
            FaultCase { "DeviceDownBusy", 150, Op::DeviceDown, Injected::Busy, kResultHandshakeFailed },
            FaultCase {
                "DeviceDownWrongEcho", 55, Op::DeviceDown, Injected::WrongEcho, kResultHandshakeFailed },
            FaultCase {
                "DeviceDownWriteFails", 50, Op::DeviceDown, Injected::WriteFails, kResultHandshakeFailed },
            FaultCase { "StateNoAck", 150, Op::StateDown, Injected::NoAnswer, kResultTimeout },
            FaultCase { "StateRefused", 200, Op::StateDown, Injected::Refusal, kResultWrongReply },
            FaultCase { "ClockRefusedCountsAsTaken", 150, Op::ClockDown, Injected::Refusal, kResultSuccess },
            FaultCase { "ClockNoAck", 200, Op::ClockDown, Injected::NoAnswer, kResultTimeout },
            FaultCase { "DeviceUpNoReply", 50, Op::DeviceUp, Injected::NoAnswer, kResultTimeout },
            FaultCase { "DeviceUpBadSum", 155, Op::DeviceUp, Injected::BadChecksum, kResultWrongReply },
            FaultCase { "DeviceUpWriteFails", 50, Op::DeviceUp, Injected::WriteFails, kResultInternalError },
            FaultCase { "SystemDataBadSum", 50, Op::SystemData, Injected::BadChecksum, kResultWrongReply },
            FaultCase { "SystemDataNoReply", 55, Op::SystemData, Injected::NoAnswer, kResultTimeout },
            FaultCase { "CurrentBadSum", 150, Op::Current, Injected::BadChecksum, kResultWrongReply },
            FaultCase { "CurrentNoReply", 200, Op::Current, Injected::NoAnswer, kResultTimeout },
            FaultCase { "FormulaDRefused", 50, Op::FormulaDownD, Injected::Refusal, kResultWrongReply },
            FaultCase { "FormulaDBusy", 155, Op::FormulaDownD, Injected::Busy, kResultHandshakeFailed },
            FaultCase { "FormulaFRefused", 51, Op::FormulaDownF, Injected::Refusal, kResultWrongReply },
            FaultCase { "FormulaUpNoReply", 50, Op::FormulaUpD, Injected::NoAnswer, kResultTimeout },
            FaultCase { "GlyphRefused", 150, Op::GlyphDown, Injected::Refusal, kResultWrongReply },
            FaultCase { "GlyphWrongEcho", 51, Op::GlyphDown, Injected::WrongEcho, kResultHandshakeFailed },
            FaultCase { "ClearingRefused", 150, Op::Clearing, Injected::Refusal, kResultWrongReply },
            FaultCase { "ClearingBusy", 55, Op::Clearing, Injected::Busy, kResultHandshakeFailed }),
        [](const auto& info) { return std::string(info.param.name); });

    // Key positions and zone numbers go out as one byte: a value beyond it is refused with 2 and nothing
    // is sent, instead of landing on another key's or zone's slot.
    TEST_F(HsFixture, KeyAndZoneValuesBeyondOneByteSendNothing)
    {
        Open(150, 1);
        std::string text;
        MultiKzPoint point;
        struct Case {
            const char* name;
            std::function<long()> run;
        };
        // The values are the first ones past a byte. Manual keys come 64 to a group, so group 5
        // key 1 would be 4 * 64 + 1 = 257. Multi-line groups count 16 each, so group 16 starts at
        // 256. Telephone and broadcast groups hold 128 keys, so group 3 key 1 would be 256.
        const Case cases[] = {
            { "manual key group 5", [&] { return m_family->DownManualKey(1, 1, 5, 1, "01020337"); } },
            { "manual key read group 5", [&] { return m_family->UpManualKey(1, 1, 5, 1, text); } },
            { "multi-line group 16", [&] { return m_family->DownMultiKz(1, 1, 16, 0, 0, "01020337", "A"); } },
            { "multi-line read group 16", [&] { return m_family->UpMultiKz(1, 1, 16, 0, point); } },
            { "telephone group 3", [&] { return m_family->DownTelKey(1, 1, 3, 1, "01020314"); } },
            { "broadcast group 3", [&] { return m_family->DownBroadKey(1, 1, 3, 1, "01020312"); } },
            { "tel/broad read group 3", [&] { return m_family->UpTelBroadKey(1, 1, 3, 1, text); } },
            { "zone 256", [&] { return m_family->DownZone(1, 256, "A"); } },
        };
        for (const Case& c : cases) {
            EXPECT_EQ(c.run(), kResultInvalidParameter) << c.name;
            // Checked after each call, so a stray byte is blamed on the case that sent it.
            EXPECT_TRUE(TakeWrittenBytes().empty()) << c.name;
        }
        // The largest values that fit still go out.
        EXPECT_EQ(m_family->DownManualKey(1, 1, 4, 63, "01020337"), kResultSuccess);
        // Both calls reach 255 exactly: 3 * 64 + 63 for the manual key and 128 + 127 for the
        // telephone key, whose positions count from 0.
        EXPECT_EQ(m_family->DownTelKey(1, 1, 2, 128, "01020314"), kResultSuccess);
    }

    TEST_F(HsFixture, ZoneReadsBeyondOneByteSendNothing)
    {
        Open(155, 1);
        std::string text;
        // The values just outside the range at both ends, and a negative one. Reading accepts
        // zones 1 to 256, which are as many values as one byte can tell apart.
        for (const int16_t zone : { int16_t { 0 }, int16_t { 257 }, int16_t { -1 } }) {
            EXPECT_EQ(m_family->UpZone(1, zone, text), kResultInvalidParameter) << zone;
            EXPECT_TRUE(TakeWrittenBytes().empty()) << zone;
        }
        EXPECT_EQ(m_family->UpZone(1, 256, text), kResultSuccess);
    }

    // The handshake's confirmation byte is a write like any other: when it fails the panel never got
    // its handshake, and the command reports 3 instead of success.
    TEST_F(HsFixture, FailedConfirmationWriteFailsTheHandshake)
    {
        Open(50, 1);
        // The responder runs on each byte the host writes. It lets the controller number and the
        // command through and echoes the number, so the handshake goes well up to its last step.
        m_port->SetResponder([](serial::FakeSerialPort& port, uint8_t byte, serial::Parity) {
            if (byte == hs::kCmdReset) {
                port.QueueInput({ 1 }); // the echo
                port.FailWrites(serial::WriteStatus::Failed); // the 0x0F that follows
            }
        });
        EXPECT_EQ(m_family->ResetController(1), kResultHandshakeFailed);
    }

    TEST_F(HsFixture, MissingEchoPausesWhileAWrongEchoEndsAtOnce)
    {
        Open(150, 1);
        // Busy means that no echo comes, so the host has to wait for its time limit before it
        // gives up.
        Faults().Arm(panelsim::Fault::Busy);
        // Ticks are unsigned, so the differences below stay right even if the counter wraps.
        uint32_t before = m_clock.TickCount();
        // With T at 1400 ms the wait is 350 ms for the echo and 50 ms more, at least 400 ms in
        // all.
        EXPECT_EQ(m_family->ResetController(1), kResultHandshakeFailed);
        // T / 4 for the echo, then 50 ms.
        EXPECT_GE(m_clock.TickCount() - before, 1400u / 4 + 50);
        m_panelFamily->SetWrongEcho(1);
        before = m_clock.TickCount();
        EXPECT_EQ(m_family->ResetController(1), kResultHandshakeFailed);
        // A wrong echo is already an answer, so neither the wait nor the pause applies.
        EXPECT_LT(m_clock.TickCount() - before, 50u);
        // Nothing follows a failed handshake.
        const Bytes bytes = TakeWrittenBytes();
        // Two attempts, each with the controller number and the command. No confirmation byte
        // follows, which would have told the panel that the handshake was complete.
        EXPECT_EQ(bytes, (Bytes { 1, 0x5F, 1, 0x5F }));
    }

    TEST_F(HsFixture, RefusalPausesOfDeviceFormulaAndGlyph)
    {
        Open(50, 1);
        m_fontFile = m_folder / "Hzk16";
        std::ofstream(m_fontFile, std::ios::binary) << std::string(94 * 94 * 32, '\0');
        // Armed this way the refusal does not wear off after one operation: all four commands
        // below are refused.
        Faults().Arm(panelsim::Fault::Refusal, 0);
        const uint32_t before = m_clock.TickCount();
        EXPECT_EQ(m_family->DownDevice(1, 1, 1, "01020304", "", 0, 0, 0, 0), kResultWrongReply);
        EXPECT_GE(m_clock.TickCount() - before, HandshakeFamily::kDeviceRefusalPauseMs);
        EXPECT_EQ(m_family->DownManualKey(1, 1, 1, 1, "01020304"), kResultWrongReply);
        // The pauses for a device or a key do not go through the message pump, so the list is
        // still empty here. The formula and the glyph add their entries next, 20 ms and 50 ms in
        // that order.
        EXPECT_TRUE(m_pumps.empty());
        EXPECT_EQ(m_family->DownFormula(1, 0, 0, "01020304=0910111205"), kResultWrongReply);
        EXPECT_EQ(m_family->DownChineseWord(1, "\xB0\xA1"), kResultWrongReply);
        EXPECT_EQ(m_pumps, (std::vector<uint32_t> { 20, 50 }));
        // A refused download must leave no trace in the panel's store.
        EXPECT_EQ(Store().Count("devices"), 0);
    }

    TEST_F(HsFixture, AnswerOnlyToTheRetry)
    {
        Open(150, 1);
        // The third to sixth pairs of the record are the device number, 01020304, and the last
        // pair is the property, 2; both are expected back below.
        Store().Set("devices", "01-01", "0101010203040002");
        Faults().Arm(panelsim::Fault::AnswerOnlyRetry);
        DeviceDefinition d;
        d.device = "kept";
        // The call does not ask again by itself. It times out, and the caller's second call is the
        // retry that the panel answers.
        EXPECT_EQ(m_family->UpDevice(1, 1, 1, d), kResultTimeout);
        EXPECT_EQ(d.device, "kept"); // a failed upload writes no output
        EXPECT_EQ(m_family->UpDevice(1, 1, 1, d), kResultSuccess);
        EXPECT_EQ(d.device, "01020304");
        EXPECT_EQ(d.prop, 2);
    }

    TEST_F(HsFixture, GlyphAnswerNeitherAcceptedNorRefusedFlushesTheLog)
    {
        Open(150, 1);
        m_fontFile = m_folder / "Hzk16";
        std::ofstream(m_fontFile, std::ios::binary) << std::string(94 * 94 * 32, '\0');
        // A panel that echoes and then answers the glyph frame with an unknown acknowledgement.
        int written = 0;
        m_port->SetResponder([&written](serial::FakeSerialPort& port, uint8_t, serial::Parity) {
            ++written;
            // The second byte is the command, so the echo is due now. The third is the
            // confirmation, and 38 bytes of glyph frame follow, which puts the answer after byte
            // 41.
            if (written == 2)
                port.QueueInput({ 1 });
            if (written == 3 + 38)
                port.QueueInput({ 0x00, 0x01, 0xBB });
        });
        EXPECT_EQ(m_family->DownChineseWord(1, "\xB0\xA1"), kResultWrongReply);
        EXPECT_EQ(m_endOperations, 1);
        // Unlike a real refusal, this answer brings no 50 ms pause, although the result code is
        // the same.
        EXPECT_TRUE(m_pumps.empty());
    }

    TEST_F(HsFixture, WordsThatAreNoChineseCharacterSendNothing)
    {
        Open(150, 1);
        // Only a GB2312 character (lead 0xA1-0xF7, trail 0xA1-0xFE) has a glyph in the font file; other
        // double-byte characters of the code page would take another character's place or an empty one.
        const std::vector<std::string> words {
            "A", // one byte
            "AB", // no double-byte character
            "\xB0", // a lead byte alone
            "\x86\xB4", // 喆: a code-page character outside GB2312
            "\x81\x40", // the code page's first extension character
            "\xA0\xA1", // lead byte just below the first zone
            "\xF8\xA1", // lead byte just above the last zone
            "\xB0\x40", // trail byte of an extension character
            "\xB0\xA0", // trail byte just below the first position
            "\xB0\xFF", // trail byte just above the last position
        };
        for (const std::string& word : words)
            EXPECT_EQ(m_family->DownChineseWord(1, word), kResultInvalidParameter)
                << ::testing::PrintToString(word);
        // Checked once after the whole list: not one of the words caused a write, not even the
        // start of a handshake.
        EXPECT_TRUE(m_port->Writes().empty());
    }

    // A panel that answers an F-encoding formula request with bytes that keep coming every 400 ms.
    class HsDripFeed : public HsFixture
    {
    protected:
        // Starts the flow once the host has written its fourth byte. No echo is queued, because
        // this request is sent without a handshake. A bytesBeforeSilence of 2 gives two bytes and
        // then nothing.
        void Feed(int bytesBeforeSilence)
        {
            m_port->SetResponder(
                [this, bytesBeforeSilence](serial::FakeSerialPort&, uint8_t, serial::Parity) {
                    if (++m_written == 4) {
                        m_feeding = bytesBeforeSilence;
                        m_nextTick = m_clock.TickCount();
                    }
                });
            // The clock moves only when the code under test sleeps, so the hook is the place where
            // bytes can arrive while the host is waiting.
            m_clock.SetSleepHook([this](uint32_t now) {
                // The unsigned difference is below half the range once nextTick has been reached,
                // also across a wrap of the counter. At 1000 with the next byte due at 1400 it is
                // 0xFFFFFE70, so nothing is sent yet.
                if (m_feeding > 0 && now - m_nextTick < 0x80000000u) {
                    // The first byte is 0 and the later ones are 0x11. None is 0xBB, so the host
                    // never sees the end of a reply.
                    m_port->QueueInput({ m_fed == 0 ? uint8_t { 0 } : uint8_t { 0x11 } });
                    ++m_fed;
                    --m_feeding;
                    m_nextTick = now + 400;
                }
            });
        }
        void TearDown() override
        {
            // The hook uses members of this object and feeds the port, so it is removed before the
            // base class takes the fixture apart.
            m_clock.SetSleepHook({});
            HsFixture::TearDown();
        }
        int m_written = 0;
        int m_feeding = 0;
        int m_fed = 0;
        uint32_t m_nextTick = 0;
    };

    TEST_F(HsDripFeed, EndlessFormulaReplyIsCutAfterThreeSeconds)
    {
        Open(51, 1);
        // A thousand bytes at 400 ms would last 400 seconds, far beyond the limit, so only the
        // host's own cut can end the read.
        Feed(1000);
        std::string text = "kept";
        const uint32_t before = m_clock.TickCount();
        EXPECT_EQ(m_family->UpFormula(1, 0, 1, text), kResultWrongReply); // the last byte is no 0xBB
        const uint32_t took = m_clock.TickCount() - before;
        // The bounds leave room for the waits around the limit: the read must outlast three
        // seconds but end well before the feed does.
        EXPECT_GT(took, 3000u);
        EXPECT_LT(took, 5000u);
        EXPECT_EQ(text, "kept");
    }

    TEST_F(HsDripFeed, FewerThanThreeBytesAreATimeOut)
    {
        Open(151, 1);
        // Two bytes did arrive, yet they are too few to be judged as a reply, so the result is a
        // time-out and not a wrong reply.
        Feed(2);
        std::string text;
        EXPECT_EQ(m_family->UpFormula(1, 0, 1, text), kResultTimeout);
    }

} // namespace
} // namespace qelcom::testing
