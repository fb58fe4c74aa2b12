// Record transfers of the configuration tool end to end: the record calls the panel-link client, the
// client creates the communication component through the class registry (the real server library,
// registered into a temporary registry), the component opens port COM1, which the port map sends to a
// simulated line, and a simulated panel of the controller's protocol family answers at the other end.
// Each kind: download a record, upload into a fresh record and compare the fields; compare answers
// "same"; after a change the compare answers "different" and leaves the project as it was.

#include "ClsBroadCast740Ch.h"
#include "ClsComm.h"
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsDevInfoEn740.h"
#include "ClsDevInfoVa310.h"
#include "ClsEquationInfoEn740.h"
#include "ClsEquationInfoVa310.h"
#include "ClsKeyInfoEn740.h"
#include "ClsKeyInfoVa310.h"
#include "ClsMultiKz740Ch.h"
#include "ClsNetNodeInfoVa310.h"
#include "ClsRptInfoVa310.h"
#include "FirstLoopDevices.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "PrompterGuard.h"
#include "SimPanelLine.h"
#include "TestProgramFolder.h"

#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace
{

constexpr int kPort = 1;
constexpr int kPanelAddress = 3;
constexpr int kPollMs = 5;
const QString kTab = QStringLiteral("\t");

// Controller types and the protocol codes the client opens them with.
constexpr int kType740 = 50; // code 50
constexpr int kType7400 = 150; // code 150
constexpr int kType310 = 20; // code 20

class E2eRecordsTest : public ::testing::Test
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
        SimPanelLine::NewClient();
        if (HasFatalFailure())
            return;
    }

    void TearDown() override
    {
        if (ModPublic::g_objComm && m_opened)
            ModPublic::g_objComm->StopComm(kPort);
        m_line.Close();
        ModPublic::g_objComm.reset();
        ModPublic::g_curController.reset();
        ModPublic::ReleaseDatabase();
        ModPublic::g_bCancel = false;
        ModPublic::g_bModified = false;
        ModPublic::g_bComFound = false;
        FrmMsgBox::Unload();
    }

    // Serves a panel of the controller type's protocol family on the line and opens the link to it as
    // the current controller.
    void openPanel(int controllerType)
    {
        const int code = ClsComm::ProtocolCode(controllerType);
        ASSERT_GT(code, 0);
        m_line.Serve(code, kPanelAddress, kPollMs);
        if (HasFatalFailure())
            return;
        auto controller = std::make_shared<ClsControlInfo>();
        controller->SetControllerID(1);
        controller->SetControllerType(controllerType);
        controller->ID = kPanelAddress;
        ModPublic::g_curController = controller;
        // The probe the main window makes at start: the port opens (and closes again).
        ASSERT_TRUE(ModPublic::g_objComm->GetActiveCom(kPort)) << ModPublic::g_objComm->LastResult();
        ModPublic::g_bComFound = true;
        ASSERT_TRUE(ModPublic::g_objComm->StartComm(kPort, controller))
            << "code " << code << " result " << ModPublic::g_objComm->LastResult();
        m_opened = true;
        m_link.Comm = ModPublic::g_objComm.get();
        m_link.ControllerAddress = kPanelAddress;
    }

    // Number of entries the panel holds in a section of its store.
    int panelCount(const QString& section)
    {
        return m_line.WithPanel(
            [&section](panelsim::SimPanel& panel) { return panel.Store().Count(section); });
    }
    QJsonObject panelStore()
    {
        return m_line.WithPanel([](panelsim::SimPanel& panel) { return panel.Store().Root(); });
    }
    void setPanelStore(const QJsonObject& root)
    {
        m_line.WithPanel([&root](panelsim::SimPanel& panel) { panel.Store().SetRoot(root); });
    }

    // The project is what it was: the comparison marked nothing modified (the callers check the record).
    void expectProjectUntouched(const char* where) { EXPECT_FALSE(ModPublic::g_bModified) << where; }

    TestProgramFolder m_folder;
    PrompterGuard m_prompter;
    SimPanelLine m_line;
    bool m_opened = false;
    PanelContext m_link;
};

// ---- One command after another ------------------------------------------------------------------

