// The NB4600 has no panel protocol. Through the real communication library on a simulated line, with
// a panel answering at the same address, every transfer command of every NB4600 pane ends cleanly:
// the one line saying why, nothing on the line, no success line, the operation flag cleared, the
// cancel flag not left set. The panel the link had open before is not reached, and the next command
// of another controller (a TS4600 on the same line) works.
#include "ClsControlInfoNB4600.h"
#include "ClsControlInfoTS4600.h"
#include "ClsDevInfoTS4600.h"
#include "ClsEquationInfo.h"
#include "ClsLoopInfo.h"
#include "ClsLoopInfoEn740.h"
#include "TransferE2eTest.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
constexpr int kAddress = 4; // the panel on the line answers at the NB4600's own address
const QString kNoProtocol = QStringLiteral("NB4600控制器没有通讯协议，不能与控制器通讯!");
const QString kQuestion = QStringLiteral("此操作将改变控制器相关定义，是否下载？");

class NB4600NoProtocolE2eTest : public TransferE2eTest<>
{
protected:
    NB4600NoProtocolE2eTest()
        : TransferE2eTest(kAddress)
    {
    }
    // A TS4600 panel: the NB4600 itself has no protocol.
    int PanelType() const override { return ClsControlInfo::kTypeTS4600; }

    void SetUp() override
    {
        TransferE2eTest::SetUp();
        if (HasFatalFailure())
            return;

        // The gas controller as a new one: its loop, keys, repeaters and nodes; two equations.
        m_gas = std::make_shared<ClsControlInfoNB4600>();
        m_gas->SetControllerID(1);
        m_gas->ID = kAddress;
        m_gas->SetModifyFlag(1);
        m_gas->AddController();
        for (int n = 1; n <= 2; ++n) {
            auto e = m_gas->Records().newEquation();
            e->SetEquationID(n);
            e->SetContent(QStringLiteral("00%1\t20100101\t=\t2010020200").arg(n));
            m_gas->Equations().Add(e, NumberKey(n));
        }
        m_gas->SetbSaved(true);
        AddOther();
    }

    // A TS4600 unit at the panel's address with three devices.
    void AddOther()
    {
        m_other = AddDriver(std::make_shared<ClsControlInfoTS4600>(), 2);
        m_otherLoop = std::make_shared<ClsLoopInfoEn740>();
        m_otherLoop->SetLoopNumber(1);
        m_otherLoop->SetControllerID(2);
        m_other->loops().Add(m_otherLoop, NumberKey(1));
        for (int a = 1; a <= 3; ++a) {
            auto d = std::make_shared<ClsDevInfoTS4600>();
            d->SetLoopNumber(1);
            d->Setonecode(a);
            d->SetDeviceNumber(QStringLiteral("40100%1").arg(a));
            d->SetDeviceType(101);
            d->SetRegisteredFlag(true);
            m_otherLoop->Devices().Add(d, NumberKey(a));
        }
    }

    // The grid of the pane on show: `rows` rows keyed 1..rows in column 0, the first selected.
    void SelectAllRows(const std::shared_ptr<ClsControlInfoDriver>& driver, int rows, int cols)
    {
        auto grid = NumberedGrid(Numbers(rows), cols);
        grid->SetRow(1);
        grid->SetRowSel(rows);
        ShowGrid(driver, std::move(grid));
    }

    // The other controller's device download, which must reach the panel and succeed.
    void OtherControllerDownloads()
    {
        ModPublic::g_curController = m_other;
        ModPublic::g_curLoop = m_otherLoop;
        SelectAllRows(m_other, 3, 7);
        FrmMsgBox::Unload();
        m_line.WithPanel([](panelsim::SimPanel& p) { p.ClearReceived(); });
        m_prompter->answerMsgBox(kQuestion, prompter::vbYes);
        m_other->TLBButtonClick(QStringLiteral("downloadall"), QStringLiteral("TLBDevicesDetail"));
        EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("下载 设备成功"))) << FrmMsgBox::Text().toStdString();
        EXPECT_FALSE(m_line.WithPanel([](panelsim::SimPanel& p) { return p.Received().empty(); }));
        EXPECT_FALSE(ModPublic::g_bOperating);
    }

    std::shared_ptr<ClsControlInfoNB4600> m_gas;
    std::shared_ptr<ClsControlInfoTS4600> m_other;
    std::shared_ptr<ClsLoopInfo> m_otherLoop;
};
} // namespace

TEST_F(NB4600NoProtocolE2eTest, EveryTransferEndsCleanlyWithoutTouchingAnyPanel)
{
    struct Case {
        const char* toolbar;
        const char* button;
        int rows; // of the pane's grid
        int cols;
    };
    const Case cases[] = {
        { "TLBDevicesDetail", "download", 242, 8 },
        { "TLBDevicesDetail", "downloadall", 242, 8 },
        { "TLBDevicesDetail", "upload", 242, 8 },
        { "TLBDevicesDetail", "uploadall", 242, 8 },
        { "TLBHandKeyDetail", "download", 64, 5 },
        { "TLBHandKeyDetail", "downloadall", 64, 5 },
        { "TLBHandKeyDetail", "upload", 64, 5 },
        { "TLBHandKeyDetail", "uploadall", 64, 5 },
        { "TLBEquationDetail", "downloadall", 2, 4 },
        { "TLBEquationDetail", "uploadall", 2, 4 },
        { "TLBControllerInfor", "download", 0, 1 },
        { "TLBControllerInfor", "upload", 0, 1 },
    };
    // The link is open to the panel when the first gas command starts.
    OtherControllerDownloads();
    for (const Case& c : cases) {
        const QString toolbar = QString::fromLatin1(c.toolbar);
        const QString button = QString::fromLatin1(c.button);
        SCOPED_TRACE((toolbar + QLatin1Char(' ') + button).toStdString());
        ModPublic::g_curController = m_gas;
        ModPublic::g_curLoop = *m_gas->loops().Item(1);
        SelectAllRows(m_gas, c.rows, c.cols);
        FrmMsgBox::Unload();
        m_line.WithPanel([](panelsim::SimPanel& p) { p.ClearReceived(); });
        const int equations = m_gas->Equations().Count();

        // No question is asked (the prompter fails the test on any box).
        m_gas->TLBButtonClick(button, toolbar);

        const QString log = FrmMsgBox::Text();
        EXPECT_TRUE(log.contains(kNoProtocol)) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("成功"))) << log.toStdString();
        // The command ends at the link: no item was tried, so no item's failure line.
        EXPECT_FALSE(log.contains(QStringLiteral("出错"))) << log.toStdString();
        EXPECT_FALSE(ModPublic::g_bOperating);
        EXPECT_FALSE(ModPublic::g_bCancel);
        EXPECT_TRUE(m_line.WithPanel([](panelsim::SimPanel& p) { return p.Received().empty(); }));
        // Nothing of the controller was read into or taken out of it.
        EXPECT_EQ(m_gas->Equations().Count(), equations);
        EXPECT_EQ((*(*m_gas->loops().Item(1))->Devices().Item(NumberKey(1)))->DeviceNumber(),
            QStringLiteral("401001"));
    }
    // After all of them another controller's command reaches the panel as usual.
    OtherControllerDownloads();
}
