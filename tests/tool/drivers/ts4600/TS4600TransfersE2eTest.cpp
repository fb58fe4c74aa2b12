// The TS4600's transfers end to end: the toolbar command runs in its frame on the TS4600 driver, the
// records call the panel-link client, the real communication library opens COM1 on a simulated line,
// and a simulated panel of protocol code 200 (its descriptions through the display-code table) answers.
//  - device pane: download all (types as the panel's codes), upload all into cleared records;
//  - hand-key pane: the server has no hand-key frames for code 200, so every transfer says so once, asks
//    nothing and sends nothing;
//  - whole controller: devices down, then up into cleared records; hand keys said once and not sent.
#include "ClsControlInfoTS4600.h"
#include "ClsDevInfoTS4600.h"
#include "ClsKeyInfoEn740.h"
#include "ClsLoopInfoEn740.h"
#include "TransferE2eTest.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
constexpr int kPanelAddress = 4;
constexpr int kType = ClsControlInfo::kTypeTS4600;
constexpr int kDevices = 5;
constexpr int kKeys = 8;
const QString kQuestion = QStringLiteral("此操作将改变控制器相关定义，是否下载？");
const QString kDevicePane = QStringLiteral("TLBDevicesDetail");
const QString kHandKeys = QStringLiteral("TLBHandKeyDetail");
const QString kController = QStringLiteral("TLBControllerInfor");
const QString kNoHandKeys = QStringLiteral("DORID4600不支持手动盘的上传和下载!");

QString Code(int a)
{
    return QStringLiteral("4010%1").arg(a, 2, 10, QLatin1Char('0'));
}

class TS4600TransfersE2eTest : public DriverTransferE2eTest<ClsControlInfoTS4600>
{
protected:
    TS4600TransfersE2eTest()
        : DriverTransferE2eTest(kPanelAddress)
    {
    }
    int PanelType() const override { return kType; }

    void SetUp() override
    {
        DriverTransferE2eTest::SetUp();
        if (HasFatalFailure())
            return;
        Fill();
    }

    // Loop 1 with kDevices registered devices of types 101..103, and one hand-key panel of kKeys keys.
    void Fill()
    {
        m_loop = std::make_shared<ClsLoopInfoEn740>();
        m_loop->SetLoopNumber(1);
        m_loop->SetControllerID(1);
        m_driver->loops().Add(m_loop, NumberKey(1));
        for (int a = 1; a <= kDevices; ++a) {
            auto d = std::make_shared<ClsDevInfoTS4600>();
            d->SetLoopNumber(1);
            d->Setonecode(a);
            d->SetDeviceNumber(Code(a));
            d->SetDeviceType(101 + (a - 1) % 3);
            d->SetDescription(QStringLiteral("柜A%1").arg(a));
            d->SetDevProperty(a % 2);
            d->SetRegisteredFlag(true);
            m_loop->Devices().Add(d, NumberKey(a));
        }
        auto keys = std::make_shared<KeyPanel>();
        for (int k = 1; k <= kKeys; ++k) {
            auto key = std::make_shared<ClsKeyInfoEn740>();
            key->SetID(k);
            key->SetKeyNum(k);
            key->Setloopnum(1);
            key->Setpanelnum(1);
            key->SetControllerID(1);
            key->SetDeviceNumber(Code(k));
            key->SetDevtype(1 + (k - 1) % 3);
            keys->Add(key, NumberKey(k));
        }
        m_loop->handkeys().Add(keys);
    }

    ClsDevInfo& Device(int a) { return **m_loop->Devices().Item(NumberKey(a)); }
    ClsKeyInfo& Key(int k) { return **(*m_loop->handkeys().Item(1))->Item(NumberKey(k)); }

    void BindGrid(int rows, int cols) { DriverTransferE2eTest::BindGrid(m_driver, rows, cols); }
    void ClearDevices()
    {
        for (int a = 1; a <= kDevices; ++a) {
            Device(a).SetDeviceNumber(QStringLiteral("000000"));
            Device(a).SetDeviceType(0);
            Device(a).SetDescription(QString());
        }
    }

    std::shared_ptr<ClsLoopInfo> m_loop;
};
} // namespace