// Commands one right after another, as a user presses them: each closes the link at its end and the
// next opens it at once. Every open succeeds and the panel answers the first exchange of each.
TEST_F(E2eRecordsTest, EachCommandOpensTheLinkRightAfterTheLastClosedIt)
{
    openPanel(kType740);
    ASSERT_FALSE(HasFatalFailure());
    constexpr int kCommands = 30;
    for (int i = 1; i <= kCommands; ++i) {
        ModPublic::g_objComm->StopComm(kPort);
        ASSERT_TRUE(ModPublic::g_objComm->StartComm(kPort, ModPublic::g_curController))
            << i << ": result " << ModPublic::g_objComm->LastResult();
        auto device = std::make_unique<ClsDevInfoEn740>();
        device->SetLoopNumber(1);
        device->Setonecode(1 + (i - 1) / 2 % 20); // downloaded, then read back by the next command
        device->SetDeviceNumber(QStringLiteral("1000%1").arg(i, 2, 10, QLatin1Char('0')));
        device->SetDeviceType(3);
        device->SetDevProperty(1);
        ASSERT_TRUE(i % 2 ? device->Download() : device->Upload()) << i << ": result " << ModPublic::g_objComm->LastResult();
    }
    EXPECT_EQ(FrmMsgBox::Text(), QString());
}

// ---- Loop devices --------------------------------------------------------------------------------

template <class Device> std::unique_ptr<Device> makeDevice(int loop, int oneCode)
{
    auto d = std::make_unique<Device>();
    d->SetLoopNumber(loop);
    d->Setonecode(oneCode);
    return d;
}

struct DeviceCase {
    int controllerType;
    bool family310;
};

class E2eDeviceTest : public E2eRecordsTest, public ::testing::WithParamInterface<DeviceCase>
{
protected:
    std::unique_ptr<ClsDevInfo> make(int loop, int oneCode)
    {
        if (GetParam().family310)
            return makeDevice<ClsDevInfoVa310>(loop, oneCode);
        return makeDevice<ClsDevInfoEn740>(loop, oneCode);
    }
};

TEST_P(E2eDeviceTest, DownloadUploadCompare)
{
    openPanel(GetParam().controllerType);
    auto sent = make(1, 5);
    sent->SetDeviceNumber(QStringLiteral("123456"));
    sent->SetDeviceType(3);
    sent->SetDevProperty(1);
    sent->SetDescription(QStringLiteral("一楼东侧走廊口"));
    ASSERT_TRUE(sent->Download()) << ModPublic::g_objComm->LastResult();

    auto back = make(1, 5);
    back->SetModifyFlag(RecordState::kNew);
    ASSERT_TRUE(back->Upload()) << ModPublic::g_objComm->LastResult();
    EXPECT_EQ(back->DeviceNumber(), sent->DeviceNumber());
    EXPECT_EQ(back->DeviceType(), sent->DeviceType());
    EXPECT_EQ(back->DevProperty(), sent->DevProperty());
    EXPECT_EQ(back->Description(), sent->Description());
    EXPECT_EQ(FrmMsgBox::Text(), QString());

    ModPublic::g_bModified = false;
    sent->SetModifyFlag(RecordState::kUnchanged);
    EXPECT_TRUE(sent->Compare());
    sent->SetDescription(QStringLiteral("二楼东侧走廊口"));
    EXPECT_FALSE(sent->Compare());
    EXPECT_EQ(sent->Description(), QStringLiteral("二楼东侧走廊口"));
    EXPECT_EQ(sent->ModifyFlag(), RecordState::kUnchanged);
    expectProjectUntouched("device compare");
}

// The panel pads a short description with blanks: a device just downloaded still compares the same.
TEST_P(E2eDeviceTest, ShortDescriptionComparesSameAfterDownload)
{
    openPanel(GetParam().controllerType);
    auto sent = make(1, 6);
    sent->SetDeviceNumber(QStringLiteral("123457"));
    sent->SetDeviceType(3);
    sent->SetDescription(QStringLiteral("一楼走廊"));
    ASSERT_TRUE(sent->Download()) << ModPublic::g_objComm->LastResult();
    sent->SetModifyFlag(RecordState::kUnchanged);
    ModPublic::g_bModified = false;
    EXPECT_TRUE(sent->Compare());
    expectProjectUntouched("short description compare");
}

