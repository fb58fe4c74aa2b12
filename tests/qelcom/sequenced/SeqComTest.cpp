// The sequenced-frame family behind the control object: the interface's texts and outputs, through
// the dispatch, down to the simulated panel and back.

#include "CQelComCtl.h"
#include "ComBstr.h"
#include "ComObject.h"
#include "ComPtr.h"
#include "FakeSerialPort.h"
#include "ManualClock.h"
#include "ResultCodes.h"
#include "ScriptedPrompter.h"
#include "SeqPanel.h"
#include "SimPanel.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace qelcom;

namespace
{

constexpr BYTE kCom = 1;
constexpr BYTE kController = 5;

// The panel's answers go straight into the port's input queue.
class QueueLine final : public panelsim::PanelLine
{
public:
    explicit QueueLine(serial::FakeSerialPort& port)
        : m_port(port)
    {
    }
    // The parity is dropped, since the input queue takes plain bytes. This override would hide
    // other Send overloads of the base, so the using-declaration brings them back.
    void Send(uint8_t byte, serial::Parity) override { m_port.QueueInput({ byte }); }
    using PanelLine::Send;

private:
    serial::FakeSerialPort& m_port;
};

// Runs each test against a real control object and a simulated panel; the parameter is the
// protocol code, 20 or 25, and is given to both sides.
class SeqComTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/qel-seqcom-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        // An error reported through the prompter fails the running test, even if the interface
        // call itself returns the expected result.
        m_prompter.setErrorHandler([](const QString& error) { ADD_FAILURE() << error.toStdString(); });
        m_guard = std::make_unique<prompter::ScopedPrompter>(m_prompter);
        m_panel
            = std::make_unique<panelsim::SimPanel>(GetParam(), kController, panelsim::MakeSequencedPanel());
        QelComEnvironment environment;
        environment.clock = &m_clock;
        environment.logFolder = m_folder;
        // Called when the control opens its port. The responder keeps a raw pointer to the panel,
        // so m_panel must be set before OpenQelCom and must outlive the port.
        environment.openPort = [this](int) -> std::unique_ptr<serial::SerialPort> {
            auto port = std::make_unique<serial::FakeSerialPort>(m_clock);
            port->SetResponder(
                [panel = m_panel.get()](serial::FakeSerialPort& p, uint8_t byte, serial::Parity parity) {
                    // The line holds nothing but a reference to the port, so a temporary one for
                    // each written character is enough.
                    QueueLine line(p);
                    panel->OnChar(serial::EncodeSimChar(byte, parity), line);
                });
            return port;
        };
        comlite::ComPtr<IQelComCtl> control;
        // If this fails, SetUp returns with m_control still null; GoogleTest runs TearDown all the
        // same, which is why the pointer is tested there.
        ASSERT_EQ(
            comlite::CreateComObject<CQelComCtl>(nullptr, IQelComCtl::Iid, control.PutVoid(), environment),
            comlite::S_OK);
        m_control = control;
        LONG result = -1;
        m_control->OpenQelCom(kCom, kController, static_cast<BYTE>(GetParam()), 0, &result);
        ASSERT_EQ(result, kResultSuccess);
    }
    void TearDown() override
    {
        LONG result = 0;
        if (m_control)
            m_control->CloseQelCom(kCom, &result);
        // The control is released first, because it was built with the prompter guard in place and
        // with the log folder, both of which are taken away next.
        m_control.Reset();
        m_guard.reset();
        std::filesystem::remove_all(m_folder);
    }

    // Declared first and so destroyed last: the control and the fake ports hold on to this clock.
    timing::ManualClock m_clock { 1000 };
    std::filesystem::path m_folder;
    prompter::ScriptedPrompter m_prompter;
    std::unique_ptr<prompter::ScopedPrompter> m_guard;
    std::unique_ptr<panelsim::SimPanel> m_panel;
    comlite::ComPtr<IQelComCtl> m_control;
};

