// The 4600 family's transfers end to end: the toolbar command runs in its frame on a 4600 driver, the
// records call the panel-link client, the client creates the real communication server library, which
// opens COM1 on a simulated line to a simulated batch-family panel. Downloads fill the server's cache
// and go out when the link closes, after the server's own questions; the first read fetches the whole
// panel after its questions. Every question is answered by the test.
//  - whole controller (devices, a bound hand key, multi-line and broadcast panels, equations):
//    download, then upload into an empty controller, and every item compared;
//  - cancel in the middle of a download: the link is left open, so nothing reaches the panel;
//  - a download declined at the server's question, and a panel that stops answering before the
//    batch goes out: reported, never a success;
//  - the family's pane rules on the multi-line pane (question, asked twice for the selected rows,
//    closing line), and a panel of which only some points are stored.

#include "ClsBroadCast740Ch.h"
#include "ClsComm.h"
#include "ClsControlInfoCh4600.h"
#include "ClsDatabase.h"
#include "ClsEquationInfoCh4600.h"
#include "ClsKeyInfoCh4600.h"
#include "ClsLoopInfoCh4600.h"
#include "ClsMultiKz740Ch.h"
#include "ClsNodeType.h"
#include "EquationText.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "PrompterGuard.h"
#include "SimPanelLine.h"
#include "TestProgramFolder.h"
#include "clsDevInfoCh4600.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace
{

constexpr int kPort = 1;
constexpr int kPanelAddress = 3;
constexpr int kPollMs = 2;
constexpr int kType = ClsControlInfo::kType4600New; // batch family, multi-line and broadcast panels
constexpr int kKeysPerPanel = 64;
constexpr int kPointsPerPanel = 14;
constexpr int kDevices = 6;
constexpr int kBroadCastKeys = 90;
constexpr int kEquations = 2;
const QString kController = QStringLiteral("TLBControllerInfor");
const QString kMultiKz = QStringLiteral("TLBMultiKzDetail");

// The driver's own question and the server's questions and notices.
const QString kDownloadPrompt = QStringLiteral("此操作将改变控制器相关定义，是否下载？");
const QString kAskUpload = QStringLiteral("系统需要从Qel4600控制器读取数据,是否继续<上传设备定义数据>?");
const QString kAskUploadState = QStringLiteral("控制器是否已处于<上传设备定义数据>状态?");
const QString kUploadDone = QStringLiteral("<上传设备定义数据>成功!");
const QString kAskDownload = QStringLiteral("是否将数据下载到控制器中?");
const QString kAskDownloadState = QStringLiteral("控制器是否处于<下载设备定义数据>状态?");
const QString kDownloadDone = QStringLiteral("<下载设备定义数据>成功!");
const QString kDownloadNotDone = QStringLiteral("<下载设备定义数据>没有进行!");
const QString kDownloadTimedOut
    = QStringLiteral("<下载设备定义数据>失败,按<确定>重试, 原因：应答超时(请检查通讯线路)");
// The client's line when definitions stay unsent.
const QString kUnsent = QStringLiteral("下载没能进行!");

QString Real(int a, int b)
{
    return QStringLiteral("010001%1=01%2").arg(a, 2, 10, QLatin1Char('0')).arg(b, 4, 10, QLatin1Char('0'))
        + QStringLiteral("0305");
}

// Content of the family's equation n (4-digit number) with a RealContent.
QString Content(int n, const QString& real)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) + QStringLiteral("\t")
        + EquationText::GetContentFromRealContent(real);
}