TEST_F(E2eRecordsTest, MultiLineShortDescriptionComparesSameAfterDownload)
{
    openPanel(kType740);
    ClsMultiKz740Ch sent;
    sent.SetLoopNumber(1);
    sent.SetPanelNo(1);
    sent.SetKeyNo(3);
    sent.SetMultiKzNumber(QStringLiteral("123458"));
    sent.SetmkzProperty(1);
    sent.SetDescription(QStringLiteral("排烟风机"));
    ASSERT_TRUE(sent.Download(m_link)) << ModPublic::g_objComm->LastResult();
    sent.SetModifyFlag(RecordState::kUnchanged);
    ModPublic::g_bModified = false;
    EXPECT_TRUE(sent.Compare(m_link));
    expectProjectUntouched("multi-line short description compare");
}

INSTANTIATE_TEST_SUITE_P(Families, E2eDeviceTest,
    ::testing::Values(
        DeviceCase { kType740, false }, DeviceCase { kType7400, false }, DeviceCase { kType310, true }),
    [](const auto& info) { return "Type" + std::to_string(info.param.controllerType); });

// ---- Hand keys (740 family) ----------------------------------------------------------------------

TEST_F(E2eRecordsTest, HandKey740)
{
    openPanel(kType740);
    ClsKeyInfoEn740 sent;
    sent.Setloopnum(1);
    sent.Setpanelnum(1);
    sent.SetKeyNum(7);
    sent.SetDeviceNumber(QStringLiteral("123456"));
    sent.SetDevtype(3);
    sent.SetModifyFlag(RecordState::kModified);
    ASSERT_TRUE(sent.Download(m_link)) << ModPublic::g_objComm->LastResult();

    ClsKeyInfoEn740 back;
    back.Setloopnum(1);
    back.Setpanelnum(1);
    back.SetKeyNum(7);
    ASSERT_TRUE(back.Upload(m_link)) << ModPublic::g_objComm->LastResult();
    EXPECT_EQ(back.DeviceNumber(), sent.DeviceNumber());
    EXPECT_EQ(back.Devtype(), sent.Devtype());

    ModPublic::g_bModified = false;
    sent.SetModifyFlag(RecordState::kUnchanged);
    EXPECT_TRUE(sent.Compare(m_link));

    // The panel copy changes: another device on the key.
    const QJsonObject original = panelStore();
    QJsonObject keys = original.value(QStringLiteral("manualKeys")).toObject();
    ASSERT_EQ(keys.size(), 1);
    QString entry = keys.begin().value().toString();
    ASSERT_TRUE(entry.contains(QStringLiteral("123456"))) << entry.toStdString();
    entry.replace(QStringLiteral("123456"), QStringLiteral("654321"));
    keys[keys.begin().key()] = entry;
    QJsonObject changed = original;
    changed[QStringLiteral("manualKeys")] = keys;
    setPanelStore(changed);
    EXPECT_FALSE(sent.Compare(m_link));
    EXPECT_EQ(sent.DeviceNumber(), QStringLiteral("123456"));
    EXPECT_EQ(sent.ModifyFlag(), RecordState::kUnchanged);
    expectProjectUntouched("key compare, panel changed");

    // The record changes instead.
    setPanelStore(original);
    sent.SetDeviceNumber(QStringLiteral("654321"));
    EXPECT_FALSE(sent.Compare(m_link));
    EXPECT_EQ(sent.DeviceNumber(), QStringLiteral("654321"));
    EXPECT_EQ(sent.ModifyFlag(), RecordState::kUnchanged);
    expectProjectUntouched("key compare, record changed");
}

// ---- Hand keys (310 family) ----------------------------------------------------------------------

// The controller's first loop as the 310 keys see it: one device at one-code 5, numbered by loop and
// one-code as the 310 panels number their devices (the panel takes the key's one-code from the
// number's last three digits).
class OneDeviceLoop : public FirstLoopDevices
{
public:
    static constexpr int kOneCode = 5;
    std::optional<Device> FirstWithOneCode(int oneCode) const override
    {
        if (oneCode != kOneCode)
            return std::nullopt;
        return Device { QStringLiteral("001005"), 3 };
    }
    std::optional<Device> Keyed(int oneCode) const override { return FirstWithOneCode(oneCode); }
    // The device names no key: a key reaches it by its address.
    std::optional<Named> NamingKey(const QString&, int) const override { return std::nullopt; }
};

