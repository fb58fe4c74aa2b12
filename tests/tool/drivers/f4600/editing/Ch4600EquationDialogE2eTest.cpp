// The equation dialog of the 4600's equation list end to end: a double-click on an equation's number
// reads that equation afresh from the panel (through the real communication library, the simulated
// line and a simulated batch panel) when the controller has reported normal equations, and the dialog
// and the row show the panel's text, also when the dialog is closed without "确定"; without reported
// equations nothing is read.
#include "ClsControlInfoCh4600.h"
#include "ClsEquationInfoCh4600.h"
#include "EditorHost.h"
#include "EquationText.h"
#include "FamilyGridEditing.h"
#include "FlexGrid.h"
#include "FrmEquInput.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "TransferE2eTest.h"
#include "UserInput.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace
{
constexpr int kPanelAddress = 3;
constexpr int kType = ClsControlInfo::kType4600New;
const QString kController = QStringLiteral("TLBControllerInfor");
// The server's questions when the link closes over a filled cache, and before its first read.
const QString kAskDownload = QStringLiteral("是否将数据下载到控制器中?");
const QString kAskDownloadState = QStringLiteral("控制器是否处于<下载设备定义数据>状态?");
const QString kDownloadDone = QStringLiteral("<下载设备定义数据>成功!");
const QString kAskUpload = QStringLiteral("系统需要从Qel4600控制器读取数据,是否继续<上传设备定义数据>?");
const QString kAskUploadState = QStringLiteral("控制器是否已处于<上传设备定义数据>状态?");
const QString kUploadDone = QStringLiteral("<上传设备定义数据>成功!");

QString Real(int a, int b)
{
    return QStringLiteral("010001%1=01%2").arg(a, 2, 10, QLatin1Char('0')).arg(b, 4, 10, QLatin1Char('0'))
        + QStringLiteral("0305");
}

QString Content(int n, const QString& real)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) + QStringLiteral("\t")
        + EquationText::GetContentFromRealContent(real);
}

class Ch4600EquationDialogE2eTest : public DriverTransferE2eTest<ClsControlInfoCh4600>
{
protected:
    Ch4600EquationDialogE2eTest()
        : DriverTransferE2eTest(kPanelAddress)
    {
    }
    int PanelType() const override { return kType; }

    void SetUp() override
    {
        DriverTransferE2eTest::SetUp();
        if (HasFatalFailure())
            return;
        for (int n = 1; n <= 2; ++n) {
            auto e = std::make_shared<ClsEquationInfoCh4600>();
            e->SetEquationID(n);
            e->SetControllerID(1);
            e->SetContent(Content(n, Real(n, 100 + n)));
            m_driver->Equations().Add(e, NumberKey(n));
        }
        FamilyGridEditing::SetHostAdjust([this](EditorHost& host) {
            host.equationDialog
                = [this](const QString& readable, const std::shared_ptr<ClsEquationInfo>&, bool,
            const EditorHost::EquationLimit&) {
                      m_shown << readable;
                      return readable;
                  };
        });
    }

    void TearDown() override
    {
        FamilyGridEditing::SetHostAdjust(nullptr);
        ModPublic::g_curContainer.clear();
        DriverTransferE2eTest::TearDown();
    }

    // The equation list as the pane shows it: one row an equation, the last row empty.
    ui::FlexGrid& ShowList()
    {
        auto grid = std::make_unique<ui::FlexGrid>();
        grid->SetCols(6);
        grid->SetRows(4);
        for (int n = 1; n <= 2; ++n) {
            const QString content = (*m_driver->Equations().Item(NumberKey(n)))->Content();
            const QStringList cells = content.split(QLatin1Char('\t'));
            grid->SetTextMatrix(n, 0, QString::number(n));
            for (int c = 1; c < cells.size() && c < 6; ++c)
                grid->SetTextMatrix(n, c, cells[c]);
        }
        grid->resize(900, 300);
        grid->show();
        ModPublic::g_curContainer = QStringLiteral("EQUATIONS");
        return ShowGrid(m_driver, std::move(grid));
    }

    QStringList m_shown;
};
} // namespace