TEST_F(TS4600TransfersE2eTest, DevicePaneDownloadsThePanelsCodesAndUploadsThemBack)
{
    ModPublic::g_curLoop = m_loop;
    BindGrid(kDevices, 7);
    m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kDevicePane);
    EXPECT_TRUE(Logged(QStringLiteral("下载 设备成功"))) << FrmMsgBox::Text().toStdString();
    EXPECT_FALSE(ModPublic::g_bOperating);

    ClearDevices();
    FrmMsgBox::Unload();
    Click(QStringLiteral("uploadall"), kDevicePane);
    EXPECT_TRUE(Logged(QStringLiteral("上传 设备成功"))) << FrmMsgBox::Text().toStdString();
    for (int a = 1; a <= kDevices; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(Device(a).DeviceNumber(), Code(a));
        EXPECT_EQ(Device(a).DeviceType(), 101 + (a - 1) % 3);
        // The panel's text comes back as the panel pads it (the record keeps it as received).
        EXPECT_EQ(Device(a).Description().trimmed(), QStringLiteral("柜A%1").arg(a));
        EXPECT_EQ(Device(a).DevProperty(), a % 2);
        EXPECT_EQ(m_grid->TextMatrix(a, 1).value_or(QString()), Code(a));
    }
    EXPECT_EQ(m_grid->TextMatrix(1, 4).value_or(QString()), QStringLiteral("01-漏电探测器"));
    EXPECT_EQ(m_grid->TextMatrix(2, 5).value_or(QString()), QStringLiteral("0-允许"));
}

TEST_F(TS4600TransfersE2eTest, DevicePaneUploadLeavesTheRegistrationAsItWas)
{
    ModPublic::g_curLoop = m_loop;
    BindGrid(kDevices, 7);
    m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kDevicePane);
    // The panel holds address 2, which the project does not register.
    Device(2).SetRegisteredFlag(false);
    FrmMsgBox::Unload();
    Click(QStringLiteral("uploadall"), kDevicePane);
    EXPECT_TRUE(Logged(QStringLiteral("上传 设备成功"))) << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(Device(2).DeviceNumber(), Code(2));
    EXPECT_FALSE(Device(2).RegisteredFlag());
    EXPECT_EQ(m_grid->TextMatrix(2, 3).value_or(QString()), QStringLiteral("?\?\?-未定义"));
    EXPECT_TRUE(Device(1).RegisteredFlag());
}

TEST_F(TS4600TransfersE2eTest, HandKeyTransfersSayOnceThatTheLinkCarriesNoKeys)
{
    m_driver->Sethandkeys(*m_loop->handkeys().Item(1));
    ModPublic::g_curLoop = m_loop;
    BindGrid(kKeys, 7);
    for (const char* button : { "download", "downloadall", "upload", "uploadall" }) {
        SCOPED_TRACE(button);
        FrmMsgBox::Unload();
        m_grid->SetRow(1);
        m_grid->SetRowSel(kKeys);
        // No question and no box: the prompter fails the test on any.
        Click(QString::fromLatin1(button), kHandKeys);
        EXPECT_EQ(FrmMsgBox::Text().count(kNoHandKeys), 1) << Log();
        EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
        EXPECT_FALSE(Logged(QStringLiteral("手动盘成功")));
        EXPECT_FALSE(ModPublic::g_bOperating);
        EXPECT_EQ(Key(3).DeviceNumber(), Code(3));
        EXPECT_EQ(Key(3).ModifyFlag(), 0);
    }
}