TEST_F(E2eRecordsTest, HandKey310)
{
    openPanel(kType310);
    OneDeviceLoop loop;
    m_link.FirstLoop = &loop;
    ClsKeyInfoVa310 sent;
    sent.SetKeyNum(9);
    sent.SetKeyType(ClsKeyInfo::kKeyStartDevice);
    sent.SetDevAddress(OneDeviceLoop::kOneCode);
    sent.SetDeviceNumber(QStringLiteral("001005"));
    sent.SetDevtype(3);
    ASSERT_TRUE(sent.Download(m_link)) << ModPublic::g_objComm->LastResult();

    ClsKeyInfoVa310 back;
    back.SetKeyNum(9);
    back.SetModifyFlag(RecordState::kNew);
    ASSERT_TRUE(back.Upload(m_link)) << ModPublic::g_objComm->LastResult();
    EXPECT_EQ(back.DevAddress(), sent.DevAddress());
    EXPECT_EQ(back.DeviceNumber(), sent.DeviceNumber());
    EXPECT_EQ(back.Devtype(), sent.Devtype());

    ModPublic::g_bModified = false;
    sent.SetModifyFlag(RecordState::kUnchanged);
    EXPECT_TRUE(sent.Compare(m_link));
    // A key naming a device the first loop lacks (address and code) is not what the panel holds.
    sent.SetDevAddress(6);
    sent.SetDeviceNumber(QStringLiteral("001006"));
    EXPECT_FALSE(sent.Compare(m_link));
    EXPECT_EQ(sent.DevAddress(), 6);
    EXPECT_EQ(sent.ModifyFlag(), RecordState::kUnchanged);
    expectProjectUntouched("310 key compare");
}

// ---- Linkage equations ---------------------------------------------------------------------------

struct EquationCase {
    int controllerType;
    bool family310;
};

class E2eEquationTest : public E2eRecordsTest, public ::testing::WithParamInterface<EquationCase>
{
protected:
    std::unique_ptr<ClsEquationInfo> make()
    {
        if (GetParam().family310)
            return std::make_unique<ClsEquationInfoVa310>();
        return std::make_unique<ClsEquationInfoEn740>();
    }
};

// Equations have no comparison: the download and upload carry the text unchanged, and Compare answers
// false without a transfer.
TEST_P(E2eEquationTest, DownloadUploadAndNoCompare)
{
    openPanel(GetParam().controllerType);
    const QString content
        = "001" + kTab + "12345603" + kTab + "+" + kTab + "22222201" + kTab + "=" + kTab + "5555550305";
    auto sent = make();
    sent->SetEquationID(1);
    sent->SetContent(content);
    sent->mType = 0;
    sent->mequtype = 0;
    ASSERT_TRUE(sent->Download(m_link)) << ModPublic::g_objComm->LastResult();

    auto back = make();
    back->SetEquationID(1);
    back->mequtype = 0;
    ASSERT_TRUE(back->Upload(m_link)) << ModPublic::g_objComm->LastResult();
    EXPECT_EQ(back->GetRealContent(), sent->GetRealContent());
    EXPECT_EQ(back->Content(), content);

    ModPublic::g_bModified = false;
    const QJsonObject before = panelStore();
    EXPECT_FALSE(sent->Compare(m_link));
    EXPECT_EQ(panelStore(), before);
    expectProjectUntouched("equation compare");
}

INSTANTIATE_TEST_SUITE_P(Families, E2eEquationTest,
    ::testing::Values(EquationCase { kType740, false }, EquationCase { kType310, true }),
    [](const auto& info) { return "Type" + std::to_string(info.param.controllerType); });

// ---- Repeaters and network nodes (310 family) ----------------------------------------------------

