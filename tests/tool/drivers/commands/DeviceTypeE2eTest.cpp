// A device's type survives a download and an upload: on each controller type of the 740 family, devices
// whose type reads as another number in hexadecimal (10, 15, 16, 23, 37, 99) are downloaded with the
// device pane's "download all", compared right after ("compare all" finds no difference) and uploaded
// back into records whose type was cleared, end to end through the real communication library, the
// simulated line and the simulated panel of the controller's protocol code.
#include "ClsComm.h"
#include "En740CommandsFixture.h"
#include "SimPanelLine.h"

namespace f740_commands_test
{
namespace
{
    constexpr int kPort = 1;
    constexpr int kPollMs = 2;
    constexpr int kTypes[kDevices] = { 10, 15, 16, 23, 37, 99 };

    class En740DeviceTypeE2eTest : public En740CommandsFixture, public ::testing::WithParamInterface<int>
    {
    protected:
        void SetUp() override
        {
            En740CommandsFixture::SetUp();
            if (HasFatalFailure())
                return;
            m_line.Connect(
                m_dir.path(), kPort, QELCOM_LIBRARY, ClsComm::ProtocolCode(GetParam()), kAddress, kPollMs);
            ModPublic::g_strDownloadPrompt = QStringLiteral("此操作将改变控制器相关定义，是否下载？");
        }
        void TearDown() override
        {
            m_line.Disconnect(kPort);
            En740CommandsFixture::TearDown();
        }

        SimPanelLine m_line;
    };

    TEST_P(En740DeviceTypeE2eTest, DownloadCompareAndUploadKeepTheType)
    {
        Load([this] {
            Exec(QStringLiteral("update controllerinfo set ControllerType = ? where ControllerID = ?"),
                { GetParam(), kControllerId });
            for (int address = 1; address <= kDevices; ++address)
                Exec(QStringLiteral("update deviceinfo set DeviceType = ? where ControllerID = ? and "
                                    "LoopNumber = 1 and onecode = ?"),
                    { kTypes[address - 1], kControllerId, address });
        });
        ASSERT_EQ(m_driver->ControllerType(), GetParam());
        ShowLoop(1);
        m_prompter->answerMsgBox(ModPublic::g_strDownloadPrompt, prompter::vbYes);
        Click(QStringLiteral("downloadall"), kDetail);
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("下载 设备成功") });

        FrmMsgBox::Unload();
        Click(QStringLiteral("compareall"), kDetail);
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("comparing 设备成功") });

        FrmMsgBox::Unload();
        for (int address = 1; address <= kDevices; ++address)
            DeviceOf(1, address).SetDeviceType(0);
        Click(QStringLiteral("uploadall"), kDetail);
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("上传 设备成功") });
        for (int address = 1; address <= kDevices; ++address) {
            EXPECT_EQ(DeviceOf(1, address).DeviceType(), kTypes[address - 1]) << address;
            EXPECT_EQ(DeviceOf(1, address).DeviceNumber(), Code(1, address)) << address;
        }
    }

    INSTANTIATE_TEST_SUITE_P(ControllerTypes, En740DeviceTypeE2eTest, ::testing::Values(50, 51, 150, 151),
        [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

} // namespace
} // namespace f740_commands_test
