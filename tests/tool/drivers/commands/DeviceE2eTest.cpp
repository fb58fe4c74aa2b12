// The device pane's transfers end to end: the toolbar command runs in its frame on the 740 driver, the
// device records call the panel-link client, the client creates the real communication library
// (registered into a temporary registry), which opens COM1 on a simulated line, and a simulated panel
// of protocol family 50 answers at the other end. Download, compare and upload of every row and of the
// selected rows; a comparison after a change; cancel; a panel that stops answering in the middle.
#include "ClsComm.h"
#include "En740CommandsFixture.h"
#include "FamilyCommandRules.h"
#include "SimPanelLine.h"

#include <QMetaObject>

namespace f740_commands_test
{
namespace
{
    constexpr int kPort = 1;
    constexpr int kProtocol = 50;
    constexpr int kPollMs = 2;
    const QString kDevicesSection = QStringLiteral("devices");
    const QString kCancelled = QStringLiteral("这个操作将被取消");

    class En740DeviceE2eTest : public En740CommandsFixture
    {
    protected:
        void SetUp() override
        {
            En740CommandsFixture::SetUp();
            // A fatal failure in the base SetUp returns only from that function, so it has to be
            // asked for here before the line is connected on a fixture that is half set up.
            if (HasFatalFailure())
                return;
            m_line.Connect(m_dir.path(), kPort, QELCOM_LIBRARY, kProtocol, kAddress, kPollMs);
            ModPublic::g_strDownloadPrompt = QStringLiteral("此操作将改变控制器相关定义，是否下载？");
        }

        void TearDown() override
        {
            // Taken down in the reverse order of SetUp: the line goes before the base fixture that
            // it was connected on.
            m_line.Disconnect(kPort);
            En740CommandsFixture::TearDown();
        }

        // Counts what has arrived in the panel's own store, so a download is judged by its effect
        // and not only by the line it reports.
        int PanelDevices()
        {
            return m_line.WithPanel(
                [](panelsim::SimPanel& panel) { return panel.Store().Count(kDevicesSection); });
        }
        // From here on the simulated panel leaves requests unanswered, which the driver sees as
        // failed transfers.
        void ArmNoAnswer()
        {
            m_line.WithPanel(
                [](panelsim::SimPanel& panel) { panel.Faults().Arm(panelsim::Fault::NoAnswer, 0); });
        }

        void DownloadAll()
        {
            m_prompter->answerMsgBox(ModPublic::g_strDownloadPrompt, prompter::vbYes);
            Click(QStringLiteral("downloadall"), kDetail);
        }
        // Presses the main toolbar's cancel as soon as the command lets the window process events.
        void PressCancelDuringTheCommand()
        {
            // The call is queued, so it returns at once and the press happens when the command
            // first processes events. A direct call would come before the command starts, and the
            // frame forgets a cancel that is already set at its start.
            QMetaObject::invokeMethod(
                m_main, [this] { m_main->Toolbar_ButtonClick(QStringLiteral("cancel")); },
                Qt::QueuedConnection);
        }
        // The state a command has to leave behind however it ended, whether by success, failure,
        // cancel or a port that did not open.
        void ExpectEnded()
        {
            EXPECT_FALSE(ModPublic::g_bOperating);
            EXPECT_FALSE(ModPublic::g_bCancel);
            EXPECT_EQ(m_main->ProgressBar->Value(), 0);
            EXPECT_EQ(m_main->StatusBar->PanelText(1), QString());
        }

        SimPanelLine m_line;
    };

    TEST_F(En740DeviceE2eTest, DownloadAllCompareAllChangeCompareAgainUploadAll)
    {
        Load();
        ShowLoop(1);
        DownloadAll();
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("下载 设备成功") });
        EXPECT_EQ(PanelDevices(), kDevices);
        EXPECT_TRUE(StatusTexts().contains(QStringLiteral("正在 下载 设备:6/6")));
        ExpectEnded();