template <class Record> void peripheralRoundTrip(const PanelContext& link)
{
    Record sent;
    sent.SetSerialNumber(2);
    sent.SetDeviceNumber(QStringLiteral("000002"));
    sent.SetDescription(QStringLiteral("一楼大厅"));
    ASSERT_TRUE(sent.Download(link)) << ModPublic::g_objComm->LastResult();

    Record back;
    back.SetSerialNumber(2);
    ASSERT_TRUE(back.Upload(link)) << ModPublic::g_objComm->LastResult();
    EXPECT_EQ(back.DeviceNumber(), sent.DeviceNumber());
    EXPECT_EQ(back.Description(), sent.Description());

    ModPublic::g_bModified = false;
    sent.SetModifyFlag(RecordState::kUnchanged);
    EXPECT_TRUE(sent.Compare(link));
    sent.SetDescription(QStringLiteral("二楼大厅"));
    EXPECT_FALSE(sent.Compare(link));
    EXPECT_EQ(sent.Description(), QStringLiteral("二楼大厅"));
    EXPECT_EQ(sent.ModifyFlag(), RecordState::kUnchanged);
    EXPECT_FALSE(ModPublic::g_bModified);
}

TEST_F(E2eRecordsTest, Repeater310)
{
    openPanel(kType310);
    peripheralRoundTrip<ClsRptInfoVa310>(m_link);
}

TEST_F(E2eRecordsTest, NetNode310)
{
    openPanel(kType310);
    peripheralRoundTrip<ClsNetNodeInfoVa310>(m_link);
}

// ---- Multi-line control points and broadcast keys (740 family) ----------------------------------

TEST_F(E2eRecordsTest, MultiLineControlPoint740)
{
    openPanel(kType740);
    ClsMultiKz740Ch sent;
    sent.SetLoopNumber(1);
    sent.SetPanelNo(1);
    sent.SetKeyNo(2);
    sent.SetMultiKzNumber(QStringLiteral("123456"));
    sent.SetmkzProperty(1);
    sent.SetDescription(QStringLiteral("一号排烟风机组"));
    ASSERT_TRUE(sent.Download(m_link)) << ModPublic::g_objComm->LastResult();

    ClsMultiKz740Ch back;
    back.SetLoopNumber(1);
    back.SetPanelNo(1);
    back.SetKeyNo(2);
    ASSERT_TRUE(back.Upload(m_link)) << ModPublic::g_objComm->LastResult();
    EXPECT_EQ(back.MultiKzNumber(), sent.MultiKzNumber());
    EXPECT_EQ(back.MultiKzType(), sent.MultiKzType());
    EXPECT_EQ(back.mkzProperty(), sent.mkzProperty());
    EXPECT_EQ(back.Description(), sent.Description());

    ModPublic::g_bModified = false;
    sent.SetModifyFlag(RecordState::kUnchanged);
    EXPECT_TRUE(sent.Compare(m_link));
    sent.SetDescription(QStringLiteral("二号排烟风机组"));
    EXPECT_FALSE(sent.Compare(m_link));
    EXPECT_EQ(sent.ModifyFlag(), RecordState::kUnchanged);
    expectProjectUntouched("multi-line compare");
}

TEST_F(E2eRecordsTest, BroadcastKey740)
{
    openPanel(kType740);
    ClsBroadCast740Ch sent;
    sent.SetLoopNumber(1);
    sent.SetPanelNo(1);
    sent.SetKeyNo(4);
    sent.SetBroadCastNumber(QStringLiteral("123456"));
    sent.SetBroadCastType(ClsBroadCast::kBroadcastType);
    ASSERT_TRUE(sent.Download(m_link)) << ModPublic::g_objComm->LastResult();

    // The panel took the key with the bound device's code.
    const QJsonObject keys = panelStore().value(QStringLiteral("telBroad")).toObject();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_TRUE(keys.begin().value().toString().contains(QStringLiteral("123456")));

    // The component reports the key's kind as a hex byte ("1234560c" for type 12).
    ClsBroadCast740Ch back;
    back.SetLoopNumber(1);
    back.SetPanelNo(1);
    back.SetKeyNo(4);
    back.SetBroadCastType(ClsBroadCast::kBroadcastType);
    ASSERT_TRUE(back.Upload(m_link)) << ModPublic::g_objComm->LastResult();
    EXPECT_EQ(back.BroadCastNumber(), sent.BroadCastNumber());
    EXPECT_EQ(back.BroadCastType(), ClsBroadCast::kBroadcastType);

    ModPublic::g_bModified = false;
    sent.SetModifyFlag(RecordState::kUnchanged);
    EXPECT_TRUE(sent.Compare(m_link));
    sent.SetBroadCastNumber(QStringLiteral("654321"));
    EXPECT_FALSE(sent.Compare(m_link));
    expectProjectUntouched("broadcast compare");
}

} // namespace
