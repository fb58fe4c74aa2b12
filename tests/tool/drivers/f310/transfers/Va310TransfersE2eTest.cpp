// The 310 family's transfers end to end: the toolbar command runs in its frame on a 310 driver, the
// records call the panel-link client, the real communication library opens COM1 on a simulated line,
// and a simulated panel of the sequenced family (protocol code 20, types 20 and 220) answers.
//  - whole controller of each type (repeaters, network nodes, devices, equations, hand keys; on 220
//    the multi-line points and a broadcast panel): download, then upload into an empty controller,
//    every item compared;
//  - a cancel in the middle, a declined question, a panel that stops answering;
//  - the pane rules: addresses above 242 off the link, the key sent after its device, the hand-key
//    address check and write-back, the equation slot walk and its download question, the zone
//    pane's compare-all that claims nothing;
//  - the broadcast keys' progress in a whole upload, the status texts of their saves.
#include "CancelAfter.h"
#include "ClsBroadCast.h"
#include "ClsControlInfoVa310.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsMultiKz740Ch.h"
#include "ClsNodeType.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "ClsZoneInfo.h"
#include "CommandDisplay.h"
#include "DisplayRecorder.h"
#include "EquationText.h"
#include "FamilyRecords.h"
#include "HandKeyBinding.h"
#include "ProgressBar.h"
#include "Recordset.h"
#include "StatusBar.h"
#include "TransferE2eTest.h"

#include <QJsonObject>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
constexpr int kPanelAddress = 5;
constexpr int kDevices = 42;
constexpr int kHighAddress = 245; // on a 220 loop only: never on the link
constexpr int kRepeaters = 3;
constexpr int kNodes = 2;
constexpr int kKeys = 4;
constexpr int kEquations = 3;
constexpr int kPoints = 14;
constexpr int kBroadcastKeys = 5;
const QString kQuestion = QStringLiteral("此操作将改变控制器相关定义，是否下载？");
const QString kController = QStringLiteral("TLBControllerInfor");
const QString kDevicePane = QStringLiteral("TLBDevicesDetail");
const QString kHandKeys = QStringLiteral("TLBHandKeyDetail");
const QString kRepeaterPane = QStringLiteral("TLBRepeaterDetail");
const QString kEquationList = QStringLiteral("TLBEquationDetail");
const QString kZonePane = QStringLiteral("TLBZoneDetail");

QString Code(int a)
{
    return QStringLiteral("501%1").arg(a, 3, 10, QLatin1Char('0'));
}
int TypeOf(int a)
{
    return 2 + a % 3;
}
QString Digits(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}
// Equation n: one condition device, "=", one action device of type 3 with a delay of 5.
QString Real(int n)
{
    return QStringLiteral("501") + Digits(n, 3) + Digits(TypeOf(n), 2) + QStringLiteral("=502")
        + Digits(n + 10, 3) + QStringLiteral("0305");
}
QString Content(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) + QStringLiteral("\t")
        + EquationText::GetContentFromRealContent(Real(n));
}

class Va310TransfersE2eTest : public DriverTransferE2eTest<ClsControlInfoVa310, ::testing::TestWithParam<int>>
{
protected:
    Va310TransfersE2eTest()
        : DriverTransferE2eTest(kPanelAddress)
    {
    }
    int PanelType() const override { return Type(); }

    void SetUp() override
    {
        DriverTransferE2eTest::SetUp();
        if (HasFatalFailure())
            return;
        Fill(*m_driver, true);
    }

    virtual int Type() const { return GetParam(); }
    bool NewStandard() const { return Type() == ClsControlInfo::kType310New; }

    // Loop 1 with its devices, repeaters, network nodes, keys, equations and (220) the multi-line
    // points and broadcast panel 1; with `values` every item defined, else the same items empty.
    void Fill(ClsControlInfoVa310& c, bool values)
    {
        const FamilyRecords& r = c.Records();
        auto loop = r.newLoop();
        loop->SetLoopNumber(1);
        loop->SetControllerID(c.ControllerID());
        c.loops().Add(loop, NumberKey(1));
        std::vector<int> addresses;
        for (int a = 1; a <= kDevices; ++a)
            addresses.push_back(a);
        if (NewStandard())
            addresses.push_back(kHighAddress);
        for (const int a : addresses) {
            auto d = r.newDevice();
            d->SetControllerID(c.ControllerID());
            d->SetLoopNumber(1);
            d->Setonecode(a);
            d->SetDeviceNumber(values ? Code(a) : QStringLiteral("000000"));
            d->SetDeviceType(values ? TypeOf(a) : 0);
            d->SetDescription(values ? QStringLiteral("烟感%1").arg(a) : QString());
            d->SetRegisteredFlag(true);
            loop->Devices().Add(d, NumberKey(a));
        }
        for (int s = 1; s <= kRepeaters; ++s) {
            auto u = r.newRepeater();
            u->SetControllerID(c.ControllerID());
            u->SetSerialNumber(s);
            u->SetDeviceNumber(values ? QStringLiteral("50100%1").arg(s) : QStringLiteral("000000"));
            u->SetDescription(values ? QStringLiteral("显示%1").arg(s) : QString());
            c.Repeaters().Add(u, NumberKey(s));
        }
        for (int s = 1; s <= kNodes; ++s) {
            auto u = r.newNetNode();
            u->SetControllerID(c.ControllerID());
            u->SetSerialNumber(s);
            u->SetDeviceNumber(values ? QStringLiteral("00000%1").arg(s) : QStringLiteral("000000"));
            u->SetDescription(values ? QStringLiteral("网络%1").arg(s) : QString());
            c.NetNodes().Add(u, NumberKey(s));
        }
        // Keys 1..3 start the devices at their own address, key 4 silences.
        for (int k = 1; k <= kKeys; ++k) {
            auto key = r.newHandKey();
            key->SetID(k);
            key->SetKeyNum(k);
            key->SetControllerID(c.ControllerID());
            if (values) {
                key->SetKeyType(k < kKeys ? ClsKeyInfo::kKeyStartDevice : ClsKeyInfo::kKeySilence);
                if (k < kKeys) {
                    key->SetDevAddress(k);
                    key->SetDeviceNumber(Code(k));
                    key->SetDevtype(TypeOf(k));
                    (*loop->Devices().Item(NumberKey(k)))->Settraycode(k);
                }
            }
            c.handkeys().Add(key, NumberKey(k));
        }
        if (values) {
            for (int n = 1; n <= kEquations; ++n) {
                auto e = r.newEquation();
                e->SetControllerID(c.ControllerID());
                e->SetEquationID(n);
                e->SetContent(Content(n));
                c.Equations().Add(e, NumberKey(n));
            }
        }
        if (!NewStandard())
            return;
        for (int k = 1; k <= kPoints; ++k) {
            auto p = r.newMultiKzPoint();
            p->SetControllerID(c.ControllerID());
            p->SetLoopNumber(1);
            p->SetPanelNo(1);
            p->SetKeyNo(k);
            p->SetMultiKzNumber(values ? QStringLiteral("502%1").arg(k, 3, 10, QLatin1Char('0')) : QStringLiteral("000000"));
            p->SetMultiKzType(values ? TypeOf(k) : 0);
            p->SetmkzProperty(1);
            p->SetDescription(values ? QStringLiteral("风机%1").arg(k) : QString());
            c.MultiKzs().Add(p, NumberKey(k));
        }
        if (!values)
            return;
        auto panel = std::make_shared<BroadCastPanel>();
        for (int k = 1; k <= kBroadcastKeys; ++k) {
            auto b = r.newBroadCastKey();
            b->SetControllerID(c.ControllerID());
            b->SetLoopNumber(1);
            b->SetPanelNo(1);
            b->SetKeyNo(k);
            b->SetBroadCastType(ClsBroadCast::kBroadcastType);
            b->SetBroadCastNumber(QStringLiteral("503%1").arg(k, 3, 10, QLatin1Char('0')));
            panel->Add(b, NumberKey(k));
        }
        loop->BroadCasts().Add(panel);
    }

    ClsLoopInfo& Loop(ClsControlInfoVa310& c) { return **c.loops().Item(1); }
    ClsDevInfo& Device(ClsControlInfoVa310& c, int a) { return **Loop(c).Devices().Item(NumberKey(a)); }
    ClsKeyInfo& Key(int k) { return **m_driver->handkeys().Item(NumberKey(k)); }

    // A pane grid bound as the driver's detail grid: rows numbered by `numbers` in column 0.
    ui::FlexGrid& BindGrid(const std::vector<int>& numbers, int cols)
    {
        return ShowGrid(m_driver, NumberedGrid(numbers, cols));
    }
    std::vector<int> DeviceRows()
    {
        std::vector<int> rows;
        for (const auto& d : Loop(*m_driver).Devices())
            rows.push_back(d->onecode());
        return rows;
    }
    ui::FlexGrid& ShowDevices()
    {
        ModPublic::g_curLoop = *m_driver->loops().Item(1);
        ui::FlexGrid& grid = BindGrid(DeviceRows(), 8);
        for (const auto& d : Loop(*m_driver).Devices())
            grid.SetTextMatrix(d->onecode() <= kDevices ? d->onecode() : kDevices + 1, 7, QString::number(d->traycode()));
        return grid;
    }
    ui::FlexGrid& ShowKeys()
    {
        ui::FlexGrid& grid = BindGrid(Numbers(kKeys), 5);
        for (int k = 1; k <= kKeys; ++k)
            grid.SetTextMatrix(k, 1, QString::number(k));
        return grid;
    }