TEST_F(TS4600TransfersE2eTest, WholeControllerDownloadThenUploadIntoClearedRecords)
{
    auto panel = *m_loop->handkeys().Item(1);
    m_loop->handkeys().Remove(1);
    m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
    Click(QStringLiteral("download"), kController);
    EXPECT_TRUE(Logged(QStringLiteral("下载 控制器成功"))) << FrmMsgBox::Text().toStdString();

    ClearDevices();
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_TRUE(Logged(QStringLiteral("上传 控制器成功"))) << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(Device(3).DeviceType(), 103);
    EXPECT_EQ(Device(3).DeviceNumber(), Code(3));
    EXPECT_EQ(Device(4).Description().trimmed(), QStringLiteral("柜A4"));
    EXPECT_FALSE(ModPublic::g_bOperating);

    // With a hand-key panel on two loops: the link carries no keys, said once; the devices go as before.
    m_loop->handkeys().Add(panel);
    auto second = std::make_shared<ClsLoopInfoEn740>();
    second->SetLoopNumber(2);
    second->SetControllerID(1);
    auto secondKeys = std::make_shared<KeyPanel>();
    auto key = std::make_shared<ClsKeyInfoEn740>();
    key->SetID(1);
    key->SetKeyNum(1);
    key->Setloopnum(2);
    key->Setpanelnum(1);
    secondKeys->Add(key, NumberKey(1));
    second->handkeys().Add(secondKeys);
    m_driver->loops().Add(second, NumberKey(2));
    FrmMsgBox::Unload();
    m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
    Click(QStringLiteral("download"), kController);
    EXPECT_EQ(FrmMsgBox::Text().count(kNoHandKeys), 1) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    // The keys were not sent: no success is claimed for the whole unit.
    EXPECT_FALSE(Logged(QStringLiteral("下载 控制器成功"))) << Log();

    ClearDevices();
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_EQ(FrmMsgBox::Text().count(kNoHandKeys), 1) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("手动键"))) << Log();
    EXPECT_EQ(Device(3).DeviceNumber(), Code(3));
    EXPECT_EQ(Key(3).DeviceNumber(), Code(3));
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// Whether the whole download says that the keys are not carried, and withholds its success, depends on
// what the unit's keys hold: only what the link would lose counts. Free keys without a text (a panel a
// device save made, its device freed again) lose nothing. The whole upload reads none of the panel's keys,
// which may hold what the project lacks: it says so and claims no success whatever the project's keys hold.
TEST_F(TS4600TransfersE2eTest, WholeControllerTransferRefusesOnlyKeysHoldingSomething)
{
    struct Case {
        const char* what;
        QString code; // of key 3; every other key is free and without a text
        QString text; // of key 3
        bool refused;
    };
    const Case cases[] = {
        { "every key free and without a text", QStringLiteral("000000"), QString(), false },
        { "a free key with a text", QStringLiteral("000000"), QStringLiteral("风机"), true },
        { "a key naming a device", Code(3), QString(), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 1; k <= kKeys; ++k) {
            Key(k).SetDeviceNumber(k == 3 ? c.code : QStringLiteral("000000"));
            Key(k).SetDescription(k == 3 ? c.text : QString());
        }
        FrmMsgBox::Unload();
        m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
        Click(QStringLiteral("download"), kController);
        EXPECT_EQ(FrmMsgBox::Text().count(kNoHandKeys), c.refused ? 1 : 0) << Log();
        EXPECT_EQ(Logged(QStringLiteral("下载 控制器成功")), !c.refused) << Log();
        // A download that leaves keys behind still says how it ended.
        EXPECT_EQ(Logged(QStringLiteral("下载 控制器完成，手动盘未下载")), c.refused) << Log();

        FrmMsgBox::Unload();
        Click(QStringLiteral("upload"), kController);
        EXPECT_EQ(FrmMsgBox::Text().count(kNoHandKeys), 1) << Log();
        EXPECT_FALSE(Logged(QStringLiteral("上传 控制器成功"))) << Log();
        EXPECT_TRUE(Logged(QStringLiteral("上传 控制器完成，手动盘未上传"))) << Log();
        EXPECT_EQ(Key(3).DeviceNumber(), c.code);
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
}

// A panel that answers only the repetition of each frame: a device transfer is one try (the link
// repeats no frame of its own), so every other device fails. Each failure has its line, no success is
// claimed, and a device whose read failed keeps what it held.
TEST_F(TS4600TransfersE2eTest, APanelAnsweringOnlyRepeatsFailsWithALineADevice)
{
    ModPublic::g_curLoop = m_loop;
    BindGrid(kDevices, 7);
    m_line.WithPanel([](panelsim::SimPanel& panel) { panel.Faults().Arm(panelsim::Fault::AnswerOnlyRetry, 0); });
    m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kDevicePane);
    EXPECT_FALSE(Logged(QStringLiteral("设备成功"))) << Log();
    int failed = 0;
    for (int a = 1; a <= kDevices; ++a)
        failed += Logged(QStringLiteral("下载出错: 设备 %1 - 柜A%1").arg(a)) ? 1 : 0;
    EXPECT_EQ(failed, 3) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);

    ClearDevices();
    FrmMsgBox::Unload();
    Click(QStringLiteral("uploadall"), kDevicePane);
    EXPECT_FALSE(Logged(QStringLiteral("设备成功"))) << Log();
    failed = 0;
    for (int a = 1; a <= kDevices; ++a) {
        SCOPED_TRACE(a);
        const bool lined = Logged(QStringLiteral("上传出错: 设备 %1 - ").arg(a));
        failed += lined ? 1 : 0;
        EXPECT_EQ(Device(a).DeviceNumber(), lined ? QStringLiteral("000000") : Code(a));
    }
    EXPECT_EQ(failed, 2) << Log();
}