TEST_F(Ch4600EquationDialogE2eTest, ReportedEquationsAreReadAfreshBeforeTheDialog)
{
    // The panel holds the two equations; the project's equation 2 then differs from the panel's.
    m_prompter->answerMsgBox(kAskDownload, prompter::vbYes)
        .answerMsgBox(kAskDownloadState, prompter::vbYes)
        .answerMsgBox(kDownloadDone, prompter::vbOK);
    m_driver->TLBButtonClick(QStringLiteral("download"), kController);
    ASSERT_EQ(m_prompter->pendingAnswers(), 0u) << FrmMsgBox::Text().toStdString();
    const std::shared_ptr<ClsEquationInfo> two = *m_driver->Equations().Item(NumberKey(2));
    two->SetContent(Content(2, Real(2, 555)));
    SimPanelLine::NewClient();
    ASSERT_TRUE(ModPublic::g_objComm->GetActiveCom(kPort));

    // Nothing reported: the dialog shows the project's text and nothing is read.
    ui::FlexGrid& grid = ShowList();
    m_driver->SetTotalEquNormal(0);
    ASSERT_TRUE(userinput::DoubleClickCell(grid, 2, 0));
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(m_shown.back().contains(QStringLiteral("0105550305"))) << m_shown.back().toStdString();

    // Reported: the panel's equation 2 is read (after the server's questions) and shown.
    m_driver->SetTotalEquNormal(2);
    m_prompter->answerMsgBox(kAskUpload, prompter::vbYes)
        .answerMsgBox(kAskUploadState, prompter::vbYes)
        .answerMsgBox(kUploadDone, prompter::vbOK);
    ASSERT_TRUE(userinput::DoubleClickCell(grid, 2, 0));
    ASSERT_EQ(m_shown.size(), 2);
    EXPECT_TRUE(m_shown.back().contains(QStringLiteral("0101020305"))) << m_shown.back().toStdString();
    EXPECT_EQ(two->GetRealContent(), Real(2, 102));
    EXPECT_TRUE(two->Content().startsWith(QStringLiteral("0002\t")));
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(grid.TextMatrix(2, 3), QStringLiteral("0101020305"));
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("1"));
}

// A link that does not open: only the client's box; nothing is read or asked, and the dialog shows the
// project's text.
TEST_F(Ch4600EquationDialogE2eTest, ALinkThatDoesNotOpenReadsNothingBeforeTheDialog)
{
    ui::FlexGrid& grid = ShowList();
    m_driver->SetTotalEquNormal(2);
    const QString before = (*m_driver->Equations().Item(NumberKey(2)))->Content();
    ModPublic::g_nComPort = 2; // leads nowhere
    FrmMsgBox::Unload();
    m_prompter->answerMsgBox(QStringLiteral("串口打开失败，请检查！"), prompter::vbOK);
    ASSERT_TRUE(userinput::DoubleClickCell(grid, 2, 0));
    ModPublic::g_nComPort = kPort;
    EXPECT_EQ(m_prompter->shownTexts(), QStringList { QStringLiteral("串口打开失败，请检查！") });
    EXPECT_TRUE(FrmMsgBox::Text().isEmpty()) << FrmMsgBox::Text().toStdString();
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_EQ((*m_driver->Equations().Item(NumberKey(2)))->Content(), before);
    EXPECT_TRUE(m_line.WithPanel([](panelsim::SimPanel& p) { return p.Received().empty(); }));
}

// The dialog itself, closed without "确定" (Escape, the close box): the text read from the panel is the
// equation's, and its row shows it, so a list rebuilt from the grid cannot bring the old text back.
TEST_F(Ch4600EquationDialogE2eTest, ARowShowsTheReadTextHoweverTheDialogCloses)
{
    m_prompter->answerMsgBox(kAskDownload, prompter::vbYes)
        .answerMsgBox(kAskDownloadState, prompter::vbYes)
        .answerMsgBox(kDownloadDone, prompter::vbOK);
    m_driver->TLBButtonClick(QStringLiteral("download"), kController);
    ASSERT_EQ(m_prompter->pendingAnswers(), 0u) << FrmMsgBox::Text().toStdString();
    SimPanelLine::NewClient();
    ASSERT_TRUE(ModPublic::g_objComm->GetActiveCom(kPort));
    FamilyGridEditing::SetHostAdjust(
        [](EditorHost& host) { host.equationDialog = &FamilyGridEditing::ShowEquationDialog; });
    m_driver->SetTotalEquNormal(2);

    struct Case {
        const char* name;
        std::function<void(FrmEquInput&)> close;
    };
    const Case cases[] = {
        { "Escape", [](FrmEquInput& d) { QTest::keyClick(d.Text1, Qt::Key_Escape); } },
        { "close box", [](FrmEquInput& d) { d.close(); } },
    };
    const std::shared_ptr<ClsEquationInfo> two = *m_driver->Equations().Item(NumberKey(2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        two->SetContent(Content(2, Real(2, 555)));
        ui::FlexGrid& grid = ShowList();
        ASSERT_EQ(grid.TextMatrix(2, 3), QStringLiteral("0105550305"));
        m_prompter->answerMsgBox(kAskUpload, prompter::vbYes)
            .answerMsgBox(kAskUploadState, prompter::vbYes)
            .answerMsgBox(kUploadDone, prompter::vbOK);
        // The dialog opens after the read, which lets the message loop run: wait for it.
        QString shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<FrmEquInput*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll.stop();
            shown = dialog->Text1->toPlainText();
            c.close(*dialog);
        });
        poll.start(10);
        ASSERT_TRUE(userinput::DoubleClickCell(grid, 2, 0));
        poll.stop();
        EXPECT_TRUE(shown.contains(QStringLiteral("0101020305"))) << shown.toStdString();
        EXPECT_EQ(two->GetRealContent(), Real(2, 102));
        EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("2"));
        EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("01000102"));
        EXPECT_EQ(grid.TextMatrix(2, 3), QStringLiteral("0101020305"));
        EXPECT_EQ(grid.TextMatrix(1, 3), QStringLiteral("0101010305"));
    }
}