// Sets g_bCancel once the message loop has run `turns` times (each transferred item lets it run once).
class CancelAfter
{
public:
    explicit CancelAfter(int turns)
        : m_left(turns)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (--m_left <= 0) {
                ModPublic::g_bCancel = true;
                m_timer.stop();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    int m_left;
};

class Ch4600TransfersE2eTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_line.MapPort(m_folder.path(), kPort, QELCOM_LIBRARY, false);
        if (HasFatalFailure())
            return;
        FrmMsgBox::Unload();
        ModPublic::ReleaseDatabase();
        ASSERT_TRUE(ModPublic::g_objDatabase().OpenDb());
        ModPublic::LoadDeviceTypes();
        FrmMsgBox::Unload();
        ModPublic::g_bCancel = false;
        ModPublic::g_bModified = false;
        ModPublic::g_bOperating = false;
        ModPublic::g_nComPort = kPort;
        SimPanelLine::NewClient();
        if (HasFatalFailure())
            return;
        m_line.Serve(ClsComm::ProtocolCode(kType), kPanelAddress, kPollMs);
        if (HasFatalFailure())
            return;
        m_driver = NewDriver(1);
        ASSERT_TRUE(ModPublic::g_objComm->GetActiveCom(kPort)) << ModPublic::g_objComm->LastResult();
        ModPublic::g_bComFound = true;
    }

    void TearDown() override
    {
        m_line.Stop();
        if (m_driver)
            m_driver->m_detail.m_MSFDetailGrid.release();
        ModPublic::g_objComm.reset();
        ModPublic::g_curController.reset();
        ModPublic::g_curLoop.reset();
        ModPublic::g_curNode.reset();
        ModPublic::g_colControllers.Clear();
        ModPublic::ReleaseDatabase();
        ModPublic::g_bCancel = false;
        ModPublic::g_bModified = false;
        ModPublic::g_bOperating = false;
        ModPublic::g_bComFound = false;
        FrmMsgBox::Unload();
    }

    std::shared_ptr<ClsControlInfoCh4600> NewDriver(int controllerId)
    {
        auto driver = std::make_shared<ClsControlInfoCh4600>();
        driver->SetControllerID(controllerId);
        driver->SetControllerType(kType);
        driver->ID = kPanelAddress;
        driver->SetbSaved(true);
        ModPublic::g_colControllers.Add(driver, NumberKey(controllerId));
        ModPublic::g_curController = driver;
        return driver;
    }

    // Loop 1 with kDevices registered devices (device 2 bound to key 2 of hand-key panel 1), hand-key
    // panel 1, multi-line panel 1, broadcast panel 1 and two equations.
    void FillController(ClsControlInfoCh4600& c)
    {
        auto loop = std::make_shared<ClsLoopInfoCh4600>();
        loop->SetLoopNumber(1);
        loop->SetControllerID(c.ControllerID());
        c.loops().Add(loop, NumberKey(1));
        for (int a = 1; a <= kDevices; ++a) {
            auto d = std::make_shared<clsDevInfoCh4600>();
            d->SetControllerID(c.ControllerID());
            d->SetLoopNumber(1);
            d->Setonecode(a);
            d->SetDeviceNumber(QStringLiteral("1010%1").arg(a, 2, 10, QLatin1Char('0')));
            d->SetDeviceType(a == 2 ? 3 : 2);
            d->SetDescription(QStringLiteral("烟感%1").arg(a));
            d->SetDevProperty(1);
            d->SetRegisteredFlag(true);
            if (a == 2) {
                d->Settrayroad(1);
                d->Settraynum(1);
                d->Settraycode(2);
            }
            loop->Devices().Add(d, NumberKey(a));
        }
        auto keys = std::make_shared<KeyPanel>();
        for (int k = 1; k <= kKeysPerPanel; ++k) {
            auto key = std::make_shared<ClsKeyInfoCh4600>();
            key->SetID(k);
            key->SetKeyNum(k);
            key->Setloopnum(1);
            key->Setpanelnum(1);
            key->SetControllerID(c.ControllerID());
            key->SetDeviceNumber(
                k == 2 ? QStringLiteral("101002") : QStringLiteral("3030%1").arg(k, 2, 10, QLatin1Char('0')));
            key->SetDevtype(3);
            keys->Add(key, NumberKey(k));
        }
        loop->handkeys().Add(keys);
        auto points = std::make_shared<MultiKzPanel>();
        for (int k = 1; k <= kPointsPerPanel; ++k) {
            auto p = std::make_shared<ClsMultiKz740Ch>();
            p->SetControllerID(c.ControllerID());
            p->SetLoopNumber(1);
            p->SetPanelNo(1);
            p->SetKeyNo(k);
            p->SetMultiKzNumber(QStringLiteral("2020%1").arg(k, 2, 10, QLatin1Char('0')));
            p->SetMultiKzType(3);
            p->SetmkzProperty(1);
            p->SetDescription(QStringLiteral("多线%1").arg(k));
            points->Add(p, NumberKey(k));
        }
        loop->MultiKzs()->Add(points);
        auto broadcast = std::make_shared<BroadCastPanel>();
        for (int k = 1; k <= kBroadCastKeys; ++k) {
            auto b = std::make_shared<ClsBroadCast740Ch>();
            b->SetControllerID(c.ControllerID());
            b->SetLoopNumber(1);
            b->SetPanelNo(1);
            b->SetKeyNo(k);
            b->SetBroadCastType(ClsBroadCast::kBroadcastType);
            b->SetBroadCastNumber(QStringLiteral("4040%1").arg(k, 2, 10, QLatin1Char('0')));
            broadcast->Add(b, NumberKey(k));
        }
        loop->BroadCasts().Add(broadcast);
        for (int n = 1; n <= kEquations; ++n) {
            auto e = std::make_shared<ClsEquationInfoCh4600>();
            e->SetEquationID(n);
            e->SetControllerID(c.ControllerID());
            e->SetContent(Content(n, Real(n, 100 + n)));
            c.Equations().Add(e, NumberKey(n));
        }
    }

    void Click(const QString& key, const QString& toolbar) { m_driver->TLBButtonClick(key, toolbar); }

    void ShowMultiKzPanel()
    {
        ModPublic::g_curLoop = *m_driver->loops().Item(1);
        auto node = std::make_shared<ClsNodeType>();
        node->SetNodeType(QStringLiteral("MULTIKZ"), m_driver, 11);
        ModPublic::g_curNode = node;
        m_grid = std::make_unique<ui::FlexGrid>();
        m_grid->SetCols(8);
        m_grid->SetRows(kPointsPerPanel + 1);
        for (int r = 1; r <= kPointsPerPanel; ++r) {
            m_grid->SetTextMatrix(r, 0, QString::number(r));
            m_grid->SetTextMatrix(r, 2, QStringLiteral("1"));
            m_grid->SetTextMatrix(r, 3, QString::number(r));
        }
        m_driver->m_detail.m_MSFDetailGrid.bind(m_grid.get());
    }

    // Takes the points `keys` out of multi-line panel 1 of loop 1 (the loader makes only the stored
    // points) and empties their rows but the first cell, as the view leaves them.
    void DropPoints(const std::vector<int>& keys)
    {
        MultiKzPanel& panel = **(*m_driver->loops().Item(1))->MultiKzs()->Item(1);
        for (const int k : keys) {
            panel.Remove(NumberKey(k));
            for (int c = 1; c < m_grid->Cols(); ++c)
                m_grid->SetTextMatrix(k, c, QString());
        }
    }
    // The multi-line points the panel holds for loop 1 (kept among its devices, loop number + 128).
    int PanelPoints()
    {
        return m_line.WithPanel([](panelsim::SimPanel& panel) {
            int n = 0;
            for (const QString& key : panel.Store().Root().value(QStringLiteral("devices")).toObject().keys())
                n += key.startsWith(QStringLiteral("129-")) ? 1 : 0;
            return n;
        });
    }

    // The server's questions when the link closes over a filled cache, answered Yes.
    void SendTheBatch()
    {
        m_prompter->answerMsgBox(kAskDownload, prompter::vbYes)
            .answerMsgBox(kAskDownloadState, prompter::vbYes)
            .answerMsgBox(kDownloadDone, prompter::vbOK);
    }
    // The same declined: the cache stays unsent.
    void DeclineTheBatch()
    {
        m_prompter->answerMsgBox(kAskDownload, prompter::vbNo).answerMsgBox(kDownloadNotDone, prompter::vbOK);
    }
    // The server's questions before the first read.
    void ReadThePanel()
    {
        m_prompter->answerMsgBox(kAskUpload, prompter::vbYes)
            .answerMsgBox(kAskUploadState, prompter::vbYes)
            .answerMsgBox(kUploadDone, prompter::vbOK);
    }
    // A new panel-link client (a server without cache), the old one released; a cache the old one
    // still holds unsent is offered once more and declined.
    void NewClient(bool offersUnsent)
    {
        if (offersUnsent)
            DeclineTheBatch();
        SimPanelLine::NewClient();
        ASSERT_TRUE(ModPublic::g_objComm->GetActiveCom(kPort));
    }

    bool Logged(const QString& line) const { return FrmMsgBox::Text().contains(line); }
    int Count(const QString& section)
    {
        return m_line.WithPanel(
            [&section](panelsim::SimPanel& panel) { return panel.Store().Count(section); });
    }
    std::string Log() const { return FrmMsgBox::Text().toStdString(); }

    TestProgramFolder m_folder;
    PrompterGuard m_prompter;
    SimPanelLine m_line;
    std::shared_ptr<ClsControlInfoCh4600> m_driver;
    std::unique_ptr<ui::FlexGrid> m_grid;
};

} // namespace

