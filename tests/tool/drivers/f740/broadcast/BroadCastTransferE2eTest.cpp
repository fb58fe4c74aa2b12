// The transfers of the broadcast and telephone panes end to end: the 740 driver's toolbar commands
// call the panel-link client, which creates the real communication library through the class registry;
// the library opens COM1, which the port map sends to a simulated line, and a simulated 7400 panel
// (protocol 150) answers at the other end.

#include "BroadCastPaneFixture.h"
#include "BroadCastPanelReader.h"
#include "BroadCastPanes.h"
#include "ClsComm.h"
#include "CurrentPanelContext.h"
#include "PanelFaults.h"
#include "ProgressBar.h"
#include "SimPanel.h"
#include "SimPanelLine.h"
#include "StatusBar.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QMetaObject>

using namespace broadcast_test;

namespace
{
constexpr int kPort = 1;
constexpr int kPollMs = 5;
constexpr int kProtocol7400 = 150;
const QString kBroadCast = QStringLiteral("BROADCAST");
const QString kTelephone = QStringLiteral("TELEPHONE");
const QString kTelBroad = QStringLiteral("telBroad");
const QString kCancelled = QStringLiteral("这个操作将被取消");

class BroadCastE2eTest : public BroadCastPaneFixture
{
protected:
    void SetUp() override
    {
        BroadCastPaneFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_line.Connect(m_dir.path(), kPort, QELCOM_LIBRARY, kProtocol7400, kAddress, kPollMs);
    }

    void TearDown() override
    {
        m_line.Disconnect(kPort);
        BroadCastPaneFixture::TearDown();
    }

    int panelKeys()
    {
        return m_line.WithPanel([](panelsim::SimPanel& panel) { return panel.Store().Count(kTelBroad); });
    }
    QJsonObject panelSection()
    {
        return m_line.WithPanel(
            [](panelsim::SimPanel& panel) { return panel.Store().Root().value(kTelBroad).toObject(); });
    }
    // Removes the panel's key whose definition holds `code`.
    void forgetPanelKeyHolding(const QString& code)
    {
        m_line.WithPanel([&code](panelsim::SimPanel& panel) {
            const QJsonObject keys = panel.Store().Root().value(kTelBroad).toObject();
            for (auto it = keys.begin(); it != keys.end(); ++it)
                if (it.value().toString().contains(code))
                    panel.Store().Remove(kTelBroad, it.key());
        });
    }

    // Downloads every key of a pane (the download question answered Yes).
    void downloadAll(const QString& kind)
    {
        m_prompter->answerMsgBox(ModPublic::g_strDownloadPrompt, prompter::vbYes);
        Click(QStringLiteral("downloadall"), kind);
    }

    // The status texts of panel 1 written during the last command, empty ones left out.
    QStringList statusTexts() const
    {
        QStringList texts;
        for (const auto& [panel, text] : m_main->StatusBar->History())
            if (panel == 1 && !text.isEmpty())
                texts << text;
        return texts;
    }

    // Presses the main toolbar's cancel button as soon as the command lets the window process events.
    void pressCancelDuringTheCommand()
    {
        QMetaObject::invokeMethod(
            m_main, [this] { m_main->Toolbar_ButtonClick(QStringLiteral("cancel")); }, Qt::QueuedConnection);
    }

