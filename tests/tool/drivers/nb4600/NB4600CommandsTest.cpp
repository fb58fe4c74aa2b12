// The NB4600's pane commands that need no panel, on the started main window: the device pane's check
// (a report box per duplicate, "检测正常" when there is none) and save (a question per duplicate, No
// saves nothing), the hand-key pane's duplicate-address check, the zone pane's limit and delete, and
// the loop bar's delete that does nothing.
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsZoneInfo.h"
#include "ComboBox.h"
#include "HandKeyBinding.h"
#include "NB4600PanesFixture.h"
#include "Recordset.h"
#include "Toolbar.h"
#include "UserInput.h"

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
    static QString StoredDescription(int onecode) { return Stored(onecode, QStringLiteral("Description")).toString(); }
    static int StoredTraycode(int onecode) { return Stored(onecode, QStringLiteral("traycode")).toInt(); }
    static QVariant Stored(int onecode, const QString& column)
    {
        Recordset rs;
        ModPublic::g_objDatabase().OpenRecordSet(
            QStringLiteral("select * from deviceinfo where controllerid = 1 and loopnumber = 1 and onecode = ?"), rs,
            { onecode });
        const QVariant value = rs.IsEOF() ? QVariant() : rs.Value(column);
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return value;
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

// A device of another loop holding the same code is a duplicate whatever its loop: the check reports
// it naming both loops, the save asks before it goes on (Yes: the save writes). Two devices of two
// loops naming the same key are asked about by neither: the key question keeps to the loop on show.
TEST_F(NB4600CommandsTest, CheckAndSavePairCodesWhateverTheLoop)
{
    StartGas();
    // Loop 2's device 1: device 1's code and type, and device 1's key 2.
    Device(2, 1).SetDeviceNumber(QStringLiteral("401001"));
    for (ClsDevInfo* d : { &Device(2, 1), &Device(1, 1) }) {
        d->Settraycode(2);
        d->Settrayroad(1);
        d->Settraynum(1);
    }
    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    Device(1, 1).SetDescription(QStringLiteral("改过"));
    Device(1, 1).SetModifyFlag(RecordState::kModified);
    const QString report = QStringLiteral("在回路1中第 1行的设备 401001与在回路2中第1行的设备相同");
    m_prompter->clear();
    m_prompter->answerMsgBox(report, prompter::vbOK);
    ASSERT_TRUE(userinput::PressToolbarButton(*m_main->TLBDevicesDetail, QStringLiteral("check")));
    EXPECT_EQ(Shown(), (std::vector<QString> { report }));

    const QString question = QStringLiteral("在回路1中第1行的设备:401001与在回路2中第1行的设备相同，继续吗?");
    m_prompter->clear();
    m_prompter->answerMsgBox(question, prompter::vbYes);
    ASSERT_TRUE(userinput::PressToolbarButton(*m_main->TLBDevicesDetail, QStringLiteral("save")));
    EXPECT_EQ(Shown(), (std::vector<QString> { question }));
    EXPECT_EQ(StoredDescription(1), QStringLiteral("改过"));
    // Device 1, changed, takes the key it names (stored by code alone). Loop 2's device, which no key of the
    // list can name, keeps its key number as stored: a save frees nothing the user did not free, and the
    // check names it.
    EXPECT_EQ(Device(1, 1).traycode(), 2);
    EXPECT_EQ(StoredTraycode(1), 2);
    EXPECT_EQ(Device(2, 1).traycode(), 2);
}

// The save asks about two devices of the loop naming one key only when their codes differ; Yes takes
// the key from the second device, and the save writes that. Two devices of one code are not asked
// about, and the key, which names one address, stays with the one given it last.
TEST_F(NB4600CommandsTest, SaveAsksAboutASharedKeyOnlyWhenTheCodesDiffer)
{
    const QString question = QStringLiteral("在回路1中，地址为1的设备的手动键和地址为3的设备的手动键相同 ,继续吗?");
    struct Case {
        const char* code; // device 3's code (device 1 holds 401001 and key 2)
        bool asked;
    };
    StartGas();
    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    Device(1, 1).Settrayroad(1);
    Device(1, 1).Settraynum(1);
    for (const Case c : { Case { "401001", false }, Case { "123456", true } }) {
        SCOPED_TRACE(c.code);
        Device(1, 1).Settraycode(2);
        Device(1, 1).SetModifyFlag(RecordState::kModified);
        // Device 3 (type 205, zone 6: no duplicate of device 1) gets key 2: of the same code as the key
        // editor gives it (device 1 gives the key up in the same act); of another code as an older file
        // holds it, both devices naming the key.
        ClsDevInfo& third = Device(1, 3);
        third.SetDeviceNumber(QString::fromUtf8(c.code));
        third.SetModifyFlag(RecordState::kModified);
        if (c.asked) {
            third.Settraycode(2);
            third.Settrayroad(1);
            third.Settraynum(1);
        } else {
            ASSERT_TRUE(HandKeyBinding(*Gas()).Bind(third, **Gas()->handkeys().Item(NumberKey(2))));
        }
        m_prompter->clear();
        m_prompter->answerMsgBox(question, prompter::vbYes);
        ASSERT_TRUE(userinput::PressToolbarButton(*m_main->TLBDevicesDetail, QStringLiteral("save")));
        EXPECT_EQ(Shown(), c.asked ? std::vector<QString> { question } : std::vector<QString> {});
        EXPECT_EQ(StoredCode(3), QString::fromUtf8(c.code));
        EXPECT_EQ(StoredTraycode(3), c.asked ? 0 : 2);
        EXPECT_EQ(StoredTraycode(1), c.asked ? 2 : 0);
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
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

// The broadcast and telephone toolbars' entry does nothing at all on a controller without those panes:
// no command frame, so a placed editor stays on show, a cancel stays asked and a running operation
// gets no busy line.
TEST_F(NB4600CommandsTest, PanelToolbarEntryReturnsAtOnce)
{
    StartGas();
    m_main->resize(1400, 900);
    m_main->show();
    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    ASSERT_TRUE(userinput::ClickCell(*m_main->MSFGridDevicesDetail, 1, 6));
    ASSERT_TRUE(m_main->CmbDevicesDetailDescription->isVisible());
    FrmMsgBox::Unload();
    ModPublic::g_bCancel = true;
    for (const char* toolbar : { "TLBBroadCastDetail", "TLBTelephoneDetail" }) {
        SCOPED_TRACE(toolbar);
        Gas()->TLBButtonClickAdd(QStringLiteral("check"), QString::fromLatin1(toolbar));
        EXPECT_TRUE(m_main->CmbDevicesDetailDescription->isVisible());
        EXPECT_TRUE(ModPublic::g_bCancel);
        ModPublic::g_bOperating = true;
        Gas()->TLBButtonClickAdd(QStringLiteral("save"), QString::fromLatin1(toolbar));
        EXPECT_TRUE(ModPublic::g_bOperating);
        ModPublic::g_bOperating = false;
    }
    ModPublic::g_bCancel = false;
    EXPECT_TRUE(FrmMsgBox::Text().isEmpty()) << FrmMsgBox::Text().toStdString();
}
