/*
 * Checks that ClsComm turns its calls into the right server calls, and the server's answers back
 * into results, outputs and messages. The fixture puts a fake server into a temporary class
 * registry before it creates ClsComm, and the tests steer that fake through one shared
 * FakeQelComState: they put results, texts and numbers in and read the recorded calls out.
 * Messages are checked in two places, as dialogs of a scripted prompter, whose answers have to be
 * queued before the call and be used up by the end, and as the text held by FrmMsgBox. The last
 * two tests run with an empty registry instead.
 */
#include "ClsComm.h"

#include "FakeQelCom.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ScriptedPrompter.h"
#include "TestProgramFolder.h"

#include <gtest/gtest.h>

namespace
{

// A controller with a fixed type and address that records whether MarkBDownload was called. The
// flag is set and not cleared again, so a test that needs it clear makes a new controller.
class FakeController : public PanelLinkTarget
{
public:
    FakeController(int type, int id)
        : type(type)
        , id(id)
    {
    }
    int PanelControllerType() const override { return type; }
    int PanelAddress() const override { return id; }
    void MarkBDownload() override { bDownload = true; }
    int type;
    int id;
    bool bDownload = false;
};

// The dialog text expected when an operation is answered with result code 10.
const QString kPortFailed = "串口打开失败，请检查！";

// Members are built in the order they are declared, so the folder exists before the fake registers
// in it and the prompter before the scope that is given it.
class ClsCommTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake has to be registered before ClsComm is constructed; with an empty registry
        // ClsComm comes up unavailable, as the tests without a registered server show.
        m_fake = std::make_unique<FakeQelCom>(m_folder.registryPath());
        ASSERT_TRUE(m_fake->ok());
        state = m_fake->state();
        // FrmMsgBox is reached through static calls, so its text would carry over from one test to
        // the next if it were not unloaded.
        FrmMsgBox::Unload();
        // With this flag clear StartComm refuses with the no-port dialog, so the tests begin with
        // it set.
        ModPublic::g_bComFound = true;
        m_prompter.setErrorHandler([](const QString& e) { ADD_FAILURE() << e.toStdString(); });
        comm = std::make_unique<ClsComm>();
        ASSERT_TRUE(comm->IsAvailable()) << comm->CreationError().toStdString();
        // The callback reads the member whenever it is called, so a test can change the current
        // controller after ClsComm has been built.
        comm->SetCurrentControllerSource([this] { return current; });
    }
    void TearDown() override
    {
        // ClsComm is released while the fake server still exists, and the pending answers are
        // counted after that, so that the release is covered by the count.
        comm.reset();
        FrmMsgBox::Unload();
        EXPECT_EQ(m_prompter.pendingAnswers(), 0u);
        m_fake.reset();
    }
    // Hands out the call log and empties it, so the next comparison sees just the calls made
    // since. Some tests call it and drop the result, to get rid of calls made while setting up.
    std::vector<std::string> takeCalls()
    {
        std::vector<std::string> c = state->calls;
        state->calls.clear();
        return c;
    }
    std::shared_ptr<FakeController> controller(int type, int id = 3)
    {
        return std::make_shared<FakeController>(type, id);
    }

    TestProgramFolder m_folder;
    prompter::ScriptedPrompter m_prompter;
    prompter::ScopedPrompter m_scope { m_prompter };
    std::unique_ptr<FakeQelCom> m_fake;
    // Not owned here; it comes from m_fake and may be used only until TearDown resets that.
    FakeQelComState* state = nullptr;
    std::unique_ptr<ClsComm> comm;
    std::shared_ptr<PanelLinkTarget> current;
};

using Calls = std::vector<std::string>;

// Several types share a code: 190 and 290 give 191, 150 and 255 give 150. Type 300 has no protocol
// and gives -1.
TEST_F(ClsCommTest, ProtocolCodeTable)
{
    const std::pair<int, int> table[]
        = { { 190, 191 }, { 290, 191 }, { 193, 193 }, { 20, 20 }, { 220, 20 }, { 50, 50 }, { 250, 50 },
              { 150, 150 }, { 255, 150 }, { 51, 51 }, { 151, 151 }, { 200, 200 }, { 300, -1 } };
    for (const auto& [type, code] : table)
        EXPECT_EQ(ClsComm::ProtocolCode(type), code) << type;
}

