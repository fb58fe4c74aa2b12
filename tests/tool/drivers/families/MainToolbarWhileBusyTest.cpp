// The main toolbar while a pane command runs, in each family that talks to a panel: a click that reaches
// the window between the command's items (the command lets the window process events while it walks a
// loop against the simulated panel) starts nothing, neither a dialog nor the exit nor a backup; each such
// click writes the busy line, and "cancel" still asks the command to stop.
#include "ClsComm.h"
#include "FamilyPanesFixture.h"
#include "FrmAbout.h"
#include "FrmConfig.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "SimPanelLine.h"

#include <QApplication>
#include <QMetaObject>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
constexpr int kPort = 1;
constexpr int kPollMs = 2;
const QString kBusy = QStringLiteral("正在进行操作，请等候...");
const QStringList kRefusedKeys { QStringLiteral("about"), QStringLiteral("test"), QStringLiteral("config"),
    QStringLiteral("database"), QStringLiteral("devtype"), QStringLiteral("exit") };

// A family of the fixture (its position there), the device pane command that walks the loop against the
// panel (a comparison where the family offers one, else an upload) and the boxes it shows (questions
// answered Yes, other boxes OK).
struct FamilyCase {
    int family;
    const char* name;
    const char* command;
    QStringList questions;
    QStringList boxes;
};
void PrintTo(const FamilyCase& c, std::ostream* os)
{
    *os << c.name;
}

class MainToolbarWhileBusyTest : public FamilyPanesFixture, public ::testing::WithParamInterface<FamilyCase>
{
protected:
    void TearDown() override
    {
        m_line.Disconnect(kPort);
        FrmMain::Hooks().dataOperator = nullptr;
        FrmMain::Hooks().devTypeAdd = nullptr;
        FamilyPanesFixture::TearDown();
    }

    SimPanelLine m_line;
};

int CountOf(const QString& line)
{
    int n = 0;
    for (const QString& logged : FrmMsgBox::Text().split(QLatin1Char('\n')))
        if (logged.trimmed() == line)
            ++n;
    return n;
}
} // namespace

TEST_P(MainToolbarWhileBusyTest, EveryButtonButCancelIsRefusedWithTheBusyLine)
{
    Start();
    if (HasFatalFailure())
        return;
    const FamilyCase& param = GetParam();
    const Family& family = kFamilies[param.family];
    m_line.Connect(m_dir.path(), kPort, QELCOM_LIBRARY, ClsComm::ProtocolCode(family.type), family.id, kPollMs);
    if (HasFatalFailure())
        return;
    // What a click that went through would open: the data dialog, the catalogue editor, the about or the
    // port dialog (closed again at once, so that the test goes on).
    int hooksRun = 0;
    FrmMain::Hooks().dataOperator = [&hooksRun](QWidget*) { ++hooksRun; };
    FrmMain::Hooks().devTypeAdd = [&hooksRun](QWidget*) { ++hooksRun; };
    QStringList modals;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&modals] {
        QWidget* modal = QApplication::activeModalWidget();
        if (dynamic_cast<FrmAbout*>(modal) || dynamic_cast<FrmConfig*>(modal)) {
            modals << modal->windowTitle();
            modal->close();
        }
    });
    closer.start();

    ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, NodeOfKind(family.id, QStringLiteral("LOOP"))),
        QString());
    FrmMsgBox::Unload();
    m_prompter->clear();
    int pressed = 0;
    bool runningWhenPressed = false;
    bool cancelTaken = false;
    QMetaObject::invokeMethod(
        m_main,
        [&] {
            runningWhenPressed = ModPublic::g_bOperating;
            for (const QString& key : kRefusedKeys)
                if (userinput::PressToolbarButton(*m_main->Toolbar, key))
                    ++pressed;
            userinput::PressToolbarButton(*m_main->Toolbar, QStringLiteral("cancel"));
            cancelTaken = ModPublic::g_bCancel;
        },
        Qt::QueuedConnection);
    for (const QString& question : param.questions)
        m_prompter->answerMsgBox(question, prompter::vbYes);
    for (const QString& box : param.boxes)
        m_prompter->answerMsgBox(box, prompter::vbOK);
    ASSERT_TRUE(userinput::PressToolbarButton(*m_main->TLBDevicesDetail, QString::fromLatin1(param.command)));
    closer.stop();

    EXPECT_TRUE(runningWhenPressed);
    EXPECT_EQ(pressed, kRefusedKeys.size());
    EXPECT_EQ(CountOf(kBusy), pressed) << FrmMsgBox::Text().toStdString();
    EXPECT_TRUE(cancelTaken);
    EXPECT_EQ(m_prompter->shownTexts(), param.questions + param.boxes)
        << m_prompter->shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(hooksRun, 0);
    EXPECT_TRUE(modals.isEmpty()) << modals.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(m_main->isVisible());
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// The families with a panel link (the gas controller has none, so no command of its runs against a panel).
INSTANTIATE_TEST_SUITE_P(Families, MainToolbarWhileBusyTest,
    ::testing::Values(FamilyCase { 0, "F740", "compareall", {}, {} },
        FamilyCase { 1, "F4600", "uploadall",
            { QStringLiteral("系统需要从Qel4600控制器读取数据,是否继续<上传设备定义数据>?"),
                QStringLiteral("控制器是否已处于<上传设备定义数据>状态?") },
            { QStringLiteral("<上传设备定义数据>成功!") } },
        FamilyCase { 2, "F310", "compareall", {}, {} }, FamilyCase { 3, "TS4600", "uploadall", {}, {} }),
    [](const ::testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.name); });
