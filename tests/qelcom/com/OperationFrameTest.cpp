// The steps around every operation: argument checks before any traffic, the log header, outputs only on
// success, the end step, calls from other threads.

#include "ComFixture.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace qelcom
{
namespace
{

    // A handshake family whose device upload answers what the test says.
    class DeviceFamily : public FamilyProcedures
    {
    public:
        // Keeps a reference and not a copy, so a test can change the answer after the control has
        // built the family. The variable must outlive the control.
        DeviceFamily(ProtocolSession& session, long& answer)
            : FamilyProcedures(session)
            , m_answer(answer)
        {
        }
        // Fills the outputs whatever it answers, so a test can see that it is the control that
        // holds them back when the answer is a failure.
        long UpDevice(uint8_t, uint8_t, uint8_t, DeviceDefinition& out) override
        {
            out.device = "0102*304";
            out.description = "\xC3\xC5"; // 门 in GBK
            out.prop = 7;
            out.trayCode = 9;
            return m_answer;
        }
        long ReadDeviceCurrent(uint8_t, uint8_t, uint8_t, long& current) override
        {
            // Gives 321 with answer 0 and -1 with any other. The -1 is meant to reach the caller,
            // unlike the outputs of a failed UpDevice.
            current = m_answer == 0 ? 321 : -1;
            return m_answer;
        }

    private:
        long& m_answer;
    };

    class OperationFrameTest : public testing::ComFixture
    {
    protected:
        // Reads the whole log as it is on disk. A file that does not exist gives an empty string,
        // so a search in it finds nothing and the test fails there.
        std::string LogFile()
        {
            std::ifstream in(m_folder / "Log" / m_control->Link().LogFilePath().filename(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        }
    };

    TEST_F(OperationFrameTest, DeviceTextMustHaveEightBytesBeforeAnythingIsSent)
    {
        ASSERT_EQ(Open(50), kResultSuccess);
        // Four Chinese characters are eight GBK bytes, but no device code.
        for (const char* text : { "0102030", "010203040", "", "门门门门x", "门门门门" }) {
            // The texts are 7, 9, 0, 9 and 8 GBK bytes long: the first four fail on length, the
            // last on its characters. Both records are cleared on each pass, so a write or call
            // found below belongs to this text.
            m_port->ClearRecords();
            m_log.calls.clear();
            LONG result = 0;
            const HRESULT hr
                = m_control->DownDevice(1, 1, 1, testing::Text(text).Get(), nullptr, 0, 0, 0, 0, &result);
            EXPECT_EQ(result, kResultInvalidParameter) << text;
            EXPECT_EQ(hr, kResultInvalidParameter);
            EXPECT_TRUE(m_port->Writes().empty());
            EXPECT_TRUE(m_log.calls.empty());
        }
        LONG result = 0;
        // The control case: eight digits pass the check, and the mark of the handshake family
        // comes back as the result.
        m_control->DownDevice(1, 1, 1, testing::Text("01020304").Get(), nullptr, 0, 0, 0, 0, &result);
        EXPECT_EQ(result, testing::kHandshakeMark);
    }

    TEST_F(OperationFrameTest, TextCheckComesBeforeTheNothingCells)
    {
        Open(190);
        LONG result = 77;
        // Seven digits are refused even with code 190, which leaves a well-formed request without
        // any answer of its own.
        m_control->DownDevice(1, 1, 1, testing::Text("0102030").Get(), nullptr, 0, 0, 0, 0, &result);
        EXPECT_EQ(result, kResultInvalidParameter);
        // Set again because the refusal above has overwritten it. The call then returns 77 too, so
        // the return value follows the caller's variable when the operation writes nothing.
        result = 77;
        EXPECT_EQ(
            m_control->DownDevice(1, 1, 1, testing::Text("01020304").Get(), nullptr, 0, 0, 0, 0, &result),
            77);
        EXPECT_EQ(result, 77);
    }

    // Every operation that sends a text, called with `text` where the panel gets it (the device text
    // gets seven digits before it, so that one more GBK byte makes the eight the check wants).
    struct TextOperation {
        // Not only a label: the test compares it with DownFormula and looks for the ending
        // "device" to choose which operations skip the accepted characters. A new entry has to
        // keep to that.
        const char* name;
        // Returns the result the operation wrote, or 77 if it wrote none.
        std::function<LONG(CQelComCtl& c, const std::u16string& text)> call;
    };
    // Builds the table of operations, each with arguments that are good apart from the inserted
    // text, so a refusal can only come from that text.
    std::vector<TextOperation> TextOperations()
    {
        using comlite::ComBstr;
        const auto device = [](const std::u16string& text) { return ComBstr(u"0102030" + text); };
        const ComBstr plain(u"01020304");
        // Gives each call a fresh result of 77, so a refusal code that comes back was written by
        // the operation itself.
        const auto run = [](auto&& call) {
            LONG result = 77;
            call(&result);
            return result;
        };
        return {
            { "SetDeviceState device",
                [=](CQelComCtl& c, const std::u16string& t) {
                    // The outer lambda copies run, device and plain, because the table outlives
                    // this function. The inner one may capture by reference, since run calls it at
                    // once, and the temporary string lives until that call has returned.
                    return run([&](LONG* r) { c.SetDeviceState(device(t).Get(), 1, r); });
                } },
            { "DownChineseWord",
                [=](CQelComCtl& c, const std::u16string& t) {
                    // A good character comes first, so the check has to look past the start of the
                    // text.
                    return run([&](LONG* r) { c.DownChineseWord(1, ComBstr(u"门" + t).Get(), r); });
                } },
            { "DownFormula",
                [=](CQelComCtl& c, const std::u16string& t) {
                    return run([&](LONG* r) { c.DownFormula(1, 0, 0, ComBstr(u"1\t" + t).Get(), r); });
                } },
            { "DownDevice device",
                [=](CQelComCtl& c, const std::u16string& t) {
                    // The description is null, which leaves the device text as the only text that
                    // can be refused.
                    return run(
                        [&](LONG* r) { c.DownDevice(1, 1, 1, device(t).Get(), nullptr, 0, 0, 0, 0, r); });
                } },
            { "DownDevice description",
                [=](CQelComCtl& c, const std::u16string& t) {
                    return run([&](LONG* r) {
                        // The text sits between two good letters, so neither the first nor the
                        // last character gives it away.
                        c.DownDevice(1, 1, 1, plain.Get(), ComBstr(u"A" + t + u"B").Get(), 0, 0, 0, 0, r);
                    });
                } },
            { "DownRepeater description",
                [=](CQelComCtl& c, const std::u16string& t) {
                    // The device text is a good one, so the refusal has to come from the
                    // description.
                    return run([&](LONG* r) { c.DownRepeater(1, 1, plain.Get(), ComBstr(t).Get(), r); });
                } },
            { "DownNode description",
                [=](CQelComCtl& c, const std::u16string& t) {
                    return run([&](LONG* r) { c.DownNode(1, 1, plain.Get(), ComBstr(t).Get(), r); });
                } },
            { "DownManualKey device",
                [=](CQelComCtl& c, const std::u16string& t) {
                    return run([&](LONG* r) { c.DownManualKey(1, 1, 1, 1, device(t).Get(), r); });
                } },
            { "DownZone description",
                [=](CQelComCtl& c, const std::u16string& t) {
                    return run([&](LONG* r) { c.DownZone(1, 1, ComBstr(u"分区" + t).Get(), r); });
                } },
            { "DownTitle",
                [=](CQelComCtl& c, const std::u16string& t) {
                    return run([&](LONG* r) { c.DownTitle(1, ComBstr(t).Get(), r); });
                } },
            { "DownMultiKz description",
                [=](CQelComCtl& c, const std::u16string& t) {
                    return run(
                        [&](LONG* r) { c.DownMultiKz(1, 1, 1, 1, 0, plain.Get(), ComBstr(t).Get(), r); });
                } },
            { "DownTelKey device",
                [=](CQelComCtl& c, const std::u16string& t) {
                    return run([&](LONG* r) { c.DownTelKey(1, 1, 1, 1, device(t).Get(), r); });
                } },
            { "DownBroadKey device",
                [=](CQelComCtl& c, const std::u16string& t) {
                    return run([&](LONG* r) { c.DownBroadKey(1, 1, 1, 1, device(t).Get(), r); });
                } },
        };
    }

    TEST_F(OperationFrameTest, TextThePanelsCodePageCannotHoldIsABadArgumentAndNothingIsSent)
    {
        ASSERT_EQ(Open(50), kResultSuccess);
        // An emoji, a Hangul syllable, an unpaired surrogate, and the replacement character an invalid
        // UTF-8 byte becomes on its way in.
        const std::u16string refused[]
            = { u"\U0001F600", u"\uD55C", std::u16string(1, u'\xD800'), u"\uFFFD" };
        for (const TextOperation& operation : TextOperations()) {
            for (const std::u16string& bad : refused) {
                // Cleared for every pair of operation and text, so the two checks for emptiness
                // speak about this call alone.
                m_port->ClearRecords();
                m_log.calls.clear();
                // The message shows the first UTF-16 unit only: the emoji U+1F600 appears as d83d,
                // the first half of its surrogate pair.
                EXPECT_EQ(operation.call(*m_control, bad), kResultInvalidParameter)
                    << operation.name << " U+" << std::hex << int(bad[0]);
                EXPECT_TRUE(m_port->Writes().empty()) << operation.name;
                EXPECT_TRUE(m_log.calls.empty()) << operation.name;
            }
            // The euro sign has its byte (0x80) in the code page, a Chinese character its two. A device
            // text and a formula take code characters only (ArgumentsNoPanelHolds).
            const std::string name = operation.name;
            // The name decides here: "DownDevice device" is skipped, while "DownDevice
            // description" goes on to the accepted characters.
            if (name.ends_with("device") || name == "DownFormula")
                continue;
            // Only the refusal is ruled out. Which other answer comes back depends on the
            // operation and is left open.
            for (const std::u16string good : { u"\u20AC", u"门" })
                EXPECT_NE(operation.call(*m_control, good), kResultInvalidParameter) << operation.name;
        }
    }

    // What the configuration tool sends still reaches the family's procedure: the 310's keys on loop 0
    // and group 0 (code 20 sends neither), fuzzy and coded key codes, the last address of the largest
    // loop, hand-key numbers up to 99, and formulas with every relation mark, join and token letter.
    TEST_F(OperationFrameTest, ArgumentsThePanelsHoldReachTheProcedure)
    {
        using comlite::ComBstr;
        struct Case {
            int code;
            const char* what;
            std::function<void(CQelComCtl& c, LONG* r)> call;
        };
        const auto formula = [](const char16_t* text) {
            // Copies the pointer and not the text. That is enough for the string literals below,
            // which last as long as the program; a pointer to a local buffer would not.
            return [text](CQelComCtl& c, LONG* r) { c.DownFormula(1, 0, 0, ComBstr(text).Get(), r); };
        };
        const std::vector<Case> cases {
            { 20, "310 key, loop 0, group 0",
                [](CQelComCtl& c, LONG* r) { c.DownManualKey(1, 0, 0, 64, ComBstr(u"00012303").Get(), r); } },
            { 20, "310 key upload",
                [](CQelComCtl& c, LONG* r) {
                    // The string handed back belongs to the caller, so it is freed here although
                    // the row looks only at the result and the call log.
                    BSTR out = nullptr;
                    c.UpManualKey(1, 0, 0, 1, &out, r);
                    comlite::SysFreeString(out);
                } },
            { 20, "310 device at 248",
                [](CQelComCtl& c, LONG* r) {
                    // The digits 01 0248 03 repeat the 1 and 248 passed as numbers. The code 50
                    // row further down does the same with 99 and 242.
                    c.DownDevice(1, 1, 248, ComBstr(u"01024803").Get(), nullptr, 0, 0, 0, 0, r);
                } },
            { 50, "fuzzy key",
                [](CQelComCtl& c, LONG* r) { c.DownManualKey(1, 1, 4, 64, ComBstr(u"5*****03").Get(), r); } },
            { 50, "coded key",
                [](CQelComCtl& c, LONG* r) { c.DownManualKey(1, 99, 1, 1, ComBstr(u"1&#012**").Get(), r); } },
            { 50, "device bound to a key",
                [](CQelComCtl& c, LONG* r) {
                    // The four numbers after the null description are filled here, while the 310
                    // device row passes zeros for them.
                    c.DownDevice(1, 99, 242, ComBstr(u"99024203").Get(), nullptr, 1, 99, 4, 64, r);
                } },
            { 50, "multi-line point 14 of panel 4",
                [](CQelComCtl& c, LONG* r) {
                    c.DownMultiKz(1, 1, 4, 14, 3, ComBstr(u"01000103").Get(), nullptr, r);
                } },
            { 50, "broadcast key 90",
                [](CQelComCtl& c, LONG* r) { c.DownBroadKey(1, 1, 2, 90, ComBstr(u"61010112").Get(), r); } },
            { 50, "the clearing's empty formula", formula(u"00000000=0000000000") },
            { 50, "joins and marks", formula(u"01010101+01010102x01010103==x0101010400010101050A") },
            { 50, "action only", formula(u"=0101010400") },
            { 20, "upper-case joins", formula(u"01010101X01010102=X0101010400") },
            { 25, "token letters", formula(u"G0100101==S01001**00") },
            { 50, "hexadecimal code digits", formula(u"0A0B0C0D=0E0F0a0b00") },
        };
        for (const Case& c : cases) {
            // Opened anew for each row because the code, and with it the family and its limits,
            // changes from row to row.
            Open(static_cast<BYTE>(c.code));
            // Cleared after the open, so the count of 1 below covers the operation alone.
            m_log.calls.clear();
            LONG result = 77;
            c.call(*m_control, &result);
            // The result itself is not compared, because codes 20 and 50 lead to different
            // families with different marks. Not being refused, plus exactly one call in the log,
            // shows that the procedure was reached.
            EXPECT_NE(result, kResultInvalidParameter) << c.what;
            EXPECT_EQ(m_log.calls.size(), 1u) << c.what;
        }
    }

    TEST_F(OperationFrameTest, KeyGroupOutsideOneToFourIsRefusedExceptForCode20)
    {
        for (const int code : { 20, 25, 50, 196 }) {
            Open(static_cast<BYTE>(code));
            // 0 and 5 are the nearest values on either side of the range 1 to 4.
            for (const BYTE group : { 0, 5 }) {
                LONG manual = 0;
                LONG multi = 0;
                m_control->DownManualKey(1, 1, group, 1, testing::Text("01020304").Get(), &manual);
                m_control->DownMultiKz(1, 1, group, 1, 0, testing::Text("01020304").Get(), nullptr, &multi);
                // With group 5, code 50 answers kResultInvalidParameter, while code 20 hands the
                // call on and gets the mark of the sequenced family.
                const long expected = code == 20 ? testing::kSequencedMark : kResultInvalidParameter;
                EXPECT_EQ(manual, expected) << code << " group " << int(group);
                EXPECT_EQ(multi, expected) << code << " group " << int(group);
            }
        }
    }

    TEST_F(OperationFrameTest, OutputsAreWrittenOnlyOnSuccess)
    {
        // Declared before the environment and the control so that it is destroyed after them: the
        // family reads it through a reference.
        long answer = kResultTimeout;
        QelComEnvironment environment = Environment();
        // Replaces only the handshake factory. Code 50, opened below, is served by that family.
        environment.makeHandshake
            = [&answer](ProtocolSession& s) { return std::make_unique<DeviceFamily>(s, answer); };
        comlite::ComPtr<IQelComCtl> control;
        ASSERT_EQ(
            comlite::CreateComObject<CQelComCtl>(nullptr, IQelComCtl::Iid, control.PutVoid(), environment),
            comlite::S_OK);
        LONG result = 0;
        control->OpenQelCom(1, 1, 50, 0, &result);
        BSTR device = nullptr;
        BSTR description = nullptr;
        // The outputs start at -5, a value DeviceFamily does not produce, so one that was left
        // alone can be told from one that was written.
        SHORT prop = -5;
        SHORT road = -5;
        SHORT no = -5;
        SHORT code = -5;
        // DeviceFamily has filled its definition here too, so the null text and the -5 below show
        // that the control drops it after a timeout.
        EXPECT_EQ(control->UpDevice(1, 1, 1, &device, &description, &prop, &road, &no, &code, &result),
            kResultTimeout);
        EXPECT_EQ(device, nullptr);
        EXPECT_EQ(prop, -5);
        // Takes effect through the reference, with no need to open again or build a new family.
        answer = kResultSuccess;
        EXPECT_EQ(control->UpDevice(1, 1, 1, &device, &description, &prop, &road, &no, &code, &result), 0);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(comlite::Utf8FromBstr(device), "0102*304");
        EXPECT_EQ(comlite::Utf8FromBstr(description), "门");
        EXPECT_EQ(prop, 7);
        EXPECT_EQ(code, 9);
        // On success the two strings belong to the caller, who has to free them.
        comlite::SysFreeString(device);
        comlite::SysFreeString(description);

        LONG current = 0;
        answer = kResultTimeout;
        // The call returns S_OK even though the panel timed out, and the failure shows only in
        // result. The current is written as well, as -1, so this operation is an exception to the
        // rule the test is named for.
        EXPECT_EQ(control->UpLDDeviceCurrent(1, 1, 1, &current, &result), comlite::S_OK);
        EXPECT_EQ(current, -1);
        EXPECT_EQ(result, kResultTimeout);
        answer = kResultSuccess;
        control->UpLDDeviceCurrent(1, 1, 1, &current, &result);
        EXPECT_EQ(current, 321);
    }

    TEST_F(OperationFrameTest, LogHeadersUseTheOperationsLogNames)
    {
        Open(50);
        // Has to be on before the calls, or there would be no header to find in the file.
        m_control->SetLogging(true);
        // Pairs each call with the name expected in the log, which often differs from the method:
        // GetSystemData is logged as GetSystemInfo, DownTelKey as DownTel and UpTelKey as
        // UpTelBroad. Correcting these names to match the methods would break the test.
        const std::pair<std::function<void()>, const char*> cases[] = {
            { [&] {
                 SHORT s[10];
                 LONG r;
                 m_control->GetSystemData(
                     1, s, s + 1, s + 2, s + 3, s + 4, s + 5, s + 6, s + 7, s + 8, s + 9, &r);
             },
                "GetSystemInfo" },
            { [&] {
                 LONG r;
                 // The answer is of no interest in these rows, only the header line.
                 m_control->DownTelKey(1, 1, 1, 1, nullptr, &r);
             },
                "DownTel" },
            { [&] {
                 LONG r;
                 m_control->DownBroadKey(1, 1, 1, 1, nullptr, &r);
             },
                "DownBroad" },
            { [&] {
                 BSTR b = nullptr;
                 LONG r;
                 m_control->UpTelKey(1, 1, 1, 1, &b, &r);
             },
                "UpTelBroad" },
            { [&] {
                 BSTR b = nullptr;
                 LONG r;
                 m_control->UpBroadKey(1, 1, 1, 1, &b, &r);
             },
                "UpBroadKey" },
            { [&] {
                 LONG r;
                 m_control->MuteController(1, &r);
             },
                "MuteController" },
        };
        for (const auto& [call, name] : cases) {
            call();
            // The file is read right after the call, so the header must be on disk by the time the
            // operation returns. The arrows on both sides make the match exact: DownTelKey would
            // not pass for DownTel.
            EXPECT_NE(
                LogFile().find(std::string("Sent Data<===") + name + "===>received Data"), std::string::npos)
                << name;
        }
    }

    TEST_F(OperationFrameTest, ClosedPortKeepsTheHeaderLinesForTheNextOpenOperation)
    {
        // There is no Open in this test, so the operation below meets a closed port.
        m_control->SetLogging(true);
        LONG result = 0;
        m_control->MuteController(1, &result); // not open: no end-step flush
        // The lines wait in memory, and the next check shows that not even the file has been
        // created.
        EXPECT_EQ(m_control->Link().PendingLogLines().size(), 2u);
        EXPECT_FALSE(std::filesystem::exists(m_control->Link().LogFilePath()));
    }

    TEST_F(OperationFrameTest, Code193PausesAfterEveryOperation)
    {
        Open(193);
        // Read after the open, so time spent opening does not count towards the pause.
        const uint32_t start = m_clock.TickCount();
        LONG result = 0;
        m_control->MuteController(1, &result);
        EXPECT_EQ(m_clock.TickCount() - start, 100u);
        // The counter-example: code 196 goes through the same operation without moving the clock.
        Open(196);
        const uint32_t again = m_clock.TickCount();
        m_control->MuteController(1, &result);
        EXPECT_EQ(m_clock.TickCount() - again, 0u);
    }

    TEST_F(OperationFrameTest, SequencedDeviceStatePausesAndUsesTheOpenedAddress)
    {
        Open(20, 200);
        const uint32_t start = m_clock.TickCount();
        LONG result = 0;
        // SetDeviceState has no controller argument, unlike MuteController, so the address can
        // only come from the open, here 200.
        m_control->SetDeviceState(testing::Text("01020304").Get(), 1, &result);
        EXPECT_EQ(result, testing::kSequencedMark);
        EXPECT_EQ(m_clock.TickCount() - start, 400u);
    }

    TEST_F(OperationFrameTest, CallsFromAnotherThreadAreRefused)
    {
        Open(50);
        HRESULT hr = 0;
        // An arbitrary value that must survive, since a refused call may not touch the caller's
        // result.
        LONG result = 1234;
        std::thread other([&] { hr = m_control->MuteController(1, &result); });
        // Both variables are written by the other thread, so they may be read only after the join.
        other.join();
        EXPECT_EQ(hr, CQelComCtl::RPC_E_WRONG_THREAD);
        EXPECT_EQ(result, 1234);
        // The log is not cleared after Open(50), so this also holds opening to making no family
        // call.
        EXPECT_TRUE(m_log.calls.empty());
    }

    TEST_F(OperationFrameTest, MissingResultArgumentIsRefused)
    {
        // No port is open in this test, so the null check has to come before the look at the port.
        EXPECT_EQ(m_control->MuteController(1, nullptr), comlite::E_POINTER);
        EXPECT_EQ(m_control->OpenQelCom(1, 1, 50, 0, nullptr), comlite::E_POINTER);
        EXPECT_EQ(m_control->IsOpened(nullptr), comlite::E_POINTER);
    }

} // namespace
} // namespace qelcom