// Type 290 at address 7 on port 4 has to arrive as OpenQelCom(4,7,191,0), so the type is
// translated by the protocol table and the address passed as it is.
TEST_F(ClsCommTest, StartCommOpensWithTheProtocolCodeOfTheType)
{
    EXPECT_FALSE(comm->IsOpened());
    EXPECT_EQ(comm->RememberedPort(), 0);
    takeCalls();
    const std::pair<int, int> table[]
        = { { 290, 191 }, { 255, 150 }, { 220, 20 }, { 51, 51 }, { 200, 200 }, { 193, 193 } };
    for (const auto& [type, code] : table) {
        // Each pass has to begin with a closed link; the link of the pass before would otherwise
        // add the calls that close it.
        state->opened = false;
        EXPECT_TRUE(comm->StartComm(4, controller(type, 7)));
        // A closed link gets no close call.
        EXPECT_EQ(takeCalls(), (Calls { "IsOpened()", "OpenQelCom(4,7," + std::to_string(code) + ",0)" }))
            << type;
    }
    EXPECT_TRUE(comm->IsOpened());
}

// A start while a link is open closes that link, on the port it was opened on, whatever the new
// controller: one with a protocol, the NB4600 without one, the NB4600 on a port number no port has.
TEST_F(ClsCommTest, StartCommClosesALinkStillOpen)
{
    struct Case {
        const char* name;
        int port;
        int type;
        bool started;
        Calls after; // the calls after the close
    };
    // All three rows start from a link open on port 2. Type 150 opens anew, type 300 gets as far
    // as an open with zeros that is refused, and port 300 ends right after the close.
    const Case cases[] = {
        { "protocol", 3, 150, true, { "OpenQelCom(3,5,150,0)" } },
        { "no protocol", 3, 300, false, { "IsOpened()", "OpenQelCom(3,0,0,0)" } },
        { "no protocol, no port", 300, 300, false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrmMsgBox::Unload();
        // The query sent before the close takes its address from the current controller: 9 gives
        // StartQuery(9,0,1), while the new controller's address 5 can appear in the open only.
        current = controller(50, 9);
        state->opened = false;
        ASSERT_TRUE(comm->StartComm(2, current));
        takeCalls();
        if (!c.started)
            state->results["OpenQelCom"] = { 2 }; // the server refuses an open without a protocol
        EXPECT_EQ(comm->StartComm(c.port, controller(c.type, 5)), c.started);
        Calls expected { "IsOpened()", "StartQuery(9,0,1)", "CloseQelCom(2)" };
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(takeCalls(), expected);
        EXPECT_EQ(comm->IsOpened(), c.started);
        // Port 3 is remembered even where its open is refused. Port 300 does not fit 8 bits and is
        // not taken over, so the 2 of the first start remains.
        EXPECT_EQ(comm->RememberedPort(), c.port <= 255 ? c.port : 2);
    }
}

// A start is refused with a dialog when no port was found. A null controller is refused before the
// server is called, and after both refusals the remembered port is still 0.
TEST_F(ClsCommTest, StartCommRefusals)
{
    ModPublic::g_bComFound = false;
    m_prompter.answerMsgBox("没有可以使用的串口，请检查系统的硬件配置!", prompter::vbOK);
    EXPECT_FALSE(comm->StartComm(1, controller(50)));
    EXPECT_EQ(m_prompter.shown().at(0).title, "QelCfg");
    ModPublic::g_bComFound = true;
    takeCalls();
    // No answer is queued for this call, so a dialog here would fail the test through the error
    // handler.
    EXPECT_FALSE(comm->StartComm(1, nullptr));
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(comm->RememberedPort(), 0);
}

// A controller without a protocol still causes one open call, with zeros for address and code,
// before the start answers false and leaves its reason in FrmMsgBox.
TEST_F(ClsCommTest, NB4600HasNoProtocolAndLaterCallsFailAtOnce)
{
    state->results["OpenQelCom"] = { 2 };
    EXPECT_FALSE(comm->StartComm(1, controller(300, 4)));
    EXPECT_EQ(FrmMsgBox::Text(), "NB4600控制器没有通讯协议，不能与控制器通讯!");
    EXPECT_EQ(takeCalls().back(), "OpenQelCom(1,0,0,0)");
    // An address that does not fit 8 bits opens nothing either, silently.
    FrmMsgBox::Unload();
    // Address 300 is not cut down to 8 bits, which would give 44 and open a link to another
    // controller; the open goes out with zeros.
    EXPECT_FALSE(comm->StartComm(1, controller(50, 300)));
    EXPECT_EQ(takeCalls().back(), "OpenQelCom(1,0,0,0)");
    EXPECT_EQ(FrmMsgBox::Text(), "");
}

// The result of the close decides the message: an ordinary close leaves FrmMsgBox empty,
// kResultChangesUnsent puts the text there. No dialog is shown, so StopComm does not wait for the
// user.
TEST_F(ClsCommTest, StopCommReportsChangesLeftUnsent)
{
    current = controller(193, 4);
    ASSERT_TRUE(comm->StartComm(2, current));
    comm->StopComm(2);
    EXPECT_EQ(FrmMsgBox::Text(), "");
    // The first StopComm closed the link, so the second round needs its own start.
    ASSERT_TRUE(comm->StartComm(2, current));
    state->results["CloseQelCom"] = { ClsComm::kResultChangesUnsent };
    comm->StopComm(2);
    EXPECT_EQ(takeCalls().back(), "CloseQelCom(2)");
    EXPECT_EQ(FrmMsgBox::Text(), "下载没能进行!");
    EXPECT_TRUE(m_prompter.shown().empty());
}

// The probe opens with the fixed address 1 and code 50 and closes the port even when the open
// failed. The queued 10 serves the first probe only, so the second one succeeds.
TEST_F(ClsCommTest, GetActiveComProbesAndAlwaysCloses)
{
    takeCalls();
    state->results["OpenQelCom"] = { 10 };
    EXPECT_FALSE(comm->GetActiveCom(8)); // no message box for a port that fails
    EXPECT_EQ(takeCalls(), (Calls { "OpenQelCom(8,1,50,0)", "CloseQelCom(8)" }));
    EXPECT_TRUE(comm->GetActiveCom(1));
}

// One server result with what the caller gets for it: the returned answer, and whether a dialog
// appears.
struct ResultCase {
    long code;
    bool answer;
    bool box;
};

// Only 0 counts as success, and only 10 brings up the dialog; 255, 2 and 6 fail without one.
TEST_F(ClsCommTest, ResultCodesMapToTrueFalseAndTheCode10Box)
{
    const ResultCase cases[] = { { 0, true, false }, { 10, false, true }, { 255, false, false },
        { 2, false, false }, { 6, false, false } };
    for (const ResultCase& c : cases) {
        state->results["DownDevice"] = { c.code };
        if (c.box)
            m_prompter.answerMsgBox(kPortFailed, prompter::vbOK);
        // The list of shown dialogs grows through the whole loop, so each row compares the growth,
        // not the total.
        const std::size_t before = m_prompter.shown().size();
        EXPECT_EQ(comm->DownloadDevice(1, 2, 3, "00010203", "说明", 4, 5, 6, 7), c.answer) << c.code;
        EXPECT_EQ(m_prompter.shown().size() - before, c.box ? 1u : 0u) << c.code;
    }
    EXPECT_EQ(state->calls.back(), "DownDevice(1,2,3,00010203,说明,4,5,6,7)");
    EXPECT_EQ(m_prompter.shown().back().title, "QelCfg");
}

// Such values are refused rather than cut down: 256 would otherwise reach the server as 0 and 300
// as 44, and another entry would be written.
TEST_F(ClsCommTest, ValuesOutsideEightBitsSendNothing)
{
    takeCalls();
    EXPECT_FALSE(comm->DownloadDevice(1, 256, 3, "00010203", "", 0, 0, 0, 0));
    EXPECT_FALSE(comm->DownloadManualKey(-1, 1, 1, 1, "000000"));
    EXPECT_FALSE(comm->DownMultiKz(1, 1, 1, 1, 300, "", ""));
    EXPECT_FALSE(comm->UploadFormula(1, 0, 40000, *std::make_unique<QString>()));
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(ClsCommTest, UploadDeviceWritesOutputsOnSuccessOnly)
{
    QString device = "keep";
    QString description = "keep";
    std::uint8_t prop = 99, road = 99, no = 99, code = 99;
    // One queued 6 fails the first upload. The second finds nothing queued and gets the fake's own
    // success, texts and numbers 1 to 4.
    state->results["UpDevice"] = { 6 };
    EXPECT_FALSE(comm->UploadDevice(1, 1, 1, device, description, prop, road, no, code));
    EXPECT_EQ(device, "keep");
    EXPECT_EQ(prop, 99);
    EXPECT_TRUE(comm->UploadDevice(1, 1, 1, device, description, prop, road, no, code));
    EXPECT_EQ(device, "00010203");
    EXPECT_EQ(description, "说明");
    EXPECT_EQ(prop, 1);
    EXPECT_EQ(road, 2);
    EXPECT_EQ(no, 3);
    EXPECT_EQ(code, 4);
    // A value that does not fit 8 bits is no success.
    state->numbers[0] = 300;
    // One number that does not fit fails the whole upload. Cut to 8 bits 300 would be stored as
    // 44; prop keeps the 1 of the upload before.
    EXPECT_FALSE(comm->UploadDevice(1, 1, 1, device, description, prop, road, no, code));
    EXPECT_EQ(prop, 1);
}

// The descriptions a panel sends back come without the blanks and NULs that pad its fixed-width
// field, through every operation that reads one; blanks before and inside the text stay.
TEST_F(ClsCommTest, UploadedDescriptionsComeWithoutThePanelsPadding)
{
    struct Case {
        std::u16string sent;
        QString kept;
    };
    // The second text is built with its length, 9, because it holds NULs; built from the pointer
    // alone it would end at the first of them.
    const Case cases[] = {
        { u"点3     ", QStringLiteral("点3") },
        { std::u16string(u" 一楼 大厅\0\0 ", 9), QStringLiteral(" 一楼 大厅") },
        { u"       ", QString() },
        { u"", QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.sent).toStdString());
        state->text2 = c.sent;
        QString device;
        QString description;
        std::uint8_t prop = 0, road = 0, no = 0, code = 0;
        ASSERT_TRUE(comm->UploadDevice(1, 1, 1, device, description, prop, road, no, code));
        EXPECT_EQ(description, c.kept);
        // The "x" shows that the read wrote the description at all; without it an empty result
        // could be one left over from the read before.
        description = "x";
        ASSERT_TRUE(comm->UploadMultikz(1, 1, 1, 1, prop, device, description));
        EXPECT_EQ(description, c.kept);
        description = "x";
        ASSERT_TRUE(comm->UploadRepeater(1, 1, device, description));
        EXPECT_EQ(description, c.kept);
        description = "x";
        ASSERT_TRUE(comm->UploadNetNode(1, 1, device, description));
        EXPECT_EQ(description, c.kept);
    }
}

struct MarkCase {
    int type;
    long code;
    bool marked;
};

// The choice depends on the controller type, not on its protocol code: 290 shares code 191 with
// 190 and is still not marked. Code 5 marks nothing, even for type 190.
TEST_F(ClsCommTest, InvalidParameterAnswerMarksBDownloadFor190And193Only)
{
    const MarkCase cases[]
        = { { 190, 2, true }, { 193, 2, true }, { 290, 2, false }, { 190, 5, false }, { 50, 2, false } };
    for (const MarkCase& c : cases) {
        for (int op = 0; op < 3; ++op) {
            // A new controller for each operation, so that a mark made by an earlier one cannot
            // pass for this one's.
            auto ctl = controller(c.type, 1);
            state->opened = false;
            ASSERT_TRUE(comm->StartComm(1, ctl));
            QString s1, s2;
            std::uint8_t a, b, d, e;
            if (op == 0) {
                state->results["UpDevice"] = { c.code };
                comm->UploadDevice(1, 1, 1, s1, s2, a, b, d, e);
            } else if (op == 1) {
                state->results["UpFormula"] = { c.code };
                comm->UploadFormula(1, 0, 1, s1);
            } else {
                state->results["UpManualKey"] = { c.code };
                comm->UploadManualKey(1, 1, 1, 1, s1);
            }
            EXPECT_EQ(ctl->bDownload, c.marked) << c.type << " " << c.code << " op " << op;
        }
    }
}

// The fake numbers its ten answers 1 to 10, so two outputs in the wrong order would show. The
// address 6 in the call comes from the link, as the method is given none.
TEST_F(ClsCommTest, GetControllerInfoWritesAllTenOnlyOnSuccess)
{
    ASSERT_TRUE(comm->StartComm(1, controller(50, 6)));
    std::int16_t v[10] = { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };
    state->results["GetSystemData"] = { 255 };
    EXPECT_FALSE(comm->GetControllerInfo(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]));
    for (std::int16_t x : v)
        EXPECT_EQ(x, -1);
    EXPECT_TRUE(comm->GetControllerInfo(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(v[i], i + 1);
    EXPECT_EQ(state->calls.back(), "GetSystemData(6)");
}

// StartTest and StopTest go by the current controller and work here without a StartComm. For types
// 190, 193 and 290 the server is not called at all.
TEST_F(ClsCommTest, StartTestSkipsThe4600AndSendsTwoQueriesOtherwise)
{
    for (int type : { 190, 193, 290 }) {
        FrmMsgBox::Unload();
        current = controller(type, 2);
        takeCalls();
        comm->StartTest();
        EXPECT_TRUE(takeCalls().empty());
        EXPECT_EQ(FrmMsgBox::Text(), "Qel4600不支持通讯测试!");
    }
    current = controller(50, 2);
    comm->StartTest();
    EXPECT_EQ(takeCalls(), (Calls { "StartQuery(2,3,1)", "StartQuery(2,2,1)" }));
    comm->StopTest();
    EXPECT_EQ(takeCalls(), (Calls { "StartQuery(2,0,1)" }));
}

// Unlike UploadDevice, these uploads let the texts through whenever the server wrote them, even
// with a failing result; the number prop is not taken over then.
TEST_F(ClsCommTest, MultiLineAndBroadcastTextsHoldWhatTheComponentLeft)
{
    std::uint8_t prop = 77;
    QString device = "mine";
    QString description = "mine too";
    state->results["UpMultiKz"] = { 5 };
    EXPECT_FALSE(comm->UploadMultikz(1, 1, 1, 1, prop, device, description));
    EXPECT_EQ(device, "mine"); // the component wrote nothing
    EXPECT_EQ(prop, 77);
    state->writeTextsAlways = true;
    state->results["UpMultiKz"] = { 5 };
    EXPECT_FALSE(comm->UploadMultikz(1, 1, 1, 1, prop, device, description));
    EXPECT_EQ(device, "00010203");
    EXPECT_EQ(description, "说明");
    EXPECT_EQ(prop, 77);
    QString key = "x";
    state->results["UpBroadKey"] = { 6 };
    EXPECT_FALSE(comm->UploadBroadCast(1, 1, 1, 1, key));
    EXPECT_EQ(key, "00010203");
}

// With leaveResult the fake returns without setting a result, so ClsComm's own start value becomes
// the answer. It has to be a failing one, since 0 would read as success.
TEST_F(ClsCommTest, UnservedOperationsKeepTheCallersResult)
{
    state->leaveResult["ClearDefinition"] = true;
    // A clear of kind 1 the family does not have: nothing was cleared, so the call does not pass for a
    // clear (it held the component's untouched start value as a success before).
    EXPECT_FALSE(comm->ClearDefinition(1, 1));
    state->leaveResult["UpFormula"] = true;
    QString formula = "old";
    EXPECT_FALSE(comm->UploadFormula(1, 0, 1, formula)); // an upload that never happened
    EXPECT_EQ(formula, "old");
    state->leaveResult["UpRunRecord"] = true;
    QString kind = "k", time = "t", device = "d", description = "s";
    EXPECT_FALSE(comm->UploadRunRecord(1, 3, kind, time, device, description)); // a record kind not served
    EXPECT_EQ(QStringList({ kind, time, device, description }), QStringList({ "k", "t", "d", "s" }));
}

// Calls each operation once to pin the server method and the argument order. The names differ in
// places: DownBroadCast arrives as DownBroadKey, DownTelephone as DownTelKey and DownloadNetNode
// as DownNode.
TEST_F(ClsCommTest, OtherRecordOperationsPassTheirArguments)
{
    QString a, b, c, d;
    takeCalls();
    EXPECT_TRUE(comm->DownloadChinese(3, "楼"));
    EXPECT_TRUE(comm->DownloadFormula(3, 1, 0, "f"));
    EXPECT_TRUE(comm->DownloadRepeater(3, 4, "00000001", "r"));
    EXPECT_TRUE(comm->UploadRepeater(3, 4, a, b));
    EXPECT_TRUE(comm->DownloadNetNode(3, 5, "00000002", "n"));
    EXPECT_TRUE(comm->UploadNetNode(3, 5, a, b));
    EXPECT_TRUE(comm->DownTitle(3, "t"));
    // The first argument is 300 and passes, so it is not held to the 8 bits that the other
    // operations demand.
    EXPECT_TRUE(comm->UploadRunRecord(300, 1, a, b, c, d));
    EXPECT_EQ(d, "t4");
    EXPECT_TRUE(comm->DownBroadCast(3, 1, 2, 4, "000001"));
    EXPECT_TRUE(comm->DownTelephone(3, 1, 2, 4, "000002"));
    EXPECT_EQ(takeCalls(),
        (Calls { "DownChineseWord(3,楼)", "DownFormula(3,1,0,f)", "DownRepeater(3,4,00000001,r)",
            "UpRepeater(3,4)", "DownNode(3,5,00000002,n)", "UpNode(3,5)", "DownTitle(3,t)",
            "UpRunRecord(300,1)", "DownBroadKey(3,1,2,4,000001)", "DownTelKey(3,1,2,4,000002)" }));
}

// Without a server ClsComm can still be built and called: the reason is kept in CreationError and
// the calls answer false. The fixture is not used because it would register the fake.
TEST(ClsCommNotRegistered, EveryOperationAnswersFalse)
{
    TestProgramFolder folder; // an empty class registry
    ClsComm comm;
    EXPECT_FALSE(comm.IsAvailable());
    EXPECT_FALSE(comm.CreationError().isEmpty());
    EXPECT_FALSE(comm.GetActiveCom(1));
    EXPECT_FALSE(comm.IsOpened());
    EXPECT_FALSE(comm.DownloadChinese(1, "楼"));
    EXPECT_EQ(ModPublic::g_strDownloadPrompt, "此操作将改变控制器相关定义，是否下载？");
}

// Without the component a transfer is refused naming the missing server, with the caption of the
// no-port box, whatever the probe flag says (it stays false then, as nothing could be probed).
TEST(ClsCommNotRegistered, StartCommSaysTheServerIsNotRegistered)
{
    TestProgramFolder folder;
    prompter::ScriptedPrompter scripted;
    prompter::ScopedPrompter scope { scripted };
    scripted.setErrorHandler([](const QString& e) { ADD_FAILURE() << e.toStdString(); });
    ClsComm comm;
    // The flag is global, so its value is put back at the end for the tests that run later.
    const bool saved = ModPublic::g_bComFound;
    // Both values have to give the same dialog. If the flag were asked before the server, the
    // clear one would bring up the no-port text.
    for (const bool found : { false, true }) {
        SCOPED_TRACE(found ? "probe flag set" : "probe flag clear");
        ModPublic::g_bComFound = found;
        scripted.answerMsgBox("通讯服务程序没有注册，不能与控制器通讯!", prompter::vbOK);
        const std::size_t before = scripted.shown().size();
        EXPECT_FALSE(comm.StartComm(1, std::make_shared<FakeController>(50, 1)));
        ASSERT_EQ(scripted.shown().size(), before + 1);
        EXPECT_EQ(scripted.shown().back().title, "QelCfg");
        EXPECT_EQ(scripted.shown().back().buttons, prompter::vbOKOnly);
        EXPECT_EQ(comm.RememberedPort(), 0);
    }
    ModPublic::g_bComFound = saved;
    EXPECT_EQ(scripted.pendingAnswers(), 0u);
}

} // namespace