    void DownloadWhole()
    {
        m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
        Click(QStringLiteral("download"), kController);
    }
};

// The whole-controller tests run on both types; the pane tests on the type their rule is about.
class Va310TransfersE2e20 : public Va310TransfersE2eTest
{
protected:
    int Type() const override { return ClsControlInfo::kType310; }
};
class Va310TransfersE2e220 : public Va310TransfersE2eTest
{
protected:
    int Type() const override { return ClsControlInfo::kType310New; }
};
} // namespace

TEST_P(Va310TransfersE2eTest, WholeControllerDownloadThenUploadIntoAnEmptyController)
{
    DownloadWhole();
    EXPECT_TRUE(Logged(QStringLiteral("下载  控制器成功"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    // Address 245 of the 220 loop is never on the link.
    EXPECT_EQ(Count(QStringLiteral("devices")), kDevices);
    EXPECT_EQ(Count(QStringLiteral("stations")), kRepeaters + kNodes);
    EXPECT_EQ(Count(QStringLiteral("manualKeys")), kKeys);
    EXPECT_EQ(Count(QStringLiteral("formulas0")), kEquations);
    EXPECT_EQ(Count(QStringLiteral("multiKz")), NewStandard() ? kPoints : 0);
    EXPECT_EQ(Count(QStringLiteral("telBroadKeys")), NewStandard() ? kBroadcastKeys : 0);
    // The pass leaves the first loop current.
    EXPECT_EQ(ModPublic::g_curLoop, *m_driver->loops().Item(1));

    const std::shared_ptr<ClsControlInfoVa310> source = m_driver;
    m_driver = NewDriver(2);
    Fill(*m_driver, false);
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_TRUE(Logged(QStringLiteral("上传 控制器成功"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    EXPECT_TRUE(ModPublic::g_bModified);

    for (int a = 1; a <= kDevices; ++a) {
        SCOPED_TRACE(a);
        const ClsDevInfo& u = Device(*m_driver, a);
        EXPECT_EQ(u.DeviceNumber(), Code(a));
        EXPECT_EQ(u.DeviceType(), TypeOf(a));
        EXPECT_EQ(u.Description().trimmed(), QStringLiteral("烟感%1").arg(a));
    }
    if (NewStandard()) {
        EXPECT_EQ(Device(*m_driver, kHighAddress).DeviceNumber(), QStringLiteral("000000"));
    }
    for (int s = 1; s <= kRepeaters; ++s) {
        const ClsRptInfo& u = **m_driver->Repeaters().Item(NumberKey(s));
        EXPECT_EQ(u.DeviceNumber(), QStringLiteral("50100%1").arg(s)) << s;
        EXPECT_EQ(u.Description(), QStringLiteral("显示%1").arg(s)) << s;
    }
    for (int s = 1; s <= kNodes; ++s)
        EXPECT_EQ((*m_driver->NetNodes().Item(NumberKey(s)))->Description(), QStringLiteral("网络%1").arg(s)) << s;
    // A starting key comes back bound to its device of the first loop.
    for (int k = 1; k < kKeys; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Key(k).DevAddress(), k);
        EXPECT_EQ(Key(k).DeviceNumber(), Code(k));
        EXPECT_EQ(Device(*m_driver, k).traycode(), k);
    }
    ASSERT_EQ(m_driver->Equations().Count(), kEquations);
    for (int n = 1; n <= kEquations; ++n)
        EXPECT_EQ((*m_driver->Equations().Item(NumberKey(n)))->GetRealContent(), Real(n)) << n;
    if (!NewStandard())
        return;
    for (int k = 1; k <= kPoints; ++k) {
        SCOPED_TRACE(k);
        const ClsMultiKz& p = **m_driver->MultiKzs().Item(NumberKey(k));
        EXPECT_EQ(p.MultiKzNumber(), QStringLiteral("502%1").arg(k, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(p.MultiKzType(), TypeOf(k));
    }
    // The broadcast panel the project lacked is made from what the panel holds.
    ASSERT_GE(Loop(*m_driver).BroadCasts().Count(), 1);
    const BroadCastPanel& keys = **Loop(*m_driver).BroadCasts().Item(1);
    for (int k = 1; k <= kBroadcastKeys; ++k)
        EXPECT_EQ((*keys.Item(NumberKey(k)))->BroadCastNumber(), QStringLiteral("503%1").arg(k, 3, 10, QLatin1Char('0'))) << k;
}

TEST_F(Va310TransfersE2e20, WholeUploadGivesEachEquationItsOwnNumberAndWord)
{
    DownloadWhole();
    m_driver = NewDriver(2);
    Fill(*m_driver, false);
    // One equation is stored, under a number past the panel's, holding the first one's text: the
    // list's first entry, which the panel's first slot gives its text; the later slots join the list
    // under their numbers.
    constexpr int kStoredNumber = kEquations + 10;
    auto stored = m_driver->Records().newEquation();
    stored->SetControllerID(2);
    stored->SetEquationID(kStoredNumber);
    stored->SetContent(Content(1));
    m_driver->Equations().Add(stored, NumberKey(kStoredNumber));
    ui::ProgressBar bar;
    ui::StatusBar status;
    status.Add(ui::Twips(1000));
    status.Add(ui::Twips(1000));
    status.SetRecordHistory(true);
    CommandDisplay::Install(&bar, &status);
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    CommandDisplay::Install(nullptr, nullptr);
    EXPECT_TRUE(Logged(QStringLiteral("上传 控制器成功"))) << Log();

    ASSERT_EQ(m_driver->Equations().Count(), kEquations);
    EXPECT_EQ(*m_driver->Equations().Item(1), stored);
    EXPECT_EQ(stored->EquationID(), kStoredNumber);
    EXPECT_EQ(stored->GetRealContent(), Real(1));
    for (int n = 2; n <= kEquations; ++n)
        EXPECT_EQ((*m_driver->Equations().Item(NumberKey(n)))->GetRealContent(), Real(n)) << n;
    // The family calls them "联动公式".
    QStringList texts;
    for (const auto& [panel, text] : status.History())
        if (panel == 1)
            texts << text;
    EXPECT_TRUE(texts.contains(QStringLiteral("正在 上传 联动公式:%1/%1").arg(kEquations))) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.join('|').contains(QStringLiteral("一般联动公式"))) << texts.join('|').toStdString();
}

// A whole upload into a controller without equations, from a panel whose formula 2 lost its relation
// sign: the slot gets its lines and no equation; slots 1 and 3 join the list under their numbers.
TEST_F(Va310TransfersE2e20, WholeUploadKeepsNoEquationForAMalformedSlot)
{
    DownloadWhole();
    ASSERT_TRUE(Logged(QStringLiteral("下载  控制器成功"))) << Log();
    m_line.WithPanel([](panelsim::SimPanel& panel) {
        QString entry = panel.Store().Get(QStringLiteral("formulas0"), QStringLiteral("2")).toString();
        panel.Store().Set(QStringLiteral("formulas0"), QStringLiteral("2"),
            entry.remove(QStringLiteral("F4"), Qt::CaseInsensitive));
    });
    m_driver = NewDriver(2);
    Fill(*m_driver, false);
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_TRUE(Logged(QStringLiteral("上传的联动公式2, 格式不正确，请删除!!!"))) << Log();
    EXPECT_TRUE(Logged(QStringLiteral("上传出错: 联动公式 2"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("上传 控制器成功"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_EQ(m_driver->Equations().Count(), 2);
    EXPECT_EQ(m_driver->Equations().Item(NumberKey(2)), nullptr);
    for (const int n : { 1, 3 }) {
        const auto* e = m_driver->Equations().Item(NumberKey(n));
        ASSERT_NE(e, nullptr) << n;
        EXPECT_EQ((*e)->EquationID(), n);
        EXPECT_EQ((*e)->GetRealContent(), Real(n)) << n;
    }
}

TEST_P(Va310TransfersE2eTest, DeclinedDownloadSendsNothing)
{
    m_prompter->answerMsgBox(kQuestion, prompter::vbNo);
    Click(QStringLiteral("download"), kController);
    EXPECT_EQ(FrmMsgBox::Text(), QString());
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_EQ(Count(QStringLiteral("stations")), 0);
    EXPECT_EQ(Count(QStringLiteral("devices")), 0);
}

TEST_P(Va310TransfersE2eTest, CancelledDownloadStopsAtTheNextItem)
{
    {
        const CancelAfter cancel(2);
        DownloadWhole();
    }
    EXPECT_TRUE(Logged(QStringLiteral("这个操作将被取消"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("成功"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_FALSE(ModPublic::g_bCancel);
    // The repeaters come first: the devices, equations and keys never went.
    EXPECT_LT(Count(QStringLiteral("stations")), kRepeaters + kNodes);
    EXPECT_EQ(Count(QStringLiteral("devices")), 0);
    EXPECT_EQ(Count(QStringLiteral("manualKeys")), 0);
    EXPECT_EQ(CommandDisplay::ProgressValue(), 0);
}

INSTANTIATE_TEST_SUITE_P(ControllerTypes, Va310TransfersE2eTest,
    ::testing::Values(ClsControlInfo::kType310, ClsControlInfo::kType310New));

TEST_F(Va310TransfersE2e220, DevicePaneKeepsAddressesAbove242OffTheLink)
{
    ui::FlexGrid& grid = ShowDevices();
    m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kDevicePane);
    EXPECT_TRUE(Logged(QStringLiteral("下载  设备成功"))) << Log();
    EXPECT_EQ(Count(QStringLiteral("devices")), kDevices);
    // The key in a row's key column went with its device.
    EXPECT_EQ(Count(QStringLiteral("manualKeys")), kKeys - 1);

    // Every row read back: 245 cannot be read, a failure of its own, so the pane claims no success.
    for (int a = 1; a <= kDevices; ++a)
        Device(*m_driver, a).SetDeviceNumber(QStringLiteral("000000"));
    FrmMsgBox::Unload();
    Click(QStringLiteral("uploadall"), kDevicePane);
    EXPECT_EQ(FrmMsgBox::Text().count(QStringLiteral("出错")), 1) << Log();
    EXPECT_TRUE(Logged(QStringLiteral("上传出错: 设备 245 - 烟感245"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("成功"))) << Log();
    EXPECT_EQ(Device(*m_driver, 7).DeviceNumber(), Code(7));
    EXPECT_EQ(grid.TextMatrix(7, 1).value_or(QString()), Code(7));
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// Selected rows at an address above 242 are passed over: nothing sent or read, one line names them, and
// the closing line stands only when another selected row went.
TEST_F(Va310TransfersE2e220, SelectedRowsKeepAddressesAbove242OffTheLink)
{
    ui::FlexGrid& grid = ShowDevices();
    struct Case {
        const char* button;
        int rowSel; // from row kDevices + 1 (address 245)
        bool closes;
        int devicesOnPanel; // after the case
    };
    // The last data row holds address 245; the row before it address 42.
    const Case cases[] = {
        { "download", kDevices + 1, false, 0 },
        { "upload", kDevices + 1, false, 0 },
        { "download", kDevices, true, 1 },
        { "upload", kDevices, true, 1 },
    };
    for (const Case& c : cases) {
        const QString button = QString::fromLatin1(c.button);
        SCOPED_TRACE(button.toStdString() + " to row " + std::to_string(c.rowSel));
        const bool download = button == QStringLiteral("download");
        const QString word = download ? QStringLiteral("下载") : QStringLiteral("上传");
        grid.SetRow(kDevices + 1);
        grid.SetRowSel(c.rowSel);
        if (download)
            m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
        FrmMsgBox::Unload();
        Click(button, kDevicePane);
        EXPECT_TRUE(Logged(word + QStringLiteral("跳过: 设备 245 地址超出范围(1-242)"))) << Log();
        EXPECT_EQ(Logged(word + QStringLiteral("  设备成功")), c.closes) << Log();
        EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
        EXPECT_EQ(Count(QStringLiteral("devices")), c.devicesOnPanel);
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
}

// A key the panel holds at an address where the project's first loop has no device: the whole upload
// binds the key to no device, so the next whole download cannot send the device the key named before;
// the key fails with its line and the panel keeps what it holds.
TEST_F(Va310TransfersE2e20, WholeUploadOfAKeyAtAnEmptyAddressBindsNoDevice)
{
    Key(2).SetDevAddress(kDevices);
    Key(2).SetDeviceNumber(Code(kDevices));
    Key(2).SetDevtype(TypeOf(kDevices));
    DownloadWhole();
    ASSERT_TRUE(Logged(QStringLiteral("下载  控制器成功"))) << Log();
    const auto panelKeys = [this] {
        return m_line.WithPanel([](panelsim::SimPanel& panel) {
            return panel.Store().Root().value(QStringLiteral("manualKeys")).toObject();
        });
    };
    const QJsonObject held = panelKeys();

    // The project loses the device at that address and takes key 2 for device 2 again.
    Loop(*m_driver).Devices().Remove(NumberKey(kDevices));
    Key(2).SetDevAddress(2);
    Key(2).SetDeviceNumber(Code(2));
    Key(2).SetDevtype(TypeOf(2));
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_TRUE(Logged(QStringLiteral("上传 控制器成功"))) << Log();
    EXPECT_EQ(Key(2).DevAddress(), kDevices);
    EXPECT_EQ(Key(2).DeviceNumber(), QStringLiteral("000000"));
    EXPECT_EQ(Key(2).Devtype(), 0);

    FrmMsgBox::Unload();
    DownloadWhole();
    EXPECT_TRUE(Logged(QStringLiteral("下载出错: 手动键 2"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("控制器成功"))) << Log();
    EXPECT_EQ(panelKeys(), held);
}

// A key the panel holds at another device than the project: the whole upload binds the key to the
// device the panel names and takes it from the device that held it in the project, as the key pane's
// upload does, so that no two devices name one key; the save stores that, and a reload shows it.
TEST_F(Va310TransfersE2e20, WholeUploadMovesAKeyOffTheDeviceThatHeldIt)
{
    // The panel gets key 2 on device 40.
    Key(2).SetDevAddress(40);
    Key(2).SetDeviceNumber(Code(40));
    Key(2).SetDevtype(TypeOf(40));
    Device(*m_driver, 2).Settraycode(0);
    Device(*m_driver, 40).Settraycode(2);
    DownloadWhole();
    ASSERT_TRUE(Logged(QStringLiteral("下载  控制器成功"))) << Log();
    // The controller is stored whole, as a project made on site is.
    m_driver->SetModifyFlag(RecordState::kNew);
    Loop(*m_driver).SetModifyFlag(RecordState::kNew);
    for (const auto& d : Loop(*m_driver).Devices())
        d->SetModifyFlag(RecordState::kNew);
    for (const auto& k : m_driver->handkeys())
        k->SetModifyFlag(RecordState::kNew);
    ASSERT_TRUE(m_driver->Save()) << Log();

    // The project puts key 2 back on device 2 and is saved so.
    Key(2).SetDevAddress(2);
    Key(2).SetDeviceNumber(Code(2));
    Key(2).SetDevtype(TypeOf(2));
    Key(2).SetModifyFlag(RecordState::kModified);
    Device(*m_driver, 2).Settraycode(2);
    Device(*m_driver, 2).SetModifyFlag(RecordState::kModified);
    Device(*m_driver, 40).Settraycode(0);
    Device(*m_driver, 40).SetModifyFlag(RecordState::kModified);
    ASSERT_TRUE(m_driver->Save()) << Log();

    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_TRUE(Logged(QStringLiteral("上传 控制器成功"))) << Log();
    const auto expectMoved = [this](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Key(2).DevAddress(), 40);
        EXPECT_EQ(Key(2).DeviceNumber(), Code(40));
        EXPECT_EQ(Device(*m_driver, 40).traycode(), 2);
        EXPECT_EQ(Device(*m_driver, 2).traycode(), 0);
        // The other keys stay on their devices.
        EXPECT_EQ(Device(*m_driver, 1).traycode(), 1);
        EXPECT_EQ(Device(*m_driver, 3).traycode(), 3);
    };
    expectMoved("after the upload");
    ASSERT_TRUE(m_driver->Save()) << Log();

    ModPublic::g_colControllers.Remove(NumberKey(1));
    m_driver = std::make_shared<ClsControlInfoVa310>();
    m_driver->SetControllerID(1);
    m_driver->AddController();
    ASSERT_EQ(m_driver->loops().Count(), 1);
    expectMoved("after a reload");
}

// The whole upload binds a key the panel holds at a device whatever the key's function in the
// project: the device takes the key's number and the device that held it gives it up. Up to address
// 32 the key is also bound again by number; above it the device keeps what the key's read gave it.
// A key read names the device of the first loop at its address only where it starts a device; a key of
// another function binds none, and the device that held it before is freed in any case.
TEST_F(Va310TransfersE2e20, WholeUploadBindsOnlyAStartDeviceKeyToItsDevice)
{
    // Key k of the project holds device k; the panel holds it at `address`.
    struct Case {
        int key;
        int type;
        int address;
    };
    const Case cases[] = {
        { 1, ClsKeyInfo::kKeyZoneIndication, 10 },
        { 2, ClsKeyInfo::kKeySilence, 11 },
        { 3, ClsKeyInfo::kKeySilence, 40 },
        { 4, ClsKeyInfo::kKeyStartDevice, 32 },
    };
    for (const Case& c : cases) {
        Key(c.key).SetKeyType(ClsKeyInfo::kKeyStartDevice);
        Key(c.key).SetDevAddress(c.address);
        Key(c.key).SetDeviceNumber(Code(c.address));
        Key(c.key).SetDevtype(TypeOf(c.address));
    }
    DownloadWhole();
    ASSERT_TRUE(Logged(QStringLiteral("下载  控制器成功"))) << Log();

    for (const Case& c : cases) {
        Key(c.key).SetKeyType(c.type);
        Key(c.key).SetDevAddress(c.key);
        Key(c.key).SetDeviceNumber(Code(c.key));
        Key(c.key).SetDevtype(TypeOf(c.key));
        Device(*m_driver, c.key).Settraycode(c.key);
        Device(*m_driver, c.address).Settraycode(0);
    }
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_TRUE(Logged(QStringLiteral("上传 控制器成功"))) << Log();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Key(c.key).KeyType(), c.type);
        EXPECT_EQ(Key(c.key).DevAddress(), c.address);
        EXPECT_EQ(Key(c.key).DeviceNumber(), Code(c.address));
        EXPECT_EQ(Key(c.key).Devtype(), TypeOf(c.address));
        EXPECT_EQ(Device(*m_driver, c.address).traycode(), c.type == ClsKeyInfo::kKeyStartDevice ? c.key : 0);
        EXPECT_EQ(Device(*m_driver, c.key).traycode(), 0);
    }
}

// A key naming a device whose panel slot is empty is a failed read that changes nothing: the key keeps
// the device it names, has its line and counts as failed, and no device's binding changes.
TEST_F(Va310TransfersE2e20, WholeUploadOfAnEmptyKeySlotNamingADeviceIsAFailedRead)
{
    // Nothing was sent: every key slot of the panel is empty.
    struct Case {
        int key;
        int address;
        int traycode; // of the device at `address` after the upload
    };
    Case cases[] = {
        { 1, 5, 0 },
        { 2, 32, 0 },
        { 3, 33, 0 },
    };
    for (Case& c : cases) {
        Key(c.key).SetDevAddress(c.address);
        Key(c.key).SetDeviceNumber(Code(c.address));
        Key(c.key).SetDevtype(TypeOf(c.address));
        c.traycode = Device(*m_driver, c.address).traycode();
    }
    Click(QStringLiteral("upload"), kController);
    // The panel holds no repeater or node either: the three repeaters and two nodes the project holds are
    // failed reads as well, each with its line, and counted.
    EXPECT_TRUE(Logged(QStringLiteral("上传 控制器完成，8 项出错"))) << Log();
    for (const QString& unit : { QStringLiteral("显示盘 1"), QStringLiteral("显示盘 2"), QStringLiteral("显示盘 3"),
             QStringLiteral("网络节点 1"), QStringLiteral("网络节点 2") })
        EXPECT_TRUE(Logged(QStringLiteral("上传出错: ") + unit)) << Log();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(Logged(QStringLiteral("上传出错: 手动键 %1").arg(c.key))) << Log();
        EXPECT_EQ(Key(c.key).DevAddress(), c.address);
        EXPECT_EQ(Key(c.key).DeviceNumber(), Code(c.address));
        EXPECT_EQ(Device(*m_driver, c.address).traycode(), c.traycode);
    }
}

// The key pane's upload binds start-device keys only: a key of another function read at a device
// leaves every device without its number, the device at its address included, and its row shows
// that device.
TEST_F(Va310TransfersE2e20, HandKeyUploadBindsNoDeviceToAKeyOfAnotherFunction)
{
    ui::FlexGrid& grid = ShowKeys();
    Key(2).SetDevAddress(10);
    Key(2).SetDeviceNumber(Code(10));
    Key(2).SetDevtype(TypeOf(10));
    m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kHandKeys);
    ASSERT_TRUE(Logged(QStringLiteral("下载  手动键成功"))) << Log();

    for (const int type : { ClsKeyInfo::kKeyZoneIndication, ClsKeyInfo::kKeySilence }) {
        SCOPED_TRACE(type);
        Key(2).SetKeyType(type);
        Key(2).SetDevAddress(2);
        Key(2).SetDeviceNumber(Code(2));
        Key(2).SetDevtype(TypeOf(2));
        Device(*m_driver, 2).Settraycode(2);
        Device(*m_driver, 10).Settraycode(0);
        grid.SetRow(2);
        grid.SetRowSel(2);
        FrmMsgBox::Unload();
        Click(QStringLiteral("upload"), kHandKeys);
        EXPECT_TRUE(Logged(QStringLiteral("上传  手动键成功"))) << Log();
        EXPECT_EQ(Key(2).DevAddress(), 10);
        EXPECT_EQ(Key(2).DeviceNumber(), Code(10));
        EXPECT_EQ(Device(*m_driver, 10).traycode(), 0);
        EXPECT_EQ(Device(*m_driver, 2).traycode(), 0);
        EXPECT_EQ(grid.TextMatrix(2, 3).value_or(QString()), Code(10));
    }
}

TEST_F(Va310TransfersE2e20, PanelThatStopsAnsweringGivesEachRowItsLine)
{
    ui::FlexGrid& grid = BindGrid(Numbers(kRepeaters), 3);
    grid.SetRow(1);
    grid.SetRowSel(2);
    m_line.Stop();
    // No download question on this pane: the prompter fails the test on any box.
    Click(QStringLiteral("download"), kRepeaterPane);
    EXPECT_TRUE(Logged(QStringLiteral("下载出错: 显示盘 1 - 显示1"))) << Log();
    EXPECT_TRUE(Logged(QStringLiteral("下载出错: 显示盘 2 - 显示2"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("显示盘 3"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("成功"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_EQ(CommandDisplay::ProgressValue(), 0);
}

TEST_F(Va310TransfersE2e20, RepeaterPaneDownloadsAndReadsItsUnits)
{
    ui::FlexGrid& grid = BindGrid(Numbers(kRepeaters), 3);
    Click(QStringLiteral("downloadall"), kRepeaterPane);
    EXPECT_TRUE(Logged(QStringLiteral("下载  显示盘成功"))) << Log();
    (*m_driver->Repeaters().Item(NumberKey(2)))->SetDescription(QString());
    FrmMsgBox::Unload();
    Click(QStringLiteral("uploadall"), kRepeaterPane);
    EXPECT_TRUE(Logged(QStringLiteral("上传  显示盘成功"))) << Log();
    EXPECT_EQ(grid.TextMatrix(2, 2).value_or(QString()), QStringLiteral("显示2"));
    EXPECT_EQ(grid.TextMatrix(2, 1).value_or(QString()), QStringLiteral("501002"));
}

TEST_F(Va310TransfersE2e20, HandKeysSharingAnAddressStopSaveAndDownloadAll)
{
    ShowKeys();
    Key(2).SetDevAddress(3);
    for (const QString& button : { QStringLiteral("save"), QStringLiteral("downloadall") }) {
        SCOPED_TRACE(button.toStdString());
        m_prompter->answerMsgBox(QStringLiteral("手动键:2 与手动键:3 的一次码重复，一次码为：3"), prompter::vbOK);
        Click(button, kHandKeys);
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
        EXPECT_EQ(Count(QStringLiteral("manualKeys")), 0);
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
}

TEST_F(Va310TransfersE2e20, HandKeyUploadBindsTheDeviceAtAnyAddressOfTheFirstLoop)
{
    ui::FlexGrid& grid = ShowKeys();
    // Key 2 starts the device at address 40 (above the old limit of 32).
    Key(2).SetDevAddress(40);
    Key(2).SetDeviceNumber(Code(40));
    Key(2).SetDevtype(TypeOf(40));
    m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kHandKeys);
    EXPECT_TRUE(Logged(QStringLiteral("下载  手动键成功"))) << Log();

    Key(2).SetDevAddress(0);
    Key(2).SetDeviceNumber(QStringLiteral("000000"));
    grid.SetRow(2);
    grid.SetRowSel(2);
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kHandKeys);
    EXPECT_TRUE(Logged(QStringLiteral("上传  手动键成功"))) << Log();
    EXPECT_EQ(Key(2).DevAddress(), 40);
    EXPECT_EQ(Device(*m_driver, 40).traycode(), 2);
    // The device that named key 2 before is released.
    EXPECT_EQ(Device(*m_driver, 2).traycode(), 0);
    EXPECT_EQ(grid.TextMatrix(2, 3).value_or(QString()), Code(40));
    EXPECT_TRUE(grid.TextMatrix(2, 2).value_or(QString()).startsWith(QStringLiteral("%1-").arg(TypeOf(40), 2, 10, QLatin1Char('0'))));
}

TEST_F(Va310TransfersE2e20, EquationUploadAllReadsSlotsUpToTheFirstEmptyOne)
{
    DownloadWhole();
    ASSERT_TRUE(Logged(QStringLiteral("下载  控制器成功"))) << Log();
    m_driver->SetEquations(std::make_shared<EquationList>());
    ui::FlexGrid& list = BindGrid({}, 2);
    list.SetRows(2);
    FrmMsgBox::Unload();
    const DisplayRecorder display;
    Click(QStringLiteral("uploadall"), kEquationList);
    EXPECT_TRUE(Logged(QStringLiteral("上传 联动公式成功"))) << Log();
    ASSERT_EQ(m_driver->Equations().Count(), kEquations);
    for (int n = 1; n <= kEquations; ++n)
        EXPECT_EQ((*m_driver->Equations().Item(NumberKey(n)))->GetRealContent(), Real(n)) << n;
    EXPECT_EQ(list.TextMatrix(3, 0).value_or(QString()), QStringLiteral("3"));
    // The bar runs over the 1000 slots its status text counts, for the normal and the gas formulas alike.
    const QString shown = display.ShownTexts().join('|');
    EXPECT_TRUE(shown.contains(QStringLiteral("正在 上传 联动公式:1/1000"))) << shown.toStdString();
    for (const double max : display.Maxima())
        EXPECT_EQ(max, 1000);
}

// A slot whose formula the panel holds without relation mark is passed over by "uploadall": its line
// and no failure line, the project's equation of that number kept; a slot the project has no equation
// for makes no row, and the slots after it are read up to the first empty one, each in the next row.
// The list is not the panel's, so no closing success line.
TEST_F(Va310TransfersE2e20, EquationUploadAllPassesOverAMalformedSlot)
{
    DownloadWhole();
    ASSERT_TRUE(Logged(QStringLiteral("下载  控制器成功"))) << Log();
    // The panel's formulas 1 and 2 lose their relation sign.
    m_line.WithPanel([](panelsim::SimPanel& panel) {
        for (const QString& slot : { QStringLiteral("1"), QStringLiteral("2") }) {
            QString entry = panel.Store().Get(QStringLiteral("formulas0"), slot).toString();
            panel.Store().Set(QStringLiteral("formulas0"), slot, entry.remove(QStringLiteral("F4"), Qt::CaseInsensitive));
        }
    });
    // The project holds equation 1 alone, with another text than the panel's.
    const QString held = QStringLiteral("001\t") + EquationText::GetContentFromRealContent(Real(7));
    auto list = std::make_shared<EquationList>();
    auto e = m_driver->Records().newEquation();
    e->SetControllerID(1);
    e->SetEquationID(1);
    e->SetContent(held);
    list->Add(e, NumberKey(1));
    m_driver->SetEquations(list);
    ui::FlexGrid& grid = BindGrid({ 1 }, 6);
    grid.SetRows(3);
    FrmMsgBox::Unload();
    Click(QStringLiteral("uploadall"), kEquationList);
    EXPECT_TRUE(Logged(QStringLiteral("上传的联动公式1, 格式不正确，请删除!!!"))) << Log();
    EXPECT_TRUE(Logged(QStringLiteral("上传的联动公式2, 格式不正确，请删除!!!"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("上传出错"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("上传 联动公式成功"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    ASSERT_EQ(m_driver->Equations().Count(), 2);
    EXPECT_EQ((*m_driver->Equations().Item(NumberKey(1)))->GetRealContent(), Real(7));
    // Slot 3's formula, in row 2 under its number.
    const ClsEquationInfo& second = **m_driver->Equations().Item(NumberKey(2));
    EXPECT_EQ(second.EquationID(), 2);
    EXPECT_EQ(second.GetRealContent(), Real(3));
    for (int n = 1; n <= 2; ++n)
        EXPECT_EQ(grid.TextMatrix(n, 0).value_or(QString()), QString::number(n)) << n;
    EXPECT_EQ(grid.TextMatrix(1, 1).value_or(QString()), Real(7).left(8));
    EXPECT_EQ(grid.TextMatrix(2, 1).value_or(QString()), Real(3).left(8));
    EXPECT_EQ(grid.TextMatrix(3, 0).value_or(QString()), QString());
}

// Zones are the tool's alone: the zone pane shows no "compareall", and the key, handed to the pane all
// the same, compares nothing and claims nothing.
TEST_F(Va310TransfersE2e20, ZoneCompareAllClaimsNothing)
{
    for (int z = 0; z <= 2; ++z) {
        auto zone = m_driver->Records().newZone();
        zone->SetControllerID(1);
        zone->SetZoneNumber(z);
        m_driver->zones().Add(zone, NumberKey(z));
    }
    BindGrid({ 0, 1, 2 }, 5);
    Click(QStringLiteral("compareall"), kZonePane);
    EXPECT_FALSE(Logged(QStringLiteral("分区成功"))) << Log();
    EXPECT_TRUE(m_prompter->shown().empty());
    EXPECT_EQ(m_driver->zones().Count(), 3);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// One list holds normal equations: a selected-rows download is refused while any equation of the list
// names a gas action device (type 37), whatever another family's page left chosen; nothing is sent.
TEST_F(Va310TransfersE2e20, SelectedEquationDownloadRefusesAGasActionDevice)
{
    (*m_driver->Equations().Item(NumberKey(3)))
        ->SetContent(QStringLiteral("003\t") + EquationText::GetContentFromRealContent(QStringLiteral("50100102=5020033700")));
    ui::FlexGrid& list = BindGrid({ 1, 2, 3 }, 6);
    list.SetRows(5);
    list.SetRow(1);
    list.SetRowSel(1);
    m_prompter->answerMsgBox(QStringLiteral("联动公式 3 不能包含气体设备"), prompter::vbOK);
    Click(QStringLiteral("download"), kEquationList);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_EQ(Count(QStringLiteral("formulas0")), 0);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// The whole list goes as the whole-controller download sends it: "downloadall" looks for no gas term.
// The gas equation reaches the panel's gas formulas (its kind follows the gas term), the others its
// normal ones. The list's upload reads both kinds back: the normal ones, then the gas one as a gas
// equation.
TEST_F(Va310TransfersE2e20, EquationDownloadAllSendsAGasActionDevice)
{
    const QString gas = QStringLiteral("50100102=5020033700");
    (*m_driver->Equations().Item(NumberKey(3)))
        ->SetContent(QStringLiteral("003\t") + EquationText::GetContentFromRealContent(gas));
    BindGrid({ 1, 2, 3 }, 6).SetRows(5);
    FrmMsgBox::Unload();
    m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kEquationList);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_EQ(Count(QStringLiteral("formulas0")), kEquations - 1);
    EXPECT_EQ(Count(QStringLiteral("formulas1")), 1);
    EXPECT_TRUE(Logged(QStringLiteral("下载 联动公式成功"))) << Log();

    m_driver->SetEquations(std::make_shared<EquationList>());
    BindGrid({}, 2).SetRows(2);
    Click(QStringLiteral("uploadall"), kEquationList);
    EXPECT_TRUE(Logged(QStringLiteral("上传 联动公式成功"))) << Log();
    ASSERT_EQ(m_driver->Equations().Count(), kEquations);
    EXPECT_EQ((*m_driver->Equations().Item(NumberKey(2)))->GetRealContent(), Real(2));
    const std::shared_ptr<ClsEquationInfo>& read = *m_driver->Equations().Item(NumberKey(3));
    EXPECT_EQ(read->GetRealContent(), gas);
    EXPECT_EQ(read->EquationType(), ClsEquationInfo::kGasEquation);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// Equation 2 of the list made a gas equation (a type-37 action device) with its own node name and
// description, and the whole list sent: the panel holds equations 1 and 3 as normal formulas 1 and 2
// and equation 2 as gas formula 1.
class Va310GasEquationE2e : public Va310TransfersE2e20
{
protected:
    const QString kGas = QStringLiteral("50100102=5020033700");

    ui::FlexGrid& SendWithGasSecond()
    {
        ClsEquationInfo& second = **m_driver->Equations().Item(NumberKey(2));
        second.SetContent(QStringLiteral("002\t") + EquationText::GetContentFromRealContent(kGas));
        second.SetEquationType(ClsEquationInfo::kGasEquation);
        second.SetNodeName(QStringLiteral("气体节点"));
        second.SetDescription(QStringLiteral("气体灭火"));
        ui::FlexGrid& grid = BindGrid({ 1, 2, 3 }, 6);
        grid.SetRows(5);
        m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
        Click(QStringLiteral("downloadall"), kEquationList);
        EXPECT_TRUE(Logged(QStringLiteral("下载 联动公式成功"))) << Log();
        EXPECT_EQ(Count(QStringLiteral("formulas0")), 2);
        EXPECT_EQ(Count(QStringLiteral("formulas1")), 1);
        FrmMsgBox::Unload();
        return grid;
    }
};

// The upload of the selected gas equation reads the panel's gas formula, not the normal formula in
// the slot of its place in the list.
TEST_F(Va310GasEquationE2e, SelectedGasEquationUploadReadsItsGasFormula)
{
    ui::FlexGrid& grid = SendWithGasSecond();
    grid.SetRow(2);
    grid.SetRowSel(2);
    Click(QStringLiteral("upload"), kEquationList);
    EXPECT_FALSE(Logged(QStringLiteral("上传出错"))) << Log();
    const ClsEquationInfo& second = **m_driver->Equations().Item(NumberKey(2));
    EXPECT_EQ(second.GetRealContent(), kGas);
    EXPECT_EQ(second.EquationType(), ClsEquationInfo::kGasEquation);
    EXPECT_EQ((*m_driver->Equations().Item(NumberKey(3)))->GetRealContent(), Real(3));
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// A panel that stops answering once the normal formulas are read: the gas formula's failure line, no
// closing success line, and the project's gas equation stays in the list behind what was read, still a
// gas equation with its node name and description.
TEST_F(Va310GasEquationE2e, UploadAllFailingAtTheGasFormulasKeepsTheGasEquation)
{
    SendWithGasSecond();
    // The panel's totals, normal formulas 1 and 2 and the empty slot 3 are answered; nothing after.
    m_line.WithPanel([](panelsim::SimPanel& panel) { panel.Faults().Arm(panelsim::Fault::NoAnswer, 0, 4); });
    Click(QStringLiteral("uploadall"), kEquationList);
    EXPECT_TRUE(Logged(QStringLiteral("上传出错: 联动公式 1"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("上传 联动公式成功"))) << Log();
    ASSERT_EQ(m_driver->Equations().Count(), kEquations);
    EXPECT_EQ((*m_driver->Equations().Item(NumberKey(1)))->GetRealContent(), Real(1));
    EXPECT_EQ((*m_driver->Equations().Item(NumberKey(2)))->GetRealContent(), Real(3));
    const ClsEquationInfo& kept = **m_driver->Equations().Item(NumberKey(3));
    EXPECT_EQ(kept.GetRealContent(), kGas);
    EXPECT_EQ(kept.EquationType(), ClsEquationInfo::kGasEquation);
    EXPECT_EQ(kept.NodeName(), QStringLiteral("气体节点"));
    EXPECT_EQ(kept.Description(), QStringLiteral("气体灭火"));
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// An equation the check refuses, or one naming more devices than the panel's formula holds, is not
// sent: its failure line at once, no closing success line. The panel appends each formula after the last
// it holds, so the equations after it are not sent either (each named): the panel gives back the ones
// before it, in their own slots.
TEST_F(Va310TransfersE2e20, EquationDownloadAllSendsNoDamagedEquation)
{
    QString tooLong = QStringLiteral("50100102=");
    for (int i = 0; i < 1000; ++i)
        tooLong += QStringLiteral("5020010305");
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        { "letters", QStringLiteral("ABCDEFGH = XYZ") },
        { "no action devices", QStringLiteral("51010107 =x") },
        { "mark alone", QStringLiteral("=") },
        { "operator before the mark", QStringLiteral("50100102+=5020110305") },
        { "18 devices", QStringLiteral("50100102=") + tooLong.mid(9, 170) },
        { "10 000 characters", tooLong },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_line.WithPanel([](panelsim::SimPanel& panel) {
            panel.Store().ClearSection(QStringLiteral("formulas0"));
            return 0;
        });
        for (int n = 1; n <= kEquations; ++n)
            (*m_driver->Equations().Item(NumberKey(n)))->SetContent(Content(n));
        (*m_driver->Equations().Item(NumberKey(2)))->SetContent(QStringLiteral("002\t") + c.text);
        BindGrid({ 1, 2, 3 }, 6).SetRows(5);
        FrmMsgBox::Unload();
        m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
        Click(QStringLiteral("downloadall"), kEquationList);
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
        EXPECT_TRUE(Logged(QStringLiteral("下载出错: 联动公式 2"))) << Log();
        EXPECT_FALSE(Logged(QStringLiteral("下载出错: 联动公式 1"))) << Log();
        EXPECT_TRUE(Logged(QStringLiteral("下载出错: 联动公式 3"))) << Log();
        EXPECT_FALSE(Logged(QStringLiteral("下载 联动公式成功"))) << Log();
        EXPECT_EQ(Count(QStringLiteral("formulas0")), 1);

        m_driver->SetEquations(std::make_shared<EquationList>());
        BindGrid({}, 2).SetRows(2);
        Click(QStringLiteral("uploadall"), kEquationList);
        ASSERT_EQ(m_driver->Equations().Count(), 1);
        EXPECT_EQ((*m_driver->Equations().Item(NumberKey(1)))->GetRealContent(), Real(1));
        EXPECT_FALSE(ModPublic::g_bOperating);
        // The next case starts from the whole list again.
        auto list = std::make_shared<EquationList>();
        for (int n = 1; n <= kEquations; ++n) {
            auto e = m_driver->Records().newEquation();
            e->SetControllerID(1);
            e->SetEquationID(n);
            list->Add(e, NumberKey(n));
        }
        m_driver->SetEquations(list);
    }
}

// The device check reports every pair of equal devices of the loop from both sides in OK boxes and no
// all-clear; a loop without one ends with "检测正常".
TEST_F(Va310TransfersE2e20, DeviceCheckReportsEachPairFromBothSides)
{
    ShowDevices();
    m_prompter->answerMsgBox(QStringLiteral("检测正常"), prompter::vbOK);
    Click(QStringLiteral("check"), kDevicePane);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);

    Device(*m_driver, 6).SetDeviceNumber(Code(5));
    Device(*m_driver, 6).SetDeviceType(TypeOf(5));
    m_prompter->answerMsgBox(QStringLiteral("在第 5行的设备 501005与在第6行的设备相同"), prompter::vbOK)
        .answerMsgBox(QStringLiteral("在第 6行的设备 501005与在第5行的设备相同"), prompter::vbOK);
    Click(QStringLiteral("check"), kDevicePane);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// The device check and save put each pair to the user in turn: the pair's duplicate report, then the
// same pair's shared-key question, before the scan moves on. Device 6 repeats device 5 and device 8
// names device 5's key: 5 against 6, 5 against 8, then 6 against 5. A No to the key question ends the
// command before the report of 6 against 5; a Yes takes the key from device 8.
TEST_F(Va310TransfersE2e20, DeviceCheckAndSaveAskEachPairsKeyRightAfterItsReport)
{
    const QString keyQuestion
        = QStringLiteral("在回路1中，地址为5的设备的手动键和地址为8的设备的手动键相同 ,继续吗?");
    struct Case {
        const char* button;
        QString tail; // the save asks whether to go on
        int reportAnswer;
    };
    const Case cases[] = {
        { "check", QString(), prompter::vbOK },
        { "save", QStringLiteral("，继续吗?"), prompter::vbYes },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const QString button = QString::fromLatin1(c.button);
        const QString fiveSix = QStringLiteral("在第 5行的设备 501005与在第6行的设备相同") + c.tail;
        const QString sixFive = QStringLiteral("在第 6行的设备 501005与在第5行的设备相同") + c.tail;
        ShowDevices();
        Device(*m_driver, 6).SetDeviceNumber(Code(5));
        Device(*m_driver, 6).SetDeviceType(TypeOf(5));
        Device(*m_driver, 5).Settraycode(kKeys);
        Device(*m_driver, 8).Settraycode(kKeys);

        m_prompter->clear();
        m_prompter->answerMsgBox(fiveSix, c.reportAnswer).answerMsgBox(keyQuestion, prompter::vbNo);
        Click(button, kDevicePane);
        EXPECT_EQ(m_prompter->shownTexts(), (QStringList { fiveSix, keyQuestion }))
            << m_prompter->shownTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Device(*m_driver, 8).traycode(), kKeys);
        EXPECT_FALSE(ModPublic::g_bOperating);

        m_prompter->clear();
        m_prompter->answerMsgBox(fiveSix, c.reportAnswer)
            .answerMsgBox(keyQuestion, prompter::vbYes)
            .answerMsgBox(sixFive, c.reportAnswer);
        Click(button, kDevicePane);
        EXPECT_EQ(m_prompter->shownTexts(), (QStringList { fiveSix, keyQuestion, sixFive }))
            << m_prompter->shownTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Device(*m_driver, 8).traycode(), 0);
        EXPECT_EQ(Device(*m_driver, 5).traycode(), kKeys);
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    }
}

// The hand-key save binds the devices of the controller's first loop, also when no device pane has been
// shown (no current loop), and writes only their bindings: a description edited in the device grid and not
// saved stays out of the file, the device still marked modified for its own save. Key 1, given device 9
// in the list, takes it from device 1.
TEST_F(Va310TransfersE2e20, HandKeySaveBindsTheFirstLoopWithoutACurrentLoopAndWritesOnlyTheBinding)
{
    // The loop's devices and the keys stored as they are.
    for (const auto& d : (*m_driver->loops().Item(1))->Devices())
        d->SetModifyFlag(RecordState::kNew);
    for (const auto& k : m_driver->handkeys())
        k->SetModifyFlag(RecordState::kNew);
    ASSERT_TRUE(m_driver->Save());
    ShowKeys();
    ModPublic::g_curLoop.reset();
    Device(*m_driver, 9).SetDescription(QStringLiteral("改过的烟感"));
    Device(*m_driver, 9).SetModifyFlag(RecordState::kModified);
    Key(1).SetDescription(QStringLiteral("一号键"));
    Key(1).SetModifyFlag(RecordState::kModified);
    // Given in the list as its typing gives it: the binding moves in memory, the save writes it.
    ASSERT_TRUE(HandKeyBinding(*m_driver).Bind(Device(*m_driver, 9), Key(1)));
    Click(QStringLiteral("save"), kHandKeys);
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    EXPECT_EQ(Device(*m_driver, 9).traycode(), 1);
    EXPECT_EQ(Device(*m_driver, 1).traycode(), 0);
    EXPECT_EQ(Device(*m_driver, 9).ModifyFlag(), RecordState::kModified);
    const auto stored = [](const QString& sql, int number) {
        Recordset rs;
        ClsDatabase& db = ModPublic::g_objDatabase();
        const QString value = db.OpenRecordSet(sql, rs, { 1, number }) == 1 ? rs.Value(rs.FieldNames().front()).toString()
                                                                             : QStringLiteral("(no row)");
        db.CloseRecordSet(rs);
        return value;
    };
    const QString device = QStringLiteral("select %1 from deviceinfo where ControllerID = ? and onecode = ?");
    EXPECT_EQ(stored(device.arg(QStringLiteral("traycode")), 9), QStringLiteral("1"));
    EXPECT_EQ(stored(device.arg(QStringLiteral("traycode")), 1), QStringLiteral("0"));
    EXPECT_EQ(stored(device.arg(QStringLiteral("Description")), 9), QStringLiteral("烟感9"));
    EXPECT_EQ(stored(QStringLiteral("select Description from keyinfo where ControllerID = ? and KeyNum = ?"), 1),
        QStringLiteral("一号键"));
}

// The device pane's save writes both ends of a binding the grid changed and changes none itself: device 10
// given key 3 (which frees device 3) is stored bound to it, the key naming its address, code and type;
// device 11, edited while naming the silence key 4, leaves that key as it is.
TEST_F(Va310TransfersE2e20, DeviceSaveWritesTheBindingsTheGridChanged)
{
    // The loop's devices and the keys stored as they are.
    for (const auto& d : (*m_driver->loops().Item(1))->Devices())
        d->SetModifyFlag(RecordState::kNew);
    for (const auto& k : m_driver->handkeys())
        k->SetModifyFlag(RecordState::kNew);
    ASSERT_TRUE(m_driver->Save());
    ShowDevices();
    ASSERT_TRUE(HandKeyBinding(*m_driver).Bind(Device(*m_driver, 10), Key(3)));
    Device(*m_driver, 11).Settraycode(kKeys);
    Device(*m_driver, 11).SetModifyFlag(RecordState::kModified);
    Click(QStringLiteral("save"), kDevicePane);
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    const auto stored = [](const QString& sql, int number) {
        Recordset rs;
        ClsDatabase& db = ModPublic::g_objDatabase();
        const QString value = db.OpenRecordSet(sql, rs, { number }) == 1 ? rs.Value(rs.FieldNames().front()).toString()
                                                                         : QStringLiteral("(no row)");
        db.CloseRecordSet(rs);
        return value;
    };
    const QString key = QStringLiteral(
        "select DeviceNumber||'/'||DevAddress||'/'||Devtype from keyinfo where ControllerID = 1 and KeyNum = ?");
    const QString device = QStringLiteral("select traycode from deviceinfo where ControllerID = 1 and onecode = ?");
    EXPECT_EQ(stored(key, 3), Code(10) + QStringLiteral("/10/") + QString::number(TypeOf(10)));
    EXPECT_EQ(stored(device, 10), QStringLiteral("3"));
    EXPECT_EQ(stored(device, 3), QStringLiteral("0"));
    EXPECT_EQ(stored(device, 11), QString::number(kKeys));
    EXPECT_EQ(Key(kKeys).DevAddress(), 0);
    EXPECT_EQ(stored(key, kKeys), QStringLiteral("000000/0/0"));
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// The broadcast pane's toolbar of a 220 (panel 1 of loop 1, node number 11): every key sent, read back
// into keys cleared meanwhile, and compared (a key changed in the project is named, the closing line
// then missing); then a telephone panel's key the panel does not hold fails with its line.
TEST_F(Va310TransfersE2e220, BroadCastToolbarSendsReadsAndComparesItsPanel)
{
    const QString toolbar = QStringLiteral("TLBBroadCastDetail");
    ModPublic::g_curLoop = *m_driver->loops().Item(1);
    auto node = std::make_shared<ClsNodeType>();
    node->SetNodeType(QStringLiteral("BROADCAST"), m_driver, 11);
    ModPublic::g_curNode = node;
    ui::FlexGrid& grid = BindGrid({ 1, 2, 3, 4, 5 }, 8);
    BroadCastPanel& panel = **Loop(*m_driver).BroadCasts().Item(1);
    ClsBroadCast& third = **panel.Item(NumberKey(3));

    m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
    m_driver->TLBButtonClickAdd(QStringLiteral("downloadall"), toolbar);
    EXPECT_TRUE(Logged(QStringLiteral("下载 消防广播成功"))) << Log();
    EXPECT_EQ(Count(QStringLiteral("telBroadKeys")), kBroadcastKeys);
    EXPECT_FALSE(ModPublic::g_bOperating);

    for (const auto& key : panel)
        key->SetBroadCastNumber(QStringLiteral("000000"));
    FrmMsgBox::Unload();
    m_driver->TLBButtonClickAdd(QStringLiteral("uploadall"), toolbar);
    EXPECT_TRUE(Logged(QStringLiteral("上传 消防广播成功"))) << Log();
    EXPECT_EQ(third.BroadCastNumber(), QStringLiteral("503003"));
    EXPECT_EQ(third.ModifyFlag(), RecordState::kModified);
    EXPECT_EQ(grid.TextMatrix(3, 5).value_or(QString()), QStringLiteral("503003"));
    EXPECT_TRUE(ModPublic::g_bModified);

    third.SetBroadCastNumber(QStringLiteral("509009"));
    FrmMsgBox::Unload();
    m_driver->TLBButtonClickAdd(QStringLiteral("compareall"), toolbar);
    EXPECT_TRUE(Logged(QStringLiteral("比较不同: 消防广播 3 - "))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("消防广播成功"))) << Log();
    EXPECT_EQ(third.BroadCastNumber(), QStringLiteral("509009"));

    // A telephone panel the controller does not hold: each selected key's upload fails with its line.
    auto telephone = std::make_shared<BroadCastPanel>();
    for (int k = 1; k <= 2; ++k) {
        auto b = m_driver->Records().newBroadCastKey();
        b->SetControllerID(m_driver->ControllerID());
        b->SetLoopNumber(1);
        b->SetPanelNo(2);
        b->SetKeyNo(k);
        b->SetBroadCastType(ClsBroadCast::kTelephoneType);
        b->SetDescription(QStringLiteral("电话%1").arg(k));
        telephone->Add(b, NumberKey(k));
    }
    Loop(*m_driver).BroadCasts().Add(telephone);
    node->SetNodeType(QStringLiteral("TELEPHONE"), m_driver, 12);
    ui::FlexGrid& tel = BindGrid({ 1, 2 }, 8);
    tel.SetRow(1);
    tel.SetRowSel(2);
    FrmMsgBox::Unload();
    m_driver->TLBButtonClickAdd(QStringLiteral("upload"), QStringLiteral("TLBTelephoneDetail"));
    // The panel holds neither key, and the project holds both free: they agree.
    EXPECT_FALSE(Logged(QStringLiteral("上传出错"))) << Log();
    EXPECT_TRUE(Logged(QStringLiteral("上传 消防电话成功"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// The broadcast keys of a whole upload, with their progress: a panel the project holds reads its keys
// while they answer, and the key that gives the panel up (the panel holds 5, the project 8) takes no
// progress step; a panel the project lacks is read under a bar of 90.
TEST_F(Va310TransfersE2e220, WholeUploadCountsTheBroadCastKeysItReads)
{
    struct Case {
        const char* name;
        int keysHeld; // keys of panel 1 in the project before the upload (0: no panel)
    };
    const Case cases[] = { { "a panel the project holds", kBroadcastKeys + 3 }, { "a panel the project lacks", 0 } };
    DownloadWhole();
    ASSERT_TRUE(Logged(QStringLiteral("下载  控制器成功"))) << Log();
    int controllerId = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_driver = NewDriver(++controllerId);
        Fill(*m_driver, false);
        if (c.keysHeld > 0) {
            auto panel = std::make_shared<BroadCastPanel>();
            for (int k = 1; k <= c.keysHeld; ++k) {
                auto b = m_driver->Records().newBroadCastKey();
                b->SetControllerID(controllerId);
                b->SetLoopNumber(1);
                b->SetPanelNo(1);
                b->SetKeyNo(k);
                b->SetBroadCastType(ClsBroadCast::kBroadcastType);
                panel->Add(b, NumberKey(k));
            }
            Loop(*m_driver).BroadCasts().Add(panel);
        }
        const DisplayRecorder display;
        FrmMsgBox::Unload();
        Click(QStringLiteral("upload"), kController);
        EXPECT_FALSE(ModPublic::g_bOperating);
        const BroadCastPanel& keys = **Loop(*m_driver).BroadCasts().Item(1);
        EXPECT_EQ((*keys.Item(NumberKey(kBroadcastKeys)))->BroadCastNumber(), QStringLiteral("503005"));
        bool counted90 = false;
        double highest = 0;
        for (const ui::ProgressBar::State& s : display.Progress())
            if (s.max == 90) {
                counted90 = counted90 || s.value >= 1;
                highest = std::max(highest, s.value);
            }
        EXPECT_TRUE(counted90);
        const QString shown = display.ShownTexts().join('|');
        if (c.keysHeld > 0) {
            // Every key held is read; those the panel lacks are free in the project too: they agree.
            EXPECT_FALSE(Logged(QStringLiteral("上传出错"))) << Log();
            EXPECT_TRUE(Logged(QStringLiteral("上传 控制器成功"))) << Log();
            EXPECT_EQ(highest, c.keysHeld);
            EXPECT_TRUE(shown.contains(QStringLiteral("正在 上传 消防广播盘 1键8/90"))) << shown.toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("键9/90"))) << shown.toStdString();
        } else {
            EXPECT_TRUE(Logged(QStringLiteral("上传 控制器成功"))) << Log();
        }
    }
}

// The broadcast panel's saves: the controller's save shows each key under " 消防广播:" without naming
// a loop; the pane's "save" shows " 消防电话设备:" counting 0..4 for its 5 keys, and writes them.
TEST_F(Va310TransfersE2e220, BroadCastSavesShowTheirStatus)
{
    {
        SCOPED_TRACE("controller save");
        const DisplayRecorder display;
        ASSERT_TRUE(m_driver->Save()) << Log();
        const QStringList shown = display.ShownTexts();
        EXPECT_TRUE(shown.contains(QStringLiteral("正在 检查保存修改过的 消防广播:1/90"))) << shown.join('|').toStdString();
        EXPECT_FALSE(shown.join('|').contains(QStringLiteral("在回路"))) << shown.join('|').toStdString();
    }
    {
        SCOPED_TRACE("pane save");
        ModPublic::g_curLoop = *m_driver->loops().Item(1);
        auto node = std::make_shared<ClsNodeType>();
        node->SetNodeType(QStringLiteral("BROADCAST"), m_driver, 11);
        ModPublic::g_curNode = node;
        ui::FlexGrid& grid = BindGrid({ 1, 2, 3, 4, 5 }, 8);
        grid.SetTextMatrix(1, 2, QStringLiteral("1"));
        BroadCastPanel& panel = **Loop(*m_driver).BroadCasts().Item(1);
        (*panel.Item(NumberKey(2)))->SetBroadCastNumber(QStringLiteral("503092"));
        const DisplayRecorder display;
        m_driver->TLBButtonClickAdd(QStringLiteral("save"), QStringLiteral("TLBBroadCastDetail"));
        QStringList expected;
        for (int n = 0; n < kBroadcastKeys; ++n)
            expected << QStringLiteral("正在 保存 消防电话设备:%1/90").arg(n);
        EXPECT_EQ(display.ShownTexts(), expected) << display.ShownTexts().join('|').toStdString();
        EXPECT_FALSE(ModPublic::g_bOperating);
        Recordset rs;
        ClsDatabase& db = ModPublic::g_objDatabase();
        ASSERT_EQ(db.OpenRecordSet(QStringLiteral("select BroadCastNumber from BroadCastinfo where ControllerID = ? "
                                                  "and PanelNo = ? and KeyNo = ?"),
                      rs, { 1, 1, 2 }),
            1);
        EXPECT_EQ(rs.Value(QStringLiteral("BroadCastNumber")).toString(), QStringLiteral("503092"));
        db.CloseRecordSet(rs);
    }
}

// "check" of the broadcast pane: the bar holds 90 a panel and steps once a key; nothing found gives
// "检测正常".
TEST_F(Va310TransfersE2e220, BroadCastCheckCountsTheKeys)
{
    ModPublic::g_curLoop = *m_driver->loops().Item(1);
    auto node = std::make_shared<ClsNodeType>();
    node->SetNodeType(QStringLiteral("BROADCAST"), m_driver, 11);
    ModPublic::g_curNode = node;
    BindGrid({ 1, 2, 3, 4, 5 }, 8);
    const DisplayRecorder display;
    m_prompter->answerMsgBox(QStringLiteral("检测正常"), prompter::vbOK);
    m_driver->TLBButtonClickAdd(QStringLiteral("check"), QStringLiteral("TLBBroadCastDetail"));
    double max = 0;
    double highest = 0;
    for (const ui::ProgressBar::State& s : display.Progress()) {
        max = std::max(max, s.max);
        highest = std::max(highest, s.value);
    }
    EXPECT_EQ(max, 90);
    EXPECT_EQ(highest, kBroadcastKeys);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// The equation list's "downloadall" asks its question once the link is open, as every pane does: a No
// sends nothing and leaves the link open; a Yes sends the list and closes it.
TEST_F(Va310TransfersE2e20, EquationDownloadAllAsksOnceTheLinkIsOpen)
{
    struct Case {
        const char* name;
        int answer;
        bool sent;
    };
    const Case cases[] = { { "no", prompter::vbNo, false }, { "yes", prompter::vbYes, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BindGrid({ 1, 2, 3 }, 6).SetRows(5);
        ModPublic::g_objComm->StopComm(kPort);
        ASSERT_FALSE(ModPublic::g_objComm->IsOpened());
        FrmMsgBox::Unload();
        m_prompter->answerMsgBox(kQuestion, c.answer);
        Click(QStringLiteral("downloadall"), kEquationList);
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
        EXPECT_EQ(ModPublic::g_objComm->IsOpened(), !c.sent);
        EXPECT_EQ(Count(QStringLiteral("formulas0")), c.sent ? kEquations : 0);
        EXPECT_EQ(Logged(QStringLiteral("下载 联动公式成功")), c.sent) << Log();
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
}

// Multi-line points the panel holds unused, which the project holds free too, agree: the whole upload
// ends with its success line.
TEST_F(Va310TransfersE2e220, WholeUploadWithUnusedMultiKzPointsEndsWithItsSuccessLine)
{
    for (const int k : { 13, 14 }) {
        ClsMultiKz& point = **m_driver->MultiKzs().Item(NumberKey(k));
        point.SetMultiKzNumber(QStringLiteral("000000"));
        point.SetMultiKzType(0);
        point.SetDescription(QString());
    }
    DownloadWhole();
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_FALSE(Logged(QStringLiteral("上传出错"))) << Log();
    EXPECT_EQ(FrmMsgBox::Text().split(QStringLiteral("\r\n")).first(), QStringLiteral("上传 控制器成功")) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// The multi-line compare-all on a panel given the project's points, one key a case: a free point
// ("000000") and a key the panel answers as driving no device are the same; a free point against a
// device, and a device against such a key, differ; a key the panel does not answer is a failure. The
// unanswered key is the first, so that the requests before it need no counting.
TEST_F(Va310TransfersE2e220, MultiKzCompareAllTakesAnEmptyKeyForAFreePoint)
{
    enum class Panel { Sent, Emptied, Silent };
    struct Case {
        const char* name;
        int key;
        bool freeWhenSent; // the point is free when the panel is given the points
        bool freeWhenCompared;
        Panel panel; // the panel's key at the compare
        const char* line; // the line written for the key; nullptr: none
    };
    const std::vector<Case> cases {
        { "device, not answered", 1, false, false, Panel::Silent, "比较出错: 多线制 1 - 风机1" },
        { "device, the same", 2, false, false, Panel::Sent, nullptr },
        { "free point sent free", 3, true, true, Panel::Sent, nullptr },
        { "free point, key emptied", 4, false, true, Panel::Emptied, nullptr },
        { "free point, device on the panel", 5, false, true, Panel::Sent, "比较不同: 多线制 5 - " },
        { "device, key emptied", 6, false, false, Panel::Emptied, "比较不同: 多线制 6 - 风机6" },
    };
    const QString toolbar = QStringLiteral("TLBMultiKzDetail");
    const auto point = [this](int k) -> ClsMultiKz& { return **m_driver->MultiKzs().Item(NumberKey(k)); };
    const auto makeFree = [](ClsMultiKz& p) {
        p.SetMultiKzNumber(QStringLiteral("000000"));
        p.SetMultiKzType(0);
        p.SetDescription(QString());
    };
    BindGrid(Numbers(kPoints), 8);
    for (const Case& c : cases)
        if (c.freeWhenSent)
            makeFree(point(c.key));
    m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
    Click(QStringLiteral("downloadall"), toolbar);
    ASSERT_TRUE(Logged(QStringLiteral("下载 多线制成功"))) << Log();
    ASSERT_EQ(Count(QStringLiteral("multiKz")), kPoints);

    for (const Case& c : cases) {
        if (c.freeWhenCompared)
            makeFree(point(c.key));
        if (c.panel == Panel::Emptied)
            m_line.WithPanel([&c](panelsim::SimPanel& panel) {
                panel.Store().Remove(QStringLiteral("multiKz"), QString::number(c.key));
            });
    }
    ASSERT_EQ(Count(QStringLiteral("multiKz")), kPoints - 2);
    m_line.WithPanel([](panelsim::SimPanel& panel) {
        panel.Faults().Arm(panelsim::Fault::NoAnswer, ClsMultiKz740Ch::kUploadRetries);
    });
    ModPublic::g_bModified = false;
    FrmMsgBox::Unload();
    Click(QStringLiteral("compareall"), toolbar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QString::number(c.key) + QStringLiteral(" - ");
        const bool failed = Logged(QStringLiteral("比较出错: 多线制 ") + key);
        const bool differs = Logged(QStringLiteral("比较不同: 多线制 ") + key);
        if (!c.line)
            EXPECT_FALSE(failed || differs) << Log();
        else
            EXPECT_TRUE(Logged(QString::fromUtf8(c.line))) << Log();
        EXPECT_FALSE(failed && differs) << Log();
    }
    EXPECT_FALSE(Logged(QStringLiteral("多线制成功"))) << Log();
    // Keys 7 to 14 hold what was sent.
    EXPECT_FALSE(Logged(QStringLiteral("多线制 7 - "))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("多线制 14 - "))) << Log();
    // The compare changes nothing in the project.
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_EQ(point(4).MultiKzNumber(), QStringLiteral("000000"));
    EXPECT_EQ(point(6).MultiKzNumber(), QStringLiteral("502006"));
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// A panel that stops answering in the middle of a whole upload or download: the eleventh item left
// unanswered in a row ends the command with the line that says where it stopped.
TEST_F(Va310TransfersE2e20, WholeTransfersGiveUpOnAPanelThatStopsAnswering)
{
    const auto hangUpAfter = [this](int replies) {
        m_line.WithPanel(
            [replies](panelsim::SimPanel& panel) { panel.Faults().Arm(panelsim::Fault::HangUp, replies); });
    };
    DownloadWhole();
    ASSERT_TRUE(Logged(QStringLiteral("下载  控制器成功"))) << Log();

    // The panel's loop total, the repeaters, the network nodes and device 1 are read; devices 2-12
    // are not.
    hangUpAfter(1 + kRepeaters + kNodes + 1);
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_EQ(FrmMsgBox::Text().split(QStringLiteral("\r\n")).first(),
        QStringLiteral("上传出错: 控制器停止应答，上传在 设备 501012 处停止，已上传 6 项"))
        << Log();
    EXPECT_FALSE(Logged(QStringLiteral("上传出错: 设备 501013"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("上传出错: 手动键"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);

    // The download: the repeaters go, then nothing more.
    hangUpAfter(kRepeaters);
    FrmMsgBox::Unload();
    DownloadWhole();
    EXPECT_TRUE(FrmMsgBox::Text().split(QStringLiteral("\r\n")).first().startsWith(
        QStringLiteral("下载出错: 控制器停止应答，下载在 设备 501009-烟感9 处停止，已下载 3 项")))
        << Log();
    EXPECT_FALSE(Logged(QStringLiteral("控制器成功"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
}
