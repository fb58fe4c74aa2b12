// The NB4600's pane commands that need no panel, on the started main window: the device pane's check
// (a report box per duplicate, "检测正常" when there is none) and save (a question per duplicate, No
// saves nothing), the hand-key pane's duplicate-address check, the zone pane's limit and delete, and
// the loop bar's delete that does nothing.
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsZoneInfo.h"
#include "NB4600PanesFixture.h"
#include "Recordset.h"

namespace
{
const QString kDevicePane = QStringLiteral("TLBDevicesDetail");

class NB4600CommandsTest : public NB4600PanesFixture
{
protected:
    void StartWithTwins()
    {
        StartGas();
        // Devices 1 and 4 of loop 1 get the same code and type, both in zone 5.
        Device(1, 4).SetDeviceNumber(QStringLiteral("401001"));
        Device(1, 4).SetDeviceType(203);
        ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
        m_prompter->clear();
    }
    static QString StoredCode(int onecode)
    {
        Recordset rs;
        ModPublic::g_objDatabase().OpenRecordSet(
            QStringLiteral("select * from deviceinfo where controllerid = 1 and loopnumber = 1 and onecode = ?"), rs,
            { onecode });
        const QString code = rs.IsEOF() ? QString() : rs.Value(QStringLiteral("DeviceNumber")).toString();
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return code;
    }
    std::vector<QString> Shown()
    {
        std::vector<QString> texts;
        for (const auto& d : m_prompter->shown())
            texts.push_back(d.text);
        return texts;
    }
};
} // namespace

TEST_F(NB4600CommandsTest, CheckReportsEachDuplicateAndSaysWhenThereIsNone)
{
    StartWithTwins();
    const QString oneFour = QStringLiteral("在第 1行的设备 401001与在第4行的设备相同");
    const QString fourOne = QStringLiteral("在第 4行的设备 401001与在第1行的设备相同");
    m_prompter->answerMsgBox(oneFour, prompter::vbOK).answerMsgBox(fourOne, prompter::vbOK);
    Gas()->TLBButtonClick(QStringLiteral("check"), kDevicePane);
    EXPECT_EQ(Shown(), (std::vector<QString> { oneFour, fourOne }));
    EXPECT_FALSE(ModPublic::g_bOperating);

    Device(1, 4).SetDeviceNumber(QStringLiteral("401004"));
    m_prompter->clear();
    m_prompter->answerMsgBox(QStringLiteral("检测正常"), prompter::vbOK);
    Gas()->TLBButtonClick(QStringLiteral("check"), kDevicePane);
    EXPECT_EQ(Shown(), (std::vector<QString> { QStringLiteral("检测正常") }));
}

// A device of another loop at the same address holding the same code is another device: reported.
TEST_F(NB4600CommandsTest, CheckReportsTheSameCodeAtTheSameAddressOfAnotherLoop)
{
    StartGas();
    Device(2, 1).SetDeviceNumber(QStringLiteral("401001"));
    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    m_prompter->clear();
    const QString report = QStringLiteral("在第 1行的设备 401001与在第1行的设备相同");
    m_prompter->answerMsgBox(report, prompter::vbOK);
    Gas()->TLBButtonClick(QStringLiteral("check"), kDevicePane);
    EXPECT_EQ(Shown(), (std::vector<QString> { report }));
}

