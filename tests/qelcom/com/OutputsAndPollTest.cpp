// What the control object hands back and how its communication-test window polls: outputs that a
// procedure does not write keep the caller's values, the polls' events reach the window's result list,
// and a timer tick that arrives while an operation runs leaves the port alone.

#include "ComFixture.h"
#include "FakePortPanel.h"
#include "FamilyPanel.h"
#include "Gbk.h"
#include "HandshakePanel.h"
#include "SeqPanel.h"
#include "SimPanel.h"

#include <functional>

namespace qelcom::testing
{
namespace
{

    // A family whose uploads fill only some outputs, as the panels' replies do (a monitoring unit's
    // device reply carries no tray number or code, a code-25 station reply no device text, no reply
    // carries every total), and whose device download runs a hook in its middle.
    class PartialFamily : public RecordingFamily
    {
    public:
        using RecordingFamily::RecordingFamily;

        // Sets four fields and leaves trayNo and trayCode alone, which the control must take as
        // not delivered and not as zero.
        long UpDevice(uint8_t, uint8_t, uint8_t, DeviceDefinition& out) override
        {
            out.device = "01020304";
            out.description = codepage::Utf8ToGbk("探测器");
            out.prop = 4;
            out.trayRoad = 3;
            return kResultSuccess;
        }
        // Sets two of the ten totals, the first and the fifth in the argument order of the
        // control's GetSystemData.
        long GetSystemData(uint8_t, SystemData& out) override
        {
            out.machineType = 2;
            out.totalDev = 120;
            return kResultSuccess;
        }
        long UpRepeater(uint8_t, uint8_t, TextPair& out) override
        {
            out.description = codepage::Utf8ToGbk("中继");
            return kResultSuccess;
        }
        long DownDevice(uint8_t, uint8_t, uint8_t, const std::string&, const std::string&, uint8_t, uint8_t,
            uint8_t, uint8_t) override
        {
            // The hook is optional, and calling an empty std::function would throw. This override
            // writes nothing to the call log, so an entry made during a download comes from
            // something else.
            if (duringDownload)
                duringDownload();
            return kResultSuccess;
        }

        std::function<void()> duringDownload;
    };

    class OutputsAndPoll : public ComFixture
    {
    protected:
        void SetUp() override
        {
            // The base has to run first: it prepares what Environment() hands out. Its control is
            // then dropped and replaced by one that builds PartialFamily.
            ComFixture::SetUp();
            m_control.Reset();
            QelComEnvironment environment = Environment();
            // Makes a factory for each name and mark. The inner lambda copies both, because it is
            // called after this one has returned.
            const auto partial = [this](const char* name, long mark) {
                return [this, name, mark](ProtocolSession& s) {
                    auto family = std::make_unique<PartialFamily>(s, m_log, name, mark);
                    // A plain pointer taken before ownership passes to the control, so it is valid
                    // only while the control keeps the family. Each factory call overwrites it.
                    m_partial = family.get();
                    return family;
                };
            };
            environment.makeSequenced = partial("seq", kSequencedMark);
            environment.makeHandshake = partial("hs", kHandshakeMark);
            comlite::ComPtr<IQelComCtl> control;
            ASSERT_EQ(comlite::CreateComObject<CQelComCtl>(
                          nullptr, IQelComCtl::Iid, control.PutVoid(), environment),
                comlite::S_OK);
            m_control = comlite::ComPtr<CQelComCtl>(static_cast<CQelComCtl*>(control.Get()));
        }

        PartialFamily* m_partial = nullptr; // the handshake family (made last)
    };

    TEST_F(OutputsAndPoll, OutputsTheReplyDoesNotCarryKeepTheCallersValues)
    {
        ASSERT_EQ(Open(150), kResultSuccess);
        comlite::ComBstr device = Text("旧设备");
        comlite::ComBstr description = Text("探测器"); // the same text comes back
        // Kept to compare the pointer itself: equal text in a new string would not be enough.
        const BSTR callerDescription = description.Get();
        // prop and trayRoad start at -1 and must change to 4 and 3, while 7 and 9 are values the
        // family does not deliver and must stay.
        SHORT prop = -1, trayRoad = -1, trayNo = 7, trayCode = 9;
        LONG result = -1;
        BSTR deviceOut = device.Get();
        BSTR descriptionOut = description.Get();
        m_control->UpDevice(
            1, 1, 1, &deviceOut, &descriptionOut, &prop, &trayRoad, &trayNo, &trayCode, &result);
        ASSERT_EQ(result, kResultSuccess);
        // Takes over the string the control has put in place of the caller's, so that it is freed
        // at the end of the test.
        const comlite::ComBstr newDevice = comlite::ComBstr::Attach(deviceOut);
        EXPECT_EQ(newDevice.ToUtf8(), "01020304");
        EXPECT_EQ(descriptionOut, callerDescription); // an unchanged text is not replaced
        EXPECT_EQ(prop, 4);
        EXPECT_EQ(trayRoad, 3);
        EXPECT_EQ(trayNo, 7);
        EXPECT_EQ(trayCode, 9);

        // All ten values differ, so a total written to the wrong place shows up.
        SHORT totals[10] = { 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 };
        m_control->GetSystemData(1, &totals[0], &totals[1], &totals[2], &totals[3], &totals[4], &totals[5],
            &totals[6], &totals[7], &totals[8], &totals[9], &result);
        ASSERT_EQ(result, kResultSuccess);
        // Only two places change: 11 becomes 2 and 15 becomes 120. The other eight keep the
        // caller's numbers.
        const SHORT expected[10] = { 2, 12, 13, 14, 120, 16, 17, 18, 19, 20 };
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(totals[i], expected[i]) << "total " << i;
    }

