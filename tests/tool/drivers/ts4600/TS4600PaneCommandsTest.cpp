// The TS4600's device and hand-key pane commands in the started main window, pressed on the pane
// toolbars: the duplicate search of "check" and "save" passes over a device in a zone below 0, and the
// hand-key transfers, against a simulated panel of protocol code 200 on the line, pass over the blank
// row of a panel that holds no key.
#include "ClsComm.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "FrmMsgBox.h"
#include "Recordset.h"
#include "SimPanelLine.h"
#include "TS4600ViewsFixture.h"
#include "Toolbar.h"
#include "UserInput.h"

namespace
{
constexpr int kPort = 1;
constexpr int kPollMs = 2;
constexpr int kAddress = 12;
const QString kTwinQuestion = QStringLiteral("在回路1中第5行的设备:010005与在回路1中第6行的设备相同，继续吗?");

class TS4600PaneCommandsTest : public TS4600ViewsFixture
{
protected:
    void TearDown() override
    {
        if (m_lineUsed)
            m_line.Disconnect(kPort);
        TS4600ViewsFixture::TearDown();
    }

    // Three pairs of devices of one code and type in loop 1: 1 and 3 (3 in zone -1), 2 and 4 (2 in zone
    // -1), 5 and 6 (zones 0 and 7).
    void StartUnit()
    {
        Start({ Controller(1, kType, kAddress, 0, "漏电"), Loop(1, 1, "一号回路"), Zone(1, 0, "", 0, 0xFFFFFF),
            Zone(1, 7, "走廊", 255, 0xFFFFFF), DeviceRow(1, { 1, 1, 101, 7, true, 1, "010001", "漏电" }),
            DeviceRow(1, { 1, 2, 102, -1, true, 0, "010002", "温度" }),
            DeviceRow(1, { 1, 3, 101, -1, true, 1, "010001", "漏电二" }),
            DeviceRow(1, { 1, 4, 102, 7, true, 0, "010002", "温度二" }),
            DeviceRow(1, { 1, 5, 101, 0, true, 1, "010005", "漏电五" }),
            DeviceRow(1, { 1, 6, 101, 7, true, 1, "010005", "漏电六" }) });
        ASSERT_NE(Unit(1), nullptr);
        m_main->resize(1400, 900);
        m_main->show();
        m_prompter->clear();
    }
    void ConnectPanel()
    {
        m_lineUsed = true;
        m_line.Connect(m_dir.path(), kPort, QELCOM_LIBRARY, ClsComm::ProtocolCode(kType), kAddress, kPollMs);
    }
    void Press(ui::Toolbar* toolbar, const char* button)
    {
        ASSERT_NE(toolbar, nullptr);
        ASSERT_TRUE(userinput::PressToolbarButton(*toolbar, QString::fromLatin1(button))) << button;
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
    ClsDevInfo& Device(int onecode)
    {
        return **(*Unit(1)->loops().Item(NumberKey(1)))->Devices().Item(NumberKey(onecode));
    }
    static QString StoredDescription(int onecode)
    {
        Recordset rs;
        ModPublic::g_objDatabase().OpenRecordSet(
            QStringLiteral("select * from deviceinfo where controllerid = 1 and loopnumber = 1 and onecode = ?"), rs,
            { onecode });
        const QString text = rs.IsEOF() ? QString() : rs.Value(QStringLiteral("Description")).toString();
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return text;
    }

    SimPanelLine m_line;
    bool m_lineUsed = false;
};
} // namespace

// Two devices of one code and type are put to the user by "check" and by "save", unless one of them is
// in a zone below 0: such a device counts as empty and pairs with none, whichever of the two it is.
TEST_F(TS4600PaneCommandsTest, DuplicateSearchPassesOverADeviceInAZoneBelowZero)
{
    StartUnit();
    if (HasFatalFailure())
        return;
    ShowUnit(1, QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    // Every question answered Yes: "check" ends without its closing box.
    m_prompter->answerMsgBox(kTwinQuestion, prompter::vbYes);
    Press(m_main->TLBDevicesDetail, "check");
    EXPECT_EQ(m_prompter->shown().size(), 1u);

    Device(4).SetDescription(QStringLiteral("温度四"));
    Device(4).SetModifyFlag(2);
    m_prompter->answerMsgBox(kTwinQuestion, prompter::vbYes);
    Press(m_main->TLBDevicesDetail, "save");
    EXPECT_EQ(m_prompter->shown().size(), 2u);
    EXPECT_EQ(StoredDescription(4), QStringLiteral("温度四"));
}

// A panel without keys shows one blank row. The unit's link carries no hand keys: the pane offers no
// transfer, and a press where the buttons stood sends nothing and claims nothing.
TEST_F(TS4600PaneCommandsTest, HandKeyPaneOffersNoTransfer)
{
    StartUnit();
    ConnectPanel();
    if (HasFatalFailure())
        return;
    ShowUnit(1, QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 12);
    ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;
    ASSERT_EQ(grid.Rows(), 2);
    ASSERT_EQ(grid.TextMatrix(1, 0).value_or(QStringLiteral("<none>")), QString());
    for (const char* button : { "downloadall", "download", "uploadall", "upload" }) {
        SCOPED_TRACE(button);
        FrmMsgBox::Unload();
        EXPECT_FALSE(m_main->TLBHandKeyDetail->ButtonVisible(QString::fromLatin1(button)));
        EXPECT_FALSE(userinput::PressToolbarButton(*m_main->TLBHandKeyDetail, QString::fromLatin1(button)));
        EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("手动盘成功"))) << FrmMsgBox::Text().toStdString();
        EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("出错"))) << FrmMsgBox::Text().toStdString();
    }
    EXPECT_TRUE(m_main->TLBHandKeyDetail->ButtonVisible(QStringLiteral("save")));
}