    SimPanelLine m_line;
};

Codes SomeCodes(int loop, int panel)
{
    return { { { loop, panel, 1 }, QStringLiteral("100001") },
        { { loop, panel, 45 }, QStringLiteral("100045") },
        { { loop, panel, 90 }, QStringLiteral("100090") } };
}

struct KindCase {
    const char* name;
    QString kind;
    int loop;
    int panel;
    QString word; // of the status and success lines
    QString forgottenLine; // the line for key 90 when the panel no longer holds it
};
void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class BroadCastRoundTripTest : public BroadCastE2eTest, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(BroadCastRoundTripTest, DownloadAllCompareAllUploadAll)
{
    const KindCase& c = GetParam();
    Load(SomeCodes(c.loop, c.panel));
    ui::FlexGrid& grid = Show(c.kind, c.loop, c.panel);

    // Download: every key reaches the panel.
    m_main->StatusBar->ClearHistory();
    downloadAll(c.kind);
    EXPECT_EQ(Lines(), QStringList { QStringLiteral("下载") + c.word + QStringLiteral("成功") });
    EXPECT_EQ(panelKeys(), kKeys);
    const QStringList downloadStatus = statusTexts();
    ASSERT_EQ(downloadStatus.size(), kKeys);
    EXPECT_EQ(downloadStatus.last(), QStringLiteral("正在 下载") + c.word + QStringLiteral(":90/90"));
    EXPECT_FALSE(ModPublic::g_bOperating);

    // Compare: everything matches.
    FrmMsgBox::Unload();
    Click(QStringLiteral("compareall"), c.kind);
    EXPECT_EQ(Lines(), QStringList { QStringLiteral("comparing") + c.word + QStringLiteral("成功") });
    EXPECT_FALSE(ModPublic::g_bModified);

    // A key changed in the project differs: reported and marked, the project left as it is.
    FrmMsgBox::Unload();
    ClsBroadCast& changed = KeyOf(c.loop, c.panel, 45);
    changed.SetBroadCastNumber(QStringLiteral("200045"));
    changed.SetDescription(QStringLiteral("三楼"));
    Click(QStringLiteral("compareall"), c.kind);
    EXPECT_EQ(Lines(),
        QStringList { QStringLiteral("比较不同: ") + c.word.mid(1, 4) + QStringLiteral(" 45 - 三楼") });
    EXPECT_EQ(changed.BroadCastNumber(), QStringLiteral("200045"));
    EXPECT_EQ(changed.ModifyFlag(), RecordState::kUnchanged);
    EXPECT_FALSE(ModPublic::g_bModified);
    grid.SetRow(45);
    grid.SetCol(0);
    EXPECT_EQ(grid.CellBackColor(), 255);

    // Upload: the panel's codes come back into the keys and the cells.
    FrmMsgBox::Unload();
    grid.SetTextMatrix(45, 5, QStringLiteral("200045"));
    Click(QStringLiteral("uploadall"), c.kind);
    EXPECT_EQ(Lines(), QStringList { QStringLiteral("上传") + c.word + QStringLiteral("成功") });
    EXPECT_EQ(changed.BroadCastNumber(), QStringLiteral("100045"));
    EXPECT_EQ(changed.ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_EQ(grid.TextMatrix(45, 5).value_or(QString()), QStringLiteral("100045"));
    EXPECT_TRUE(grid.TextMatrix(45, 4).value_or(QString()).startsWith(
        QString::number(c.kind == kTelephone ? ClsBroadCast::kTelephoneType : ClsBroadCast::kBroadcastType)
        + QLatin1Char('-')));
    EXPECT_EQ(grid.Row(), 90); // the type cell of the last key uploaded
    EXPECT_EQ(grid.Col(), 4);
    EXPECT_EQ(KeyOf(c.loop, c.panel, 90).BroadCastNumber(), QStringLiteral("100090"));

    // A key the panel no longer holds (it answers the key as empty) differs from the project's key,
    // which holds a device: named, and no success line.
    FrmMsgBox::Unload();
    forgetPanelKeyHolding(QStringLiteral("100090"));
    Click(QStringLiteral("compareall"), c.kind);
    EXPECT_EQ(Lines(), QStringList { c.forgottenLine });
}

INSTANTIATE_TEST_SUITE_P(Kinds, BroadCastRoundTripTest,
    ::testing::Values(KindCase { "BroadCast", kBroadCast, 1, 1, QStringLiteral(" 消防广播"),
                          QStringLiteral("比较不同: 消防广播 90 - ") },
        KindCase { "Telephone", kTelephone, 1, 2, QStringLiteral(" 消防电话"),
            QStringLiteral("比较不同: 消防电话 90 - ") }),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(BroadCastE2eTest, SelectedRowsGoFromTheAnchorToTheSelectionEnd)
{
    Load(SomeCodes(2, 1));
    ui::FlexGrid& grid = Show(kBroadCast, 2, 1);
    grid.SetRow(5);
    grid.SetRowSel(3);
    m_main->ProgressBar->ClearHistory();
    m_main->StatusBar->ClearHistory();
    m_prompter->answerMsgBox(ModPublic::g_strDownloadPrompt, prompter::vbYes);
    Click(QStringLiteral("download"), kBroadCast);

    const QJsonObject keys = panelSection();
    EXPECT_EQ(keys.size(), 3);
    EXPECT_EQ(statusTexts(),
        (QStringList { QStringLiteral("正在 下载 消防广播:1/3"), QStringLiteral("正在 下载 消防广播:2/3"),
            QStringLiteral("正在 下载 消防广播:3/3") }));
    // The closing line is the newest: the pane is shown again once the command has ended.
    EXPECT_EQ(Lines(), QStringList { QStringLiteral("下载 消防广播成功") });
    EXPECT_FALSE(ModPublic::g_bOperating);

    // Upload of one selected row.
    FrmMsgBox::Unload();
    KeyOf(2, 1, 4).SetBroadCastNumber(QStringLiteral("888888"));
    grid.SetRow(4);
    Click(QStringLiteral("upload"), kBroadCast);
    EXPECT_EQ(KeyOf(2, 1, 4).BroadCastNumber(), kNoDevice);
    EXPECT_EQ(Lines(), QStringList { QStringLiteral("上传 消防广播成功") });
}

TEST_F(BroadCastE2eTest, FailedKeysAreReportedAndSuppressTheSuccessLine)
{
    Load(SomeCodes(1, 2));
    ui::FlexGrid& telephone = Show(kTelephone, 1, 2);
    // The panel holds nothing: the upload of a key that names a device fails, with the telephone key's
    // description, and the key keeps its device (a free key would agree with the empty answer).
    KeyOf(1, 2, 7).SetDescription(QStringLiteral("消控室"));
    KeyOf(1, 2, 7).SetBroadCastNumber(QStringLiteral("510107"));
    telephone.SetRow(7);
    Click(QStringLiteral("upload"), kTelephone);
    EXPECT_EQ(Lines(), QStringList { QStringLiteral("上传出错: 消防电话 7 - 消控室") });
    EXPECT_EQ(KeyOf(1, 2, 7).BroadCastNumber(), QStringLiteral("510107"));

    // A broadcast key of type 0 selects no download: its line, without a blank in the selected form.
    FrmMsgBox::Unload();
    ui::FlexGrid& broadcast = Show(kBroadCast, 1, 1);
    KeyOf(1, 1, 7).SetBroadCastType(0);
    broadcast.SetRow(7);
    m_prompter->answerMsgBox(ModPublic::g_strDownloadPrompt, prompter::vbYes);
    Click(QStringLiteral("download"), kBroadCast);
    EXPECT_EQ(Lines(), QStringList { QStringLiteral("下载出错: 消防广播7") });
}

// A panel stored with only some of its keys (key 90 here): the rows without a key are passed over by
// every transfer of every row, which ends with its success line. A key the panel does not answer for
// cannot be compared: a compare failure, not a difference, and no success line.
TEST_F(BroadCastE2eTest, PartlyStoredPanelPassesTheRowsWithoutAKeyOver)
{
    m_beforeLoad = [] {
        Exec(QStringLiteral("delete from BroadCastinfo where ControllerID = ? and LoopNumber = 1 and "
                            "PanelNo = 1 and KeyNo <> 90"),
            { kControllerId });
    };
    Load(SomeCodes(1, 1));
    ASSERT_EQ(PanelOf(1, 1).Count(), 1);
    Show(kBroadCast, 1, 1);
    downloadAll(kBroadCast);
    EXPECT_EQ(Lines(), QStringList { QStringLiteral("下载 消防广播成功") });
    EXPECT_EQ(panelKeys(), 1);

    FrmMsgBox::Unload();
    Click(QStringLiteral("compareall"), kBroadCast);
    EXPECT_EQ(Lines(), QStringList { QStringLiteral("comparing 消防广播成功") });

    FrmMsgBox::Unload();
    m_line.WithPanel([](panelsim::SimPanel& panel) { panel.Faults().Arm(panelsim::Fault::NoAnswer, 0); });
    Click(QStringLiteral("compareall"), kBroadCast);
    EXPECT_EQ(Lines(), QStringList { QStringLiteral("比较出错: 消防广播 90 - ") });
    EXPECT_FALSE(ModPublic::g_bOperating);
}

TEST_F(BroadCastE2eTest, DownloadAnsweredNoTransfersNothing)
{
    Load(SomeCodes(1, 1));
    Show(kBroadCast, 1, 1);
    m_prompter->answerMsgBox(ModPublic::g_strDownloadPrompt, prompter::vbNo);
    Click(QStringLiteral("downloadall"), kBroadCast);
    EXPECT_EQ(panelKeys(), 0);
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// A cancel ends the upload and keeps what was read before it: each key read has taken the panel's
// code (the project marked modified), the keys after it are as they were.
TEST_F(BroadCastE2eTest, CancelledUploadKeepsTheKeysReadBeforeIt)
{
    Load(SomeCodes(1, 1));
    ui::FlexGrid& grid = Show(kBroadCast, 1, 1);
    downloadAll(kBroadCast);
    const auto before = [](int key) { return QStringLiteral("5555") + QString::number(key + 10); };
    for (int key = 1; key <= kKeys; ++key)
        KeyOf(1, 1, key).SetBroadCastNumber(before(key));
    FrmMsgBox::Unload();
    ModPublic::g_bModified = false;

    pressCancelDuringTheCommand();
    Click(QStringLiteral("uploadall"), kBroadCast);

    EXPECT_EQ(Lines().first(), kCancelled);
    EXPECT_FALSE(Lines().join(QLatin1Char('|')).contains(QStringLiteral("成功")));
    // The cancel came after at least one key had been read, and before the last; the walk stopped at
    // the current row.
    const int stoppedAt = grid.Row();
    ASSERT_GE(stoppedAt, 2);
    ASSERT_LT(stoppedAt, kKeys);
    EXPECT_EQ(KeyOf(1, 1, 1).BroadCastNumber(), QStringLiteral("100001"));
    EXPECT_EQ(grid.TextMatrix(1, 5).value_or(QString()), QStringLiteral("100001"));
    EXPECT_EQ(KeyOf(1, 1, 1).ModifyFlag(), RecordState::kModified);
    for (int key = 2; key < stoppedAt; ++key)
        EXPECT_EQ(KeyOf(1, 1, key).BroadCastNumber(), kNoDevice) << key;
    for (int key = stoppedAt; key <= kKeys; ++key)
        EXPECT_EQ(KeyOf(1, 1, key).BroadCastNumber(), before(key)) << key;
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_FALSE(ModPublic::g_bCancel);
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_EQ(m_main->ProgressBar->Value(), 0);

    // The next command is not stopped by anything left over.
    FrmMsgBox::Unload();
    Click(QStringLiteral("uploadall"), kBroadCast);
    EXPECT_EQ(Lines(), QStringList { QStringLiteral("上传 消防广播成功") });
    EXPECT_EQ(KeyOf(1, 1, 45).BroadCastNumber(), QStringLiteral("100045"));
}

TEST_F(BroadCastE2eTest, CancelLeftOverFromBeforeDoesNotStopTheNextCommand)
{
    Load(SomeCodes(1, 1));
    Show(kBroadCast, 1, 1);
    ModPublic::g_bCancel = true;
    downloadAll(kBroadCast);
    EXPECT_EQ(Lines(), QStringList { QStringLiteral("下载 消防广播成功") });
    EXPECT_EQ(panelKeys(), kKeys);
}

TEST_F(BroadCastE2eTest, WholeControllerUploadReadsAPanelAndAddsItsNode)
{
    Load(SomeCodes(2, 1));
    Show(kBroadCast, 2, 1);
    downloadAll(kBroadCast);
    // The project forgets loop 2's panel; the upload brings it back with its node.
    ClsLoopInfo& loop = LoopOf(2);
    loop.BroadCasts().Clear();
    m_main->TVController->Remove(PanelNode(kBroadCast, 2, 1));
    ModPublic::g_bModified = false;
    BroadCastPanes panels(*m_driver);
    ModPublic::g_objComm->StartComm(kPort, m_driver);

    EXPECT_TRUE(panels.UploadBroadCastPanel(loop, 1));
    ASSERT_EQ(loop.BroadCasts().Count(), 1);
    EXPECT_EQ(KeyOf(2, 1, 45).BroadCastNumber(), QStringLiteral("100045"));
    EXPECT_EQ(KeyOf(2, 1, 45).ModifyFlag(), RecordState::kNew);
    EXPECT_EQ(KeyOf(2, 1, 45).ControllerID(), kControllerId);
    EXPECT_TRUE(ModPublic::g_bModified);
    ui::TreeNode* node = PanelNode(kBroadCast, 2, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Text(), QStringLiteral("消防广播盘 1"));
    EXPECT_EQ(m_main->StatusBar->PanelText(1), QStringLiteral("正在上传广播电话盘1: 90/90"));

    // A panel the loop holds already is not read again.
    EXPECT_TRUE(panels.UploadBroadCastPanel(loop, 1));
    EXPECT_EQ(loop.BroadCasts().Count(), 1);

    // Panel 2: nothing answers at its keys, so it is abandoned after its first three keys.
    EXPECT_FALSE(panels.UploadBroadCastPanel(loop, 2));
    EXPECT_EQ(loop.BroadCasts().Count(), 1);
    EXPECT_EQ(PanelNode(kBroadCast, 2, 2), nullptr);

    // A cancel before any key has been read abandons the panel: the loop is left as it was.
    loop.BroadCasts().Clear();
    ModPublic::g_bCancel = true;
    EXPECT_FALSE(panels.UploadBroadCastPanel(loop, 1));
    EXPECT_EQ(loop.BroadCasts().Count(), 0);
    ModPublic::g_bCancel = false;
}

// A cancel during a panel's read keeps the keys read before it; the keys after it stay unread.
TEST_F(BroadCastE2eTest, CancelledPanelReadKeepsTheKeysReadBeforeIt)
{
    Load(SomeCodes(2, 1));
    Show(kBroadCast, 2, 1);
    downloadAll(kBroadCast);
    ModPublic::g_objComm->StartComm(kPort, m_driver);
    const CurrentPanelContext link;
    constexpr int kCancelAfter = 5;
    const std::shared_ptr<BroadCastPanel> panel = BroadCastPanelReader::Read(
        m_driver->Records(), kControllerId, 2, 1, link, [](int keysDone) {
            if (keysDone == kCancelAfter)
                ModPublic::g_bCancel = true;
        });
    ModPublic::g_bCancel = false;
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->Count(), kKeys);
    EXPECT_EQ((*panel->Item(QStringLiteral("key1")))->BroadCastNumber(), QStringLiteral("100001"));
    // Key 45 was never read: it keeps the values it was created with.
    const ClsBroadCast& unread = **panel->Item(QStringLiteral("key45"));
    EXPECT_EQ(unread.BroadCastNumber(), kNoDevice);
    EXPECT_EQ(unread.BroadCastType(), ClsBroadCast::kBroadcastType);
    EXPECT_EQ(unread.ModifyFlag(), RecordState::kNew);
}

} // namespace