    TEST_F(OutputsAndPoll, StationUploadWithoutDeviceTextLeavesTheCallersText)
    {
        ASSERT_EQ(Open(25), kResultSuccess);
        comlite::ComBstr device = Text("01020304");
        const BSTR callerDevice = device.Get();
        BSTR deviceOut = callerDevice;
        BSTR descriptionOut = nullptr;
        LONG result = -1;
        m_control->UpRepeater(1, 3, &deviceOut, &descriptionOut, &result);
        ASSERT_EQ(result, kResultSuccess);
        // Compares pointers, so the control may not even swap the text for an equal copy.
        EXPECT_EQ(deviceOut, callerDevice);
        const comlite::ComBstr description = comlite::ComBstr::Attach(descriptionOut);
        EXPECT_EQ(description.ToUtf8(), "中继");
    }

    TEST_F(OutputsAndPoll, TickDuringAnOperationIsSkippedAndNotCounted)
    {
        ASSERT_EQ(Open(150), kResultSuccess);
        LONG result = -1;
        m_control->StartQuery(1, 2, 0, &result); // polling on
        CCommTestDlg* dialog = m_control->TestDialog();
        ASSERT_NE(dialog, nullptr);
        // Ticks the window from inside the download, as a timer would if it fired while the
        // operation was still waiting for the panel.
        m_partial->duringDownload = [dialog] { dialog->Tick(); };
        m_log.calls.clear();
        m_control->DownDevice(1, 1, 1, Text("01020304").Get(), Text("x").Get(), 0, 0, 0, 0, &result);
        EXPECT_EQ(result, kResultSuccess);
        EXPECT_TRUE(m_log.calls.empty()); // no poll inside the download
        // The skipped tick counts neither as a test nor as a failure, so the figures in the window
        // are not spoilt by a busy port.
        EXPECT_EQ(dialog->TestCount(), 0);

        dialog->Tick(); // between operations the poll runs and its success is counted
        EXPECT_EQ(m_log.calls, std::vector<std::string> { "hs:QueryEvents" });
        EXPECT_EQ(dialog->TestCount(), 1);
        EXPECT_EQ(dialog->SuccessCount(), 1);
        EXPECT_EQ(dialog->FailureCount(), 0);
    }

    TEST_F(OutputsAndPoll, BatchCodesPollNothingAndEverySecondTickIsSkipped)
    {
        ASSERT_EQ(Open(191), kResultSuccess);
        LONG result = -1;
        m_control->StartQuery(1, 2, 0, &result);
        CCommTestDlg* dialog = m_control->TestDialog();
        ASSERT_NE(dialog, nullptr);
        m_log.calls.clear();
        // A single poll answers 0 for a batch code and reaches no family, as the empty log below
        // confirms.
        EXPECT_EQ(m_control->QueryOnce(), 0);
        // Of the three ticks the first fails and is counted, the second is skipped, and the third
        // fails again, which gives 2 tests and 2 failures.
        dialog->Tick();
        dialog->Tick(); // skipped after the failure
        dialog->Tick();
        EXPECT_TRUE(m_log.calls.empty());
        EXPECT_EQ(dialog->TestCount(), 2);
        EXPECT_EQ(dialog->SuccessCount(), 0);
        EXPECT_EQ(dialog->FailureCount(), 2);
    }

    // The real families behind the control object, a simulated panel on the fake port.
    class PollDialogLines : public ::testing::TestWithParam<int>
    {
    protected:
        // The panel, the open and the StartQuery calls must all use the same number, or the panel
        // would be addressed under another one than its own.
        static constexpr BYTE kController = 3;