        // Emptying the message window between commands lets the next check compare the whole list
        // of lines with those of one command.
        FrmMsgBox::Unload();
        Click(QStringLiteral("compareall"), kDetail);
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("comparing 设备成功") });

        // A change in the project: reported, and the project stays as it is.
        FrmMsgBox::Unload();
        // The setter is used without raising the modify flag, so the checks for 0 and for an
        // unmodified project below show that comparing changes neither.
        DeviceOf(1, 3).SetDescription(QStringLiteral("三楼"));
        Click(QStringLiteral("compareall"), kDetail);
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("比较不同: 设备 3 - 三楼") });
        EXPECT_EQ(DeviceOf(1, 3).Description(), QStringLiteral("三楼"));
        EXPECT_EQ(DeviceOf(1, 3).ModifyFlag(), 0);
        EXPECT_FALSE(ModPublic::g_bModified);
        EXPECT_TRUE(Marked(*m_main->MSFGridDevicesDetail, 3));
        ExpectEnded();

        // Upload every row: the panel's definitions come back into the records and rows.
        FrmMsgBox::Unload();
        // Code and registration are spoiled in each row first, so the right values after the
        // upload can only have come from the panel.
        for (int address = 1; address <= kDevices; ++address) {
            DeviceOf(1, address).SetDeviceNumber(QStringLiteral("999999"));
            DeviceOf(1, address).SetRegisteredFlag(false);
        }
        Click(QStringLiteral("uploadall"), kDetail);
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("上传 设备成功") });
        for (int address = 1; address <= kDevices; ++address) {
            EXPECT_EQ(DeviceOf(1, address).DeviceNumber(), Code(1, address)) << address;
            EXPECT_TRUE(DeviceOf(1, address).RegisteredFlag());
            // Uploaded values count as edits, so a later save will write them.
            EXPECT_EQ(DeviceOf(1, address).ModifyFlag(), 2);
        }
        // The panel pads a description with blanks to its field.
        EXPECT_EQ(DeviceOf(1, 3).Description().trimmed(), QStringLiteral("设备3"));
        EXPECT_EQ(m_main->MSFGridDevicesDetail->TextMatrix(4, 1).value_or(QString()), Code(1, 4));
        EXPECT_TRUE(ModPublic::g_bModified);
        ExpectEnded();
    }

    TEST_F(En740DeviceE2eTest, UnregisteredAddressesAreNeitherSentNorCompared)
    {
        Load();
        ShowLoop(1);
        DeviceOf(1, 2).SetRegisteredFlag(false);
        DownloadAll();
        // Five of the six devices are stored: the unregistered one is passed over and the rest
        // still go.
        EXPECT_EQ(PanelDevices(), kDevices - 1);
        FrmMsgBox::Unload();
        Click(QStringLiteral("compareall"), kDetail);
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("comparing 设备成功") });
        // The count still reaches 6/6, so a row that is skipped moves the progress on as well.
        EXPECT_TRUE(StatusTexts().contains(QStringLiteral("正在 comparing 设备:6/6")));
    }

    TEST_F(En740DeviceE2eTest, SelectedRowsGoFromTheAnchorToTheSelectionEnd)
    {
        Load();
        ui::FlexGrid& grid = ShowLoop(1);
        // Row is the anchor and RowSel the other end, so this selection runs upwards over rows 4,
        // 3 and 2. The total has to be 3 whatever the direction.
        grid.SetRow(4);
        grid.SetRowSel(2);
        m_prompter->answerMsgBox(ModPublic::g_strDownloadPrompt, prompter::vbYes);
        Click(QStringLiteral("download"), kDetail);
        // The line for selected rows has no blank between 下载 and 设备, unlike the one for all rows;
        // the texts are compared exactly.
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("下载设备成功") });
        EXPECT_EQ(PanelDevices(), 3);
        EXPECT_EQ(StatusTexts(),
            (QStringList { QStringLiteral("正在 下载 设备:1/3"), QStringLiteral("正在 下载 设备:2/3"),
                QStringLiteral("正在 下载 设备:3/3") }));

        FrmMsgBox::Unload();
        DeviceOf(1, 3).SetDescription(QStringLiteral("改了"));
        // Anchor and end are the same, a selection of one row. Device 3 is in the panel from the
        // download above, so its old text comes back over the change.
        grid.SetRow(3);
        grid.SetRowSel(3);
        Click(QStringLiteral("upload"), kDetail);
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("上传设备成功") });
        EXPECT_EQ(DeviceOf(1, 3).Description().trimmed(), QStringLiteral("设备3"));
        EXPECT_EQ(grid.TextMatrix(3, 6).value_or(QString()).trimmed(), QStringLiteral("设备3"));
        ExpectEnded();
    }

    TEST_F(En740DeviceE2eTest, SelectedDownloadStopsAtAnUnregisteredDeviceWithoutALine)
    {
        Load();
        ui::FlexGrid& grid = ShowLoop(1);
        // Rows 2 to 6 are selected. Devices 2 and 3 are sent, the loop ends at 4, and 5 and 6 are
        // not tried, which makes two devices in the panel and neither a success nor a failure
        // line.
        DeviceOf(1, 4).SetRegisteredFlag(false);
        grid.SetRow(2);
        grid.SetRowSel(6);
        m_prompter->answerMsgBox(ModPublic::g_strDownloadPrompt, prompter::vbYes);
        Click(QStringLiteral("download"), kDetail);
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(PanelDevices(), 2);
        ExpectEnded();
    }

    TEST_F(En740DeviceE2eTest, CancelledDownloadEndsBeforeTheNextRowAndTheNextCommandRunsWhole)
    {
        Load();
        ShowLoop(1);
        PressCancelDuringTheCommand();
        DownloadAll();
        EXPECT_EQ(Lines().last(), kCancelled);
        EXPECT_FALSE(Lines().join(QLatin1Char('|')).contains(QStringLiteral("成功")));
        // Only an upper bound, since the number of rows sent before the cancel depends on when the
        // command processes events.
        EXPECT_LT(PanelDevices(), kDevices);
        ExpectEnded();

        FrmMsgBox::Unload();
        // The second download has to send all six, which it could not do if the cancel were still
        // set.
        DownloadAll();
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("下载 设备成功") });
        EXPECT_EQ(PanelDevices(), kDevices);
    }

    TEST_F(En740DeviceE2eTest, PanelThatStopsAnsweringFailsTheRemainingRows)
    {
        Load();
        ShowLoop(1);
        // The bar reaching 4, which is 6 - 2, is used as the trigger: four rows have gone through
        // by then, and the fault meets rows 5 and 6.
        QObject::connect(m_main->ProgressBar, &QProgressBar::valueChanged, m_main, [this](int) {
            if (m_main->ProgressBar->Value() == kDevices - 2)
                ArmNoAnswer();
        });
        DownloadAll();
        // Both remaining rows are tried and reported, so under the 740's own rules a failure does
        // not end the loop.
        EXPECT_EQ(Lines(),
            (QStringList {
                QStringLiteral("下载出错: 设备 5 - 设备5"), QStringLiteral("下载出错: 设备 6 - 设备6") }));
        ExpectEnded();
    }

    // A driver of another family's rules: the same commands, the family's differences as data.
    class RuledEn740 : public ClsControlInfoEn740
    {
    public:
        void UseRules(const FamilyCommandRules& rules) { SetCommandRules(rules); }
    };

    TEST_F(En740DeviceE2eTest, AFamilysRulesShapeTheDeviceTransfers)
    {
        FamilyCommandRules rules;
        // No download question, so no answer is prepared for it below; no success line for
        // selected rows; and a failure that ends the loop for each operation and mode.
        rules.deviceTransfers.askDownload = false;
        rules.deviceTransfers.successSelected = std::nullopt;
        rules.deviceTransfers.failureStops = [](RowTransfer::Op, RowTransfer::Mode) { return true; };
        rules.unregisteredDownload = FamilyCommandRules::UnregisteredDownload::CountAsSent;
        Seed();
        auto ruled = LoadController<RuledEn740>(kControllerId);
        ruled->UseRules(rules);
        m_driver = ruled;
        ui::FlexGrid& grid = ShowLoop(1);

        // No question, an unregistered device counted as sent and the rows after it sent too, no line.
        DeviceOf(1, 4).SetRegisteredFlag(false);
        grid.SetRow(2);
        grid.SetRowSel(6);
        Click(QStringLiteral("download"), kDetail);
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join(QLatin1Char('|')).toStdString();
        // Rows 2 to 6 without device 4 are four devices. Under the 740's own rules the same
        // selection stops at device 4 and leaves two.
        EXPECT_EQ(PanelDevices(), 4);
        ExpectEnded();

        // The first failed device ends the loop.
        ArmNoAnswer();
        grid.SetRow(1);
        grid.SetRowSel(3);
        Click(QStringLiteral("download"), kDetail);
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("下载出错: 设备 1 - 设备1") });
        ExpectEnded();
    }

    TEST_F(En740DeviceE2eTest, APortThatDoesNotOpenEndsTheCommandWithoutTryingARow)
    {
        Load();
        ShowLoop(1);
        // The simulated line is connected to port 1 only, so opening port 2 fails and the message
        // box appears.
        ModPublic::g_nComPort = 2; // leads nowhere
        m_prompter->answerMsgBox(QStringLiteral("串口打开失败，请检查！"), prompter::vbOK);
        Click(QStringLiteral("downloadall"), kDetail);
        EXPECT_EQ(PanelDevices(), 0);
        // The failure is told once, in the box; there is no line per row, as no row was tried.
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join(QLatin1Char('|')).toStdString();
        ExpectEnded();
        // The port number is global and is put back for the tests that follow. The checks above
        // are EXPECTs, which do not return early, so a failed one still gets here.
        ModPublic::g_nComPort = kPort;
    }

} // namespace
} // namespace f740_commands_test