TEST_F(NB4600CommandsTest, SaveAsksAboutDuplicatesAndNoSavesNothing)
{
    StartWithTwins();
    Device(1, 2).SetDescription(QStringLiteral("改"));
    Device(1, 2).SetModifyFlag(2);
    const QString question = QStringLiteral("在回路1中第1行的设备:401001与在回路1中第4行的设备相同，继续吗?");
    m_prompter->answerMsgBox(question, prompter::vbNo);
    Gas()->TLBButtonClick(QStringLiteral("save"), kDevicePane);
    EXPECT_EQ(Device(1, 2).ModifyFlag(), 2);
    EXPECT_EQ(StoredCode(4), QStringLiteral("401004"));
    EXPECT_FALSE(ModPublic::g_bOperating);

    m_prompter->answerMsgBox(question, prompter::vbYes);
    Gas()->TLBButtonClick(QStringLiteral("save"), kDevicePane);
    EXPECT_EQ(Device(1, 2).ModifyFlag(), 0);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

TEST_F(NB4600CommandsTest, HandKeySaveRefusesTwoKeysOnOneAddress)
{
    StartGas();
    ShowGas(QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 1);
    (*Gas()->handkeys().Item(NumberKey(2)))->SetDevAddress(1);
    ClsKeyInfo& key3 = **Gas()->handkeys().Item(NumberKey(3));
    key3.SetDevAddress(1);
    key3.SetDescription(QStringLiteral("重"));
    key3.SetModifyFlag(2);
    const QString text = QStringLiteral("手动键:2 与手动键:3 的一次码重复，一次码为：1");
    m_prompter->answerMsgBox(text, prompter::vbOK);
    Gas()->TLBButtonClick(QStringLiteral("save"), QStringLiteral("TLBHandKeyDetail"));
    EXPECT_EQ(key3.ModifyFlag(), 2); // nothing saved
    m_prompter->answerMsgBox(text, prompter::vbOK);
    Gas()->TLBButtonClick(QStringLiteral("downloadall"), QStringLiteral("TLBHandKeyDetail"));
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("NB4600控制器没有通讯协议"))); // never got to the link
    EXPECT_FALSE(ModPublic::g_bOperating);
}

TEST_F(NB4600CommandsTest, ZonePaneHoldsUpTo256ZonesAndADeleteMarksTheProject)
{
    StartGas();
    ShowGas(QStringLiteral("ZONES"), QStringLiteral("ZONES"), 1);
    for (int n = 0; n < 256; ++n) {
        if (Gas()->zones().Contains(NumberKey(n)))
            continue;
        auto z = Gas()->Records().newZone();
        z->SetZoneNumber(n);
        Gas()->zones().Add(z, NumberKey(n));
    }
    m_prompter->answerMsgBox(QStringLiteral("最大分区数是255"), prompter::vbOK);
    Gas()->TLBButtonClick(QStringLiteral("new"), QStringLiteral("TLBZoneDetail"));
    EXPECT_EQ(Gas()->zones().Count(), 256);

    ShowGas(QStringLiteral("ZONES"), QStringLiteral("ZONES"), 1);
    ModPublic::g_bModified = false;
    ui::FlexGrid& grid = *m_main->MSFGridZoneDetail;
    for (int r = 1; r < grid.Rows(); ++r)
        if (grid.TextMatrix(r, 0).value_or(QString()) == QStringLiteral("2"))
            grid.SetRow(r); // zone 2, which no device is in
    Gas()->TLBButtonClick(QStringLiteral("delete"), QStringLiteral("TLBZoneDetail"));
    EXPECT_FALSE(Gas()->zones().Contains(NumberKey(2)));
    EXPECT_TRUE(ModPublic::g_bModified);
}

TEST_F(NB4600CommandsTest, LoopBarAndHandKeyPaneDeleteDoNothing)
{
    StartGas();
    ShowGas(QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 1);
    for (const char* button : { "add", "delete" })
        Gas()->TLBButtonClick(QString::fromLatin1(button), QStringLiteral("TLBHandKeyDetail"));
    EXPECT_EQ(Gas()->handkeys().Count(), 3);
    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    Gas()->TLBButtonClick(QStringLiteral("delete"), QStringLiteral("TLBDevicesInfor"));
    EXPECT_EQ(Gas()->loops().Count(), 2);
    FrmMsgBox::Unload();
    Gas()->TLBButtonClick(QStringLiteral("delete"), QStringLiteral("TLBDevicesInfor"));
    EXPECT_EQ(Gas()->loops().Count(), 2);
    EXPECT_TRUE(FrmMsgBox::Text().isEmpty()) << FrmMsgBox::Text().toStdString();
    EXPECT_FALSE(ModPublic::g_bOperating);
}