        void SetUp() override
        {
            // Has to be a writable array, because mkdtemp replaces the X characters in place.
            char pattern[] = "/tmp/qel-polldlg-XXXXXX";
            m_folder = ::mkdtemp(pattern);
            // Turns an error that reaches the prompter into a test failure, with its text in the
            // message.
            m_prompter.setErrorHandler([](const QString& error) { ADD_FAILURE() << error.toStdString(); });
            m_guard = std::make_unique<prompter::ScopedPrompter>(m_prompter);
            if (GetParam() == 20) {
                auto seq = std::make_unique<panelsim::SeqPanel>();
                // Taken before the panel is moved into SimPanel, which owns it from then on. For
                // other codes m_seq stays null, and the test uses that to choose how to plant its
                // event.
                m_seq = seq.get();
                m_panel = std::make_unique<panelsim::SimPanel>(GetParam(), kController, std::move(seq));
            } else {
                m_panel = std::make_unique<panelsim::SimPanel>(
                    GetParam(), kController, panelsim::MakeFamilyPanel(GetParam(), &m_clock));
            }
            QelComEnvironment environment;
            environment.clock = &m_clock;
            environment.logFolder = m_folder;
            // Remembers the port that the control will own, because the bridge needs it. The port
            // number asked for is ignored.
            environment.openPort = [this](int) -> std::unique_ptr<serial::SerialPort> {
                auto port = std::make_unique<serial::FakeSerialPort>(m_clock);
                m_port = port.get();
                return port;
            };
            comlite::ComPtr<IQelComCtl> control;
            ASSERT_EQ(comlite::CreateComObject<CQelComCtl>(
                          nullptr, IQelComCtl::Iid, control.PutVoid(), environment),
                comlite::S_OK);
            m_control = comlite::ComPtr<CQelComCtl>(static_cast<CQelComCtl*>(control.Get()));
            LONG result = -1;
            m_control->OpenQelCom(1, kController, static_cast<BYTE>(GetParam()), 0, &result);
            ASSERT_EQ(result, kResultSuccess);
            // Can only be built after the open, which creates the port. The check above ends the
            // setup on a failed open, before m_port is dereferenced.
            m_bridge = std::make_unique<panelsim::FakePortPanel>(*m_port, *m_panel);
        }
        void TearDown() override
        {
            // The order matters: the bridge refers to the port and goes before the control that
            // owns it, the prompter stays in place until the control is gone, and the folder is
            // removed last.
            m_bridge.reset();
            m_control.Reset();
            m_guard.reset();
            std::filesystem::remove_all(m_folder);
        }

        timing::ManualClock m_clock { 1000 };
        std::filesystem::path m_folder;
        prompter::ScriptedPrompter m_prompter;
        std::unique_ptr<prompter::ScopedPrompter> m_guard;
        std::unique_ptr<panelsim::SimPanel> m_panel;
        panelsim::SeqPanel* m_seq = nullptr;
        serial::FakeSerialPort* m_port = nullptr;
        comlite::ComPtr<CQelComCtl> m_control;
        std::unique_ptr<panelsim::FakePortPanel> m_bridge;
    };

    TEST_P(PollDialogLines, EventsOfThePollAreListedInTheShownWindow)
    {
        // Plants the same four bytes in either kind of panel, as a queued event or as an entry in
        // its store. They are expected in the window as 01020304.
        if (m_seq)
            m_seq->QueueEvent(0x15, { 1, 2, 3, 4 });
        else
            panelsim::HandshakePanel::AddIsolated(m_panel->Store(), { 1, 2, 3, 4 });
        LONG result = -1;
        m_control->StartQuery(kController, 1, 0, &result); // hidden: nothing is listed
        ASSERT_EQ(result, kResultSuccess);
        EXPECT_TRUE(m_control->TestDialog()->ResultLines().isEmpty());

        m_control->StartQuery(kController, 3, 0, &result); // shown
        bool listed = false;
        constexpr int kPolls = 5;
        // The event need not be listed by the first poll: there are up to five, and the loop ends
        // as soon as one lists it.
        for (int i = 0; i < kPolls && !listed; ++i) {
            m_control->StartQuery(kController, 1, 0, &result);
            for (const QString& line : m_control->TestDialog()->ResultLines())
                listed = listed || line.contains(QStringLiteral("01020304"));
        }
        // On failure the message holds all the lines of the window, to show what the polls did
        // bring.
        EXPECT_TRUE(listed) << m_control->TestDialog()->ResultLines().join(QLatin1Char('\n')).toStdString();
    }

    // Runs the test once with the sequenced panel and once with a handshake panel, under the names
    // Code20 and Code150.
    INSTANTIATE_TEST_SUITE_P(Families, PollDialogLines, ::testing::Values(20, 150),
        [](const ::testing::TestParamInfo<int>& info) { return "Code" + std::to_string(info.param); });

} // namespace
} // namespace qelcom::testing