TEST_P(SeqComTest, DeviceDownloadThenUpload)
{
    const bool code20 = GetParam() == 20;
    // Code 25 writes the device as decimal loop, address and type: 002, 003 and 12 match the loop
    // 2 and address 3 passed below. Code 20 takes four digit pairs instead.
    const std::string device = code20 ? "0102*312" : "00200312";
    LONG result = -1;
    m_control->DownDevice(kController, 2, 3, comlite::ComBstr::FromUtf8(device).Get(),
        comlite::ComBstr::FromUtf8("火警").Get(), 4, 0, 0, 0, &result);
    ASSERT_EQ(result, kResultSuccess);
    comlite::ComBstr upDevice;
    comlite::ComBstr upText;
    SHORT prop = -1, road = -1, no = -1, code = -1;
    m_control->UpDevice(kController, 2, 3, upDevice.Put(), upText.Put(), &prop, &road, &no, &code, &result);
    ASSERT_EQ(result, kResultSuccess);
    // The sequenced definitions keep "*" as it is: it goes through the hexadecimal pair as the digit A.
    EXPECT_EQ(upDevice.ToUtf8(), code20 ? "0102A312" : "00200312");
    // Uploads come back padded to the field. Code 20 has seven character cells, so two Hanzi leave
    // five blanks; code 25 has 32 bytes, so the four GB2312 bytes of two Hanzi leave 28.
    EXPECT_EQ(upText.ToUtf8(), code20 ? "火警     " : "火警" + std::string(28, ' '));
    EXPECT_EQ(prop, 4);
}

TEST_P(SeqComTest, FormulaAndKeysThroughTheInterface)
{
    const bool code20 = GetParam() == 20;
    const char* formula = code20 ? "01020304+20304050==x0607080910" : "G0102304x=S**012**01";
    LONG result = -1;
    m_control->DownFormula(kController, 0, 0, comlite::ComBstr::FromUtf8(formula).Get(), &result);
    ASSERT_EQ(result, kResultSuccess);
    comlite::ComBstr text;
    m_control->UpFormula(kController, 0, 1, text.Put(), &result);
    ASSERT_EQ(result, kResultSuccess);
    EXPECT_EQ(text.ToUtf8(), formula);

    // Manual-key groups are checked for code 25 only.
    const char* key = code20 ? "00002100" : "00500064";
    result = -1;
    // Group 7 is the value under test: code 25 refuses it, while code 20 lets it through. The next
    // call repeats the download with group 1, which both accept.
    m_control->DownManualKey(kController, 1, 7, 6, comlite::ComBstr::FromUtf8(key).Get(), &result);
    EXPECT_EQ(result, code20 ? kResultSuccess : kResultInvalidParameter);
    m_control->DownManualKey(kController, 1, 1, 6, comlite::ComBstr::FromUtf8(key).Get(), &result);
    ASSERT_EQ(result, kResultSuccess);
    comlite::ComBstr upKey;
    m_control->UpManualKey(kController, 1, 1, 6, upKey.Put(), &result);
    ASSERT_EQ(result, kResultSuccess);
    // Code 20 sends just the number 21 out of the eight characters and prints it back with three
    // digits. Code 25 gets its full text back, because type 64 has a code of its own in the frame.
    EXPECT_EQ(upKey.ToUtf8(), code20 ? "021" : key);
}

TEST_P(SeqComTest, CommandsAndTheirAcknowledgement)
{
    LONG result = -1;
    m_control->ResetController(kController, &result);
    EXPECT_EQ(result, kResultSuccess);
    m_control->SetDeviceState(comlite::ComBstr::FromUtf8("01020312").Get(), 1, &result);
    EXPECT_EQ(result, kResultSuccess);
    m_control->SetControllerTime(kController, 26, 12, 31, 9, 5, &result);
    EXPECT_EQ(result, kResultSuccess);
    // The panel stores month, day, hour and minute as 12, 31, 09 and 05. The year 26 passed to the
    // call is not in the frame, so it does not show up here.
    EXPECT_EQ(m_panel->Store().Get("panel", "clock").toString(), "12310905");
    // With the panel's answer held back, the same kind of command that succeeded above has to end
    // as a time-out, which shows that success depends on the acknowledgement.
    m_panel->Faults().Arm(panelsim::Fault::NoAnswer, 1);
    m_control->MuteController(kController, &result);
    EXPECT_EQ(result, kResultTimeout);
}

// The generated names end in Code20 and Code25, so a failure shows at once which protocol broke.
INSTANTIATE_TEST_SUITE_P(Seq, SeqComTest, ::testing::Values(20, 25),
    [](const ::testing::TestParamInfo<int>& info) { return "Code" + std::to_string(info.param); });

} // namespace