TEST_F(Ch4600TransfersE2eTest, WholeControllerDownloadThenUploadIntoEmptyController)
{
    FillController(*m_driver);
    const std::shared_ptr<ClsControlInfoCh4600> source = m_driver;
    // No question of the driver's own: the server asks when the link closes.
    SendTheBatch();
    Click(QStringLiteral("download"), kController);
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("成功"))) << Log();
    EXPECT_FALSE(Logged(kUnsent)) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_GE(Count(QStringLiteral("devices")), kDevices);
    EXPECT_EQ(Count(QStringLiteral("formulas")), kEquations);

    // An empty controller on a new client reads the whole panel after the server's questions.
    NewClient(false);
    m_driver = NewDriver(2);
    FrmMsgBox::Unload();
    ReadThePanel();
    Click(QStringLiteral("upload"), kController);
    EXPECT_TRUE(Logged(QStringLiteral("上传 控制器完成"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    EXPECT_TRUE(ModPublic::g_bModified);

    ASSERT_EQ(m_driver->loops().Count(), 1);
    ClsLoopInfo& from = **source->loops().Item(1);
    ClsLoopInfo& to = **m_driver->loops().Item(NumberKey(1));
    EXPECT_EQ(to.Devices().Count(), 242);
    for (const auto& d : from.Devices()) {
        const ClsDevInfo& u = **to.Devices().Item(NumberKey(d->onecode()));
        EXPECT_EQ(u.DeviceNumber(), d->DeviceNumber()) << d->onecode();
        EXPECT_EQ(u.DeviceType(), d->DeviceType()) << d->onecode();
        EXPECT_EQ(u.Description().trimmed(), d->Description()) << d->onecode();
        EXPECT_EQ(u.trayroad(), d->trayroad()) << d->onecode();
        EXPECT_EQ(u.traynum(), d->traynum()) << d->onecode();
        EXPECT_EQ(u.traycode(), d->traycode()) << d->onecode();
        EXPECT_TRUE(u.RegisteredFlag()) << d->onecode();
    }
    // The bound hand key came with its device.
    ASSERT_GE(to.handkeys().Count(), 1);
    const ClsKeyInfo& key = **(*to.handkeys().Item(1))->Item(NumberKey(2));
    EXPECT_EQ(key.DeviceNumber(), QStringLiteral("101002"));
    // Multi-line panel 1 and no second one.
    ASSERT_NE(to.MultiKzs(), nullptr);
    ASSERT_EQ(to.MultiKzs()->Count(), 1);
    const MultiKzPanel& fromPoints = **from.MultiKzs()->Item(1);
    const MultiKzPanel& toPoints = **to.MultiKzs()->Item(1);
    for (const auto& p : fromPoints) {
        const ClsMultiKz& u = **toPoints.Item(NumberKey(p->KeyNo()));
        EXPECT_EQ(u.MultiKzNumber(), p->MultiKzNumber()) << int(p->KeyNo());
        EXPECT_EQ(u.MultiKzType(), p->MultiKzType()) << int(p->KeyNo());
        EXPECT_EQ(u.Description().trimmed(), p->Description()) << int(p->KeyNo());
    }
    // Broadcast panel 1 and no second one.
    ASSERT_EQ(to.BroadCasts().Count(), 1);
    const BroadCastPanel& fromKeys = **from.BroadCasts().Item(1);
    const BroadCastPanel& toKeys = **to.BroadCasts().Item(1);
    for (const auto& b : fromKeys) {
        const ClsBroadCast& u = **toKeys.Item(NumberKey(b->KeyNo()));
        EXPECT_EQ(u.BroadCastNumber(), b->BroadCastNumber()) << int(b->KeyNo());
        EXPECT_EQ(u.BroadCastType(), b->BroadCastType()) << int(b->KeyNo());
    }
    // The one equation list.
    ASSERT_EQ(m_driver->Equations().Count(), kEquations);
    for (int i = 1; i <= kEquations; ++i)
        EXPECT_EQ((*m_driver->Equations().Item(i))->GetRealContent(), Real(i, 100 + i)) << i;
}

TEST_F(Ch4600TransfersE2eTest, CancelledDownloadLeavesTheLinkOpenSoNothingIsSent)
{
    FillController(*m_driver);
    {
        const CancelAfter cancel(3);
        Click(QStringLiteral("download"), kController);
    }
    EXPECT_TRUE(Logged(QStringLiteral("这个操作将被取消"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("成功"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_FALSE(ModPublic::g_bCancel);
    // The link was not closed: the server asked nothing and the panel holds nothing.
    EXPECT_TRUE(m_prompter->shown().empty());
    EXPECT_EQ(Count(QStringLiteral("devices")), 0);
    // Releasing the client offers what its cache holds; declined, it still reaches nothing.
    NewClient(true);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_EQ(Count(QStringLiteral("devices")), 0);
}

TEST_F(Ch4600TransfersE2eTest, DeclinedDownloadIsReportedNeverSuccess)
{
    FillController(*m_driver);
    // The whole controller: no success line in any case, the client's line for what stayed unsent.
    DeclineTheBatch();
    Click(QStringLiteral("download"), kController);
    EXPECT_TRUE(Logged(kUnsent)) << Log();
    EXPECT_EQ(Count(QStringLiteral("devices")), 0);

    // The multi-line pane asks the download question and writes a closing line - but not when the
    // server kept the points unsent.
    ShowMultiKzPanel();
    FrmMsgBox::Unload();
    m_prompter->answerMsgBox(kDownloadPrompt, prompter::vbYes);
    DeclineTheBatch();
    Click(QStringLiteral("downloadall"), kMultiKz);
    EXPECT_TRUE(Logged(kUnsent)) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("多线制成功"))) << Log();

    // Sent, it is a success.
    FrmMsgBox::Unload();
    m_prompter->answerMsgBox(kDownloadPrompt, prompter::vbYes);
    SendTheBatch();
    Click(QStringLiteral("downloadall"), kMultiKz);
    EXPECT_TRUE(Logged(QStringLiteral("下载 多线制成功"))) << Log();
    EXPECT_FALSE(Logged(kUnsent)) << Log();
    EXPECT_GE(Count(QStringLiteral("devices")), kPointsPerPanel);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
}

TEST_F(Ch4600TransfersE2eTest, PanelThatStopsAnsweringLeavesTheDownloadUnsent)
{
    FillController(*m_driver);
    // The panel goes silent before the batch goes out: the server reports the time-out, the user gives
    // up at the next offer, and the client reports what stayed unsent.
    m_line.Stop();
    m_prompter->answerMsgBox(kAskDownload, prompter::vbYes)
        .answerMsgBox(kAskDownloadState, prompter::vbYes)
        .answerMsgBox(kDownloadTimedOut, prompter::vbOK);
    DeclineTheBatch();
    Click(QStringLiteral("download"), kController);
    EXPECT_TRUE(Logged(kUnsent)) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("成功"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    // The cache is offered once more when the client goes.
    DeclineTheBatch();
    ModPublic::g_objComm.reset();
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
}

TEST_F(Ch4600TransfersE2eTest, PartlyStoredMultiKzPanelTransfersThePointsItHolds)
{
    FillController(*m_driver);
    ShowMultiKzPanel();
    DropPoints({ 1, 2, 9 });
    const int held = kPointsPerPanel - 3;

    // Every row: the points the panel holds go out, the others are counted and passed over.
    m_prompter->answerMsgBox(kDownloadPrompt, prompter::vbYes);
    SendTheBatch();
    Click(QStringLiteral("downloadall"), kMultiKz);
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    EXPECT_TRUE(Logged(QStringLiteral("下载 多线制成功"))) << Log();
    EXPECT_EQ(PanelPoints(), held);
    EXPECT_FALSE(ModPublic::g_bOperating);

    // Read back: the held points are read, the rows without a point stay empty and nothing is added.
    NewClient(false);
    FrmMsgBox::Unload();
    ReadThePanel();
    Click(QStringLiteral("uploadall"), kMultiKz);
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    EXPECT_TRUE(Logged(QStringLiteral("上传 多线制成功"))) << Log();
    const MultiKzPanel& panel = **(*m_driver->loops().Item(1))->MultiKzs()->Item(1);
    EXPECT_EQ(panel.Count(), held);
    EXPECT_EQ(m_grid->TextMatrix(3, 5).value_or(QString()), QStringLiteral("202003"));
    EXPECT_EQ(m_grid->TextMatrix(2, 5).value_or(QString()), QString());

    // The save of a panel whose first point is missing writes the points it holds.
    FrmMsgBox::Unload();
    Click(QStringLiteral("save"), kMultiKz);
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
}

TEST_F(Ch4600TransfersE2eTest, MultiKzSelectedRowsDownloadAsksTheQuestionTwice)
{
    struct Case {
        const char* name;
        std::vector<int> answers; // to the driver's question, in turn
        bool sent;
    };
    const Case cases[] = {
        { "no to the first asks no more", { prompter::vbNo }, false },
        { "no to the second ends", { prompter::vbYes, prompter::vbNo }, false },
        { "yes twice sends", { prompter::vbYes, prompter::vbYes }, true },
    };
    FillController(*m_driver);
    ShowMultiKzPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewClient(false);
        FrmMsgBox::Unload();
        const std::size_t before = m_prompter->shown().size();
        m_grid->SetRow(4);
        m_grid->SetRowSel(4);
        for (const int answer : c.answers)
            m_prompter->answerMsgBox(kDownloadPrompt, answer);
        if (c.sent)
            SendTheBatch();
        Click(QStringLiteral("download"), kMultiKz);
        QStringList expected(static_cast<int>(c.answers.size()), kDownloadPrompt);
        if (c.sent)
            expected << kAskDownload << kAskDownloadState << kDownloadDone;
        const QStringList shown = m_prompter->shownTexts().mid(static_cast<int>(before));
        EXPECT_EQ(shown, expected);
        for (std::size_t i = before; i < m_prompter->shown().size(); ++i)
            if (m_prompter->shown()[i].text == kDownloadPrompt)
                EXPECT_EQ(m_prompter->shown()[i].title, QStringLiteral("提示"));
        EXPECT_EQ(Logged(QStringLiteral("下载 多线制成功")), c.sent) << Log();
        EXPECT_EQ(PanelPoints(), c.sent ? 1 : 0);
        EXPECT_FALSE(ModPublic::g_bOperating);
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    }
    // Every row ("downloadall") is asked about once.
    NewClient(false);
    const std::size_t before = m_prompter->shown().size();
    m_prompter->answerMsgBox(kDownloadPrompt, prompter::vbNo);
    Click(QStringLiteral("downloadall"), kMultiKz);
    EXPECT_EQ(m_prompter->shownTexts().mid(static_cast<int>(before)), QStringList { kDownloadPrompt });
}
