// The 740 family's pane transfers and whole-controller transfers end to end: the toolbar command runs in
// its frame on a 740 driver, the records call the panel-link client, the client creates the real
// communication server library (registered into a temporary registry), which opens COM1 on a simulated
// line, and a simulated panel of the protocol family answers at the other end.
//  - hand-key, multi-line and equation panes: download all, compare all, change in the project and
//    compare again, upload all into fresh records;
//  - whole controller (devices, a bound hand key, multi-line and broadcast panels, normal and gas
//    equations): download, then upload into an empty controller, and every item compared;
//  - cancel and a panel that stops answering in the middle of a transfer;
//  - the whole upload of an older-standard controller: the panels it keeps none of are left unread,
//    said so.

#include "CancelAfter.h"
#include "ClsControlInfoEn740.h"
#include "ClsDatabase.h"
#include "ClsDevInfoEn740.h"
#include "ClsEquationInfoEn740.h"
#include "ClsKeyInfoEn740.h"
#include "ClsMultiKz740Ch.h"
#include "ClsNodeType.h"
#include "CommandDisplay.h"
#include "EquationListPane.h"
#include "EquationText.h"
#include "FamilyCommandRules.h"
#include "PanelLoopItems.h"
#include "RecordViews.h"
#include "Recordset.h"
#include "TransferE2eTest.h"

#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace
{

using PanelLoopItems::kBroadCastKeys;
using PanelLoopItems::kKeysPerPanel;
using PanelLoopItems::kPointsPerPanel;
constexpr int kPanelAddress = 3;
constexpr int kType = ClsControlInfo::kType740New; // protocol code 50, multi-line panels
constexpr int kDevices = 6;
const QString kYes = QStringLiteral("此操作将改变控制器相关定义，是否下载？");
const QString kHandKeys = QStringLiteral("TLBHandKeyDetail");
const QString kMultiKz = QStringLiteral("TLBMultiKzDetail");
const QString kEquationList = QStringLiteral("TLBEquationDetail");
const QString kController = QStringLiteral("TLBControllerInfor");

QString Real(int a, int b, bool gas)
{
    return QStringLiteral("010001%1=01%2%3%4")
        .arg(a, 2, 10, QLatin1Char('0'))
        .arg(b, 4, 10, QLatin1Char('0'))
        .arg(gas ? QStringLiteral("37") : QStringLiteral("03"))
        .arg(QStringLiteral("05"));
}

// Content of an equation numbered n with a RealContent.
QString Content(int n, const QString& real)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) + QStringLiteral("\t")
        + EquationText::GetContentFromRealContent(real);
}

// Controller 1 a new-standard 740 controller at the panel's address, current and in the project.
class En740TransfersE2eTest : public DriverTransferE2eTest<ClsControlInfoEn740>
{
protected:
    En740TransfersE2eTest()
        : DriverTransferE2eTest(kPanelAddress)
    {
    }
    int PanelType() const override { return kType; }

    // Loop 1 with kDevices registered devices (device 2 bound to key 2 of hand-key panel 1), hand-key
    // panel 1, multi-line panel 1, (when asked) broadcast panel 1, two normal and one gas equation.
    void FillController(ClsControlInfoEn740& c, bool withBroadcastPanel = false)
    {
        PanelLoopItems::AddLoop(c, kDevices, withBroadcastPanel);
        AddEquation(c.NormalEquations(), 1, Real(1, 101, false));
        AddEquation(c.NormalEquations(), 2, Real(2, 102, false));
        AddEquation(c.GasEquations(), 1, Real(3, 103, true));
        c.SetEquations(c.NormalEquationsRef());
    }

    void AddEquation(EquationList& list, int n, const QString& real)
    {
        auto e = std::make_shared<ClsEquationInfoEn740>();
        e->SetEquationID(n);
        e->SetControllerID(m_driver->ControllerID());
        e->SetContent(Content(n, real));
        list.Add(e, NumberKey(n));
    }

    void ShowHandKeyPanel()
    {
        ClsLoopInfo& loop = **m_driver->loops().Item(1);
        m_driver->Sethandkeys(*loop.handkeys().Item(1));
        ModPublic::g_curLoop = *m_driver->loops().Item(1);
        BindGrid(m_driver, kKeysPerPanel, 6);
    }

    void ShowMultiKzPanel()
    {
        ModPublic::g_curLoop = *m_driver->loops().Item(1);
        auto node = std::make_shared<ClsNodeType>();
        node->SetNodeType(QStringLiteral("MULTIKZ"), m_driver, 11);
        ModPublic::g_curNode = node;
        BindGrid(m_driver, kPointsPerPanel, 8);
        for (int r = 1; r <= kPointsPerPanel; ++r) {
            m_grid->SetTextMatrix(r, 2, QStringLiteral("1"));
            m_grid->SetTextMatrix(r, 3, QString::number(r));
        }
    }

    // The equation list grid as the view builds it: one row per equation, then the empty row.
    void ShowEquationList()
    {
        auto grid = std::make_unique<ui::FlexGrid>();
        grid->SetCols(4);
        grid->SetRows(2);
        int i = 0;
        for (const auto& e : m_driver->Equations()) {
            ++i;
            EquationListPane::WriteRow(*grid, e->Content(), i, i, false, 3);
        }
        ShowGrid(m_driver, std::move(grid));
    }

    void SetSystemTotal(const char* name, int value)
    {
        m_line.WithPanel([name, value](panelsim::SimPanel& panel) {
            QJsonObject root = panel.Store().Root();
            QJsonObject system = root.value(QStringLiteral("system")).toObject();
            system.insert(QString::fromLatin1(name), value);
            root.insert(QStringLiteral("system"), system);
            panel.Store().SetRoot(root);
        });
    }
    // The controller becomes a new 740 driver (controller 2) that follows `rules` (made once, kept).
    void UseRules(const FamilyCommandRules& rules)
    {
        struct RuledDriver : ClsControlInfoEn740 {
            using ClsControlInfoDriver::SetCommandRules;
        };
        auto driver = std::make_shared<RuledDriver>();
        driver->SetCommandRules(rules);
        m_driver = AddDriver(driver, 2, kType);
    }
    void ArmNoAnswer(int times)
    {
        m_line.WithPanel(
            [times](panelsim::SimPanel& panel) { panel.Faults().Arm(panelsim::Fault::NoAnswer, times); });
    }
    // The panel answers `after` more requests, then leaves the next `times` unanswered.
    void ArmNoAnswerAfter(int after, int times)
    {
        m_line.WithPanel([after, times](panelsim::SimPanel& panel) {
            panel.Faults().Arm(panelsim::Fault::NoAnswer, times, after);
        });
    }
    void ClearFaults()
    {
        m_line.WithPanel([](panelsim::SimPanel& panel) { panel.Faults().Clear(); });
    }
    // The controller becomes one whose whole upload gives up after `tolerated` unanswered items in a row
    // (0: never).
    void UseUploadTolerance(int tolerated)
    {
        static std::map<int, FamilyCommandRules> made;
        FamilyCommandRules& rules = made[tolerated];
        rules.wholeUpload.unansweredItemsTolerated = tolerated;
        UseRules(rules);
    }
    // The controller filled and downloaded whole; with `broadcastPanels`, loop 1 holds broadcast panel 1
    // ("4040nn") and telephone panel 2 ("5050nn") too.
    void FillAndDownload(bool broadcastPanels = false)
    {
        FillController(*m_driver, broadcastPanels);
        if (broadcastPanels)
            (*m_driver->loops().Item(1))
                ->BroadCasts()
                .Add(PanelLoopItems::BroadCastKeys(*m_driver, 2, ClsBroadCast::kTelephoneType, "5050"));
        m_prompter->answerMsgBox(kYes, prompter::vbYes);
        Click(QStringLiteral("download"), kController);
        ASSERT_TRUE(Logged(QStringLiteral("下载 控制器成功"))) << Log();
    }
    // The panel answers `replies` more requests and then drops the line: it answers nothing more, and
    // every later request fails at once.
    void HangUpAfter(int replies)
    {
        m_line.WithPanel(
            [replies](panelsim::SimPanel& panel) { panel.Faults().Arm(panelsim::Fault::HangUp, replies); });
    }
    // The line loses the characters at these positions, counted from the next character the panel
    // gets; what the panel got so far is forgotten.
    void LoseCharacters(std::vector<int> positions)
    {
        m_line.WithPanel([&positions](panelsim::SimPanel& panel) {
            panel.ClearReceived();
            panel.Faults().LoseCharacters(std::move(positions));
        });
    }
    // The bytes the panel got at positions first..last (1-based) since LoseCharacters.
    std::vector<uint8_t> Received(std::size_t first, std::size_t last)
    {
        return m_line.WithPanel([first, last](panelsim::SimPanel& panel) {
            std::vector<uint8_t> bytes;
            for (std::size_t i = first; i <= last && i <= panel.Received().size(); ++i)
                bytes.push_back(panel.Received()[i - 1].data);
            return bytes;
        });
    }
    // The controller uploaded into an empty one (m_driver) holds the items of `source`, which was
    // downloaded: its one loop with every item, and both equation lists.
    void ExpectUploadedAsDownloaded(ClsControlInfoEn740& source)
    {
        ASSERT_EQ(m_driver->loops().Count(), 1);
        ASSERT_NO_FATAL_FAILURE(PanelLoopItems::ExpectSameItems(
            **source.loops().Item(1), **m_driver->loops().Item(NumberKey(1))));
        for (auto [a, b] : { std::pair(&source.NormalEquations(), &m_driver->NormalEquations()),
                 std::pair(&source.GasEquations(), &m_driver->GasEquations()) }) {
            ASSERT_EQ(b->Count(), a->Count());
            for (int i = 1; i <= a->Count(); ++i)
                EXPECT_EQ((*b->Item(i))->GetRealContent(), (*a->Item(i))->GetRealContent()) << i;
        }
    }
    // The message window's lines, newest first, and how many of them begin with `start`.
    static QStringList Lines() { return FrmMsgBox::Text().split(QStringLiteral("\r\n")); }
    static int LinesStarting(const QString& start)
    {
        const QStringList lines = Lines();
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&start](const QString& line) { return line.startsWith(start); }));
    }
};

} // namespace

TEST_F(En740TransfersE2eTest, HandKeyPanelDownloadCompareUpload)
{
    FillController(*m_driver);
    ShowHandKeyPanel();
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kHandKeys);
    EXPECT_TRUE(Logged(QStringLiteral("下载 手动盘成功"))) << FrmMsgBox::Text().toStdString();
    EXPECT_FALSE(ModPublic::g_bOperating);

    FrmMsgBox::Unload();
    Click(QStringLiteral("compareall"), kHandKeys);
    EXPECT_TRUE(Logged(QStringLiteral("comparing 手动盘成功"))) << FrmMsgBox::Text().toStdString();

    // A key changed in the project differs from the panel: one line, no success line, nothing changed.
    KeyPanel& panel = m_driver->handkeys();
    (*panel.Item(NumberKey(5)))->SetDeviceNumber(QStringLiteral("999999"));
    ModPublic::g_bModified = false;
    FrmMsgBox::Unload();
    Click(QStringLiteral("compareall"), kHandKeys);
    EXPECT_TRUE(Logged(QStringLiteral("比较不同: 手动键 5"))) << FrmMsgBox::Text().toStdString();
    EXPECT_FALSE(Logged(QStringLiteral("手动盘成功")));
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_EQ((*panel.Item(NumberKey(5)))->DeviceNumber(), QStringLiteral("999999"));

    // Upload all: every key takes the panel's device again and its row shows it.
    for (auto& key : panel)
        key->SetDeviceNumber(QStringLiteral("000000"));
    FrmMsgBox::Unload();
    Click(QStringLiteral("uploadall"), kHandKeys);
    EXPECT_TRUE(Logged(QStringLiteral("上传 手动盘成功"))) << FrmMsgBox::Text().toStdString();
    EXPECT_EQ((*panel.Item(NumberKey(5)))->DeviceNumber(), QStringLiteral("303005"));
    EXPECT_EQ((*panel.Item(NumberKey(2)))->DeviceNumber(), QStringLiteral("101002"));
    EXPECT_EQ(m_grid->TextMatrix(5, 5).value_or(QString()), QStringLiteral("303005"));
    EXPECT_TRUE(m_grid->TextMatrix(5, 4).value_or(QString()).startsWith(QStringLiteral("03-")));
    EXPECT_TRUE(ModPublic::g_bModified);
}

// A key left empty on the panel (its device bytes all 0xFF) is compared with the project key: it
// equals the free code, so the compare ends with its closing line, and it differs from a key bound to
// a device; nothing changes.
TEST_F(En740TransfersE2eTest, HandKeyEmptiedOnThePanelIsComparedWithTheProjectKey)
{
    FillController(*m_driver);
    ShowHandKeyPanel();
    KeyPanel& panel = m_driver->handkeys();
    (*panel.Item(NumberKey(9)))->SetDeviceNumber(QStringLiteral("000000"));
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kHandKeys);
    ASSERT_TRUE(Logged(QStringLiteral("下载 手动盘成功"))) << FrmMsgBox::Text().toStdString();

    for (const int key : { 9, 5 }) {
        m_line.WithPanel([key](panelsim::SimPanel& p) {
            p.Store().Set(QStringLiteral("manualKeys"), QStringLiteral("01-%1").arg(key, 2, 10, QLatin1Char('0')),
                QStringLiteral("0000ffffffff"));
        });
        ModPublic::g_bModified = false;
        FrmMsgBox::Unload();
        Click(QStringLiteral("compareall"), kHandKeys);
        const QString number = QString::number(key);
        const bool free = key == 9;
        EXPECT_FALSE(Logged(QStringLiteral("比较出错: 手动键 ") + number + QStringLiteral(" - ")))
            << key << FrmMsgBox::Text().toStdString();
        EXPECT_EQ(Logged(QStringLiteral("比较不同: 手动键 ") + number + QStringLiteral(" -")), !free) << key;
        EXPECT_EQ(Logged(QStringLiteral("comparing 手动盘成功")), free) << key;
        EXPECT_FALSE(ModPublic::g_bModified);
    }
    EXPECT_EQ((*panel.Item(NumberKey(9)))->DeviceNumber(), QStringLiteral("000000"));
    EXPECT_EQ((*panel.Item(NumberKey(5)))->DeviceNumber(), QStringLiteral("303005"));
}

// The hand-key compare-all on a panel given the project's keys, one key a case: a free key ("000000")
// and a key the panel answers as starting no device are the same; a free key against a device, and a
// device against such a key, differ; a key the panel does not answer is a failure. The unanswered key
// is the first, so that the requests before it need no counting.
TEST_F(En740TransfersE2eTest, HandKeyCompareAllTakesAnEmptyKeyForAFreeKey)
{
    enum class Panel { Sent, Emptied, Silent };
    struct Case {
        const char* name;
        int key;
        bool freeWhenSent; // the key is free when the panel is given the keys
        bool freeWhenCompared;
        Panel panel; // the panel's key at the compare
        const char* line; // the line written for the key; nullptr: none
    };
    const std::vector<Case> cases {
        { "device, not answered", 1, false, false, Panel::Silent, "比较出错: 手动键 1 - " },
        { "device, the same", 2, false, false, Panel::Sent, nullptr },
        { "free key sent free", 3, true, true, Panel::Sent, nullptr },
        { "free key, panel key emptied", 4, false, true, Panel::Emptied, nullptr },
        { "free key, device on the panel", 5, false, true, Panel::Sent, "比较不同: 手动键 5 - " },
        { "device, panel key emptied", 6, false, false, Panel::Emptied, "比较不同: 手动键 6 - " },
    };
    FillController(*m_driver);
    ShowHandKeyPanel();
    KeyPanel& panel = m_driver->handkeys();
    const auto key = [&panel](int k) -> ClsKeyInfo& { return **panel.Item(NumberKey(k)); };
    for (const Case& c : cases)
        if (c.freeWhenSent)
            key(c.key).Release(ClsKeyInfo::kNeverUsedDevtype);
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kHandKeys);
    ASSERT_TRUE(Logged(QStringLiteral("下载 手动盘成功"))) << Log();

    for (const Case& c : cases) {
        if (c.freeWhenCompared)
            key(c.key).Release(ClsKeyInfo::kNeverUsedDevtype);
        // The panel keeps key k of panel 1 on loop 1 under "01-0k"; all 0xFF device bytes: no device.
        if (c.panel == Panel::Emptied)
            m_line.WithPanel([&c](panelsim::SimPanel& p) {
                p.Store().Set(QStringLiteral("manualKeys"), QStringLiteral("01-%1").arg(c.key, 2, 10, QLatin1Char('0')),
                    QStringLiteral("0000ffffffff"));
            });
    }
    ArmNoAnswer(ClsKeyInfoEn740::kTransferRetries);
    ModPublic::g_bModified = false;
    FrmMsgBox::Unload();
    Click(QStringLiteral("compareall"), kHandKeys);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = QString::number(c.key) + QStringLiteral(" - ");
        const bool failed = Logged(QStringLiteral("比较出错: 手动键 ") + number);
        const bool differs = Logged(QStringLiteral("比较不同: 手动键 ") + number);
        if (!c.line)
            EXPECT_FALSE(failed || differs) << Log();
        else
            EXPECT_TRUE(Logged(QString::fromUtf8(c.line))) << Log();
        EXPECT_FALSE(failed && differs) << Log();
    }
    EXPECT_FALSE(Logged(QStringLiteral("手动盘成功"))) << Log();
    // Keys 7 to 64 hold what was sent.
    EXPECT_FALSE(Logged(QStringLiteral("手动键 7 - "))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("手动键 64 - "))) << Log();
    // The compare changes nothing in the project.
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_EQ(key(4).DeviceNumber(), QStringLiteral("000000"));
    EXPECT_EQ(key(6).DeviceNumber(), QStringLiteral("303006"));
    EXPECT_FALSE(ModPublic::g_bOperating);
}

TEST_F(En740TransfersE2eTest, MultiKzPanelDownloadCompareUpload)
{
    FillController(*m_driver);
    ShowMultiKzPanel();
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kMultiKz);
    EXPECT_TRUE(Logged(QStringLiteral("下载 多线制成功"))) << FrmMsgBox::Text().toStdString();

    FrmMsgBox::Unload();
    Click(QStringLiteral("compareall"), kMultiKz);
    EXPECT_TRUE(Logged(QStringLiteral("comparing 多线制成功"))) << FrmMsgBox::Text().toStdString();

    MultiKzPanel& panel = **(*m_driver->loops().Item(1))->MultiKzs()->Item(1);
    for (auto& point : panel) {
        point->SetMultiKzNumber(QStringLiteral("000000"));
        point->SetDescription(QString());
    }
    FrmMsgBox::Unload();
    Click(QStringLiteral("compareall"), kMultiKz);
    EXPECT_TRUE(Logged(QStringLiteral("比较不同: 多线制 14"))) << FrmMsgBox::Text().toStdString();
    EXPECT_FALSE(Logged(QStringLiteral("多线制成功")));

    FrmMsgBox::Unload();
    Click(QStringLiteral("uploadall"), kMultiKz);
    EXPECT_TRUE(Logged(QStringLiteral("上传 多线制成功"))) << FrmMsgBox::Text().toStdString();
    for (int k = 1; k <= kPointsPerPanel; ++k) {
        const ClsMultiKz& p = **panel.Item(NumberKey(k));
        EXPECT_EQ(p.MultiKzNumber(), QStringLiteral("2020%1").arg(k, 2, 10, QLatin1Char('0'))) << k;
        EXPECT_EQ(p.Description().trimmed(), QStringLiteral("多线%1").arg(k)) << k;
        EXPECT_EQ(m_grid->TextMatrix(k, 5).value_or(QString()), p.MultiKzNumber()) << k;
    }
}

// The multi-line compare-all on a panel given the project's points, one key a case: a free point
// ("000000") and a key the panel answers as driving no device are the same; a free point against a
// device, and a device against such a key, differ; a key the panel does not answer is a failure. The
// unanswered key is the first, so that the requests before it need no counting.
TEST_F(En740TransfersE2eTest, MultiKzCompareAllTakesAnEmptyKeyForAFreePoint)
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
        { "device, not answered", 1, false, false, Panel::Silent, "比较出错: 多线制 1 - 多线1" },
        { "device, the same", 2, false, false, Panel::Sent, nullptr },
        { "free point sent free", 3, true, true, Panel::Sent, nullptr },
        { "free point, key emptied", 4, false, true, Panel::Emptied, nullptr },
        { "free point, device on the panel", 5, false, true, Panel::Sent, "比较不同: 多线制 5 - " },
        { "device, key emptied", 6, false, false, Panel::Emptied, "比较不同: 多线制 6 - 多线6" },
    };
    FillController(*m_driver);
    ShowMultiKzPanel();
    MultiKzPanel& panel = **(*m_driver->loops().Item(1))->MultiKzs()->Item(1);
    const auto point = [&panel](int k) -> ClsMultiKz& { return **panel.Item(NumberKey(k)); };
    const auto makeFree = [](ClsMultiKz& p) {
        p.SetMultiKzNumber(QStringLiteral("000000"));
        p.SetMultiKzType(0);
        p.SetDescription(QString());
    };
    for (const Case& c : cases)
        if (c.freeWhenSent)
            makeFree(point(c.key));
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kMultiKz);
    ASSERT_TRUE(Logged(QStringLiteral("下载 多线制成功"))) << Log();
    ASSERT_EQ(Count(QStringLiteral("multiKz")), kPointsPerPanel);

    for (const Case& c : cases) {
        if (c.freeWhenCompared)
            makeFree(point(c.key));
        // The panel keeps key k of panel 1 on loop 1 under "01-1k" (hexadecimal).
        if (c.panel == Panel::Emptied)
            m_line.WithPanel([&c](panelsim::SimPanel& p) {
                p.Store().Remove(QStringLiteral("multiKz"), QStringLiteral("01-%1").arg(0x10 + c.key, 2, 16));
            });
    }
    ASSERT_EQ(Count(QStringLiteral("multiKz")), kPointsPerPanel - 2);
    ArmNoAnswer(ClsMultiKz740Ch::kUploadRetries);
    ModPublic::g_bModified = false;
    FrmMsgBox::Unload();
    Click(QStringLiteral("compareall"), kMultiKz);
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
    EXPECT_FALSE(Logged(QStringLiteral("多线制 7 - "))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("多线制 14 - "))) << Log();
    // The compare changes nothing in the project.
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_EQ(point(6).MultiKzNumber(), QStringLiteral("202006"));
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// A panel given points that are all free but one compares equal to them: the compare-all ends with
// its closing line, and the upload takes the empty keys as agreeing with the free points.
TEST_F(En740TransfersE2eTest, MultiKzCompareAllOfFreePointsEndsWithItsClosingLine)
{
    FillController(*m_driver);
    ShowMultiKzPanel();
    MultiKzPanel& panel = **(*m_driver->loops().Item(1))->MultiKzs()->Item(1);
    for (int k = 2; k <= kPointsPerPanel; ++k) {
        ClsMultiKz& p = **panel.Item(NumberKey(k));
        p.SetMultiKzNumber(QStringLiteral("000000"));
        p.SetMultiKzType(0);
        p.SetDescription(QString());
    }
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kMultiKz);
    ASSERT_TRUE(Logged(QStringLiteral("下载 多线制成功"))) << Log();

    FrmMsgBox::Unload();
    Click(QStringLiteral("compareall"), kMultiKz);
    EXPECT_EQ(FrmMsgBox::Text().split(QStringLiteral("\r\n")).first(), QStringLiteral("comparing 多线制成功"))
        << Log();
    EXPECT_FALSE(Logged(QStringLiteral("比较"))) << Log();

    FrmMsgBox::Unload();
    Click(QStringLiteral("uploadall"), kMultiKz);
    // The upload takes the empty keys as agreeing with the free points too.
    EXPECT_FALSE(Logged(QStringLiteral("上传出错"))) << Log();
    EXPECT_EQ(FrmMsgBox::Text().split(QStringLiteral("\r\n")).first(), QStringLiteral("上传 多线制成功")) << Log();
}

TEST_F(En740TransfersE2eTest, EquationListDownloadCompareUploadAll)
{
    FillController(*m_driver);
    ShowEquationList();
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kEquationList);
    EXPECT_TRUE(Logged(QStringLiteral("下载 联动公式成功"))) << FrmMsgBox::Text().toStdString();

    FrmMsgBox::Unload();
    Click(QStringLiteral("compareall"), kEquationList);
    EXPECT_TRUE(Logged(QStringLiteral("comparing 联动公式成功"))) << FrmMsgBox::Text().toStdString();

    // The comparison really compares the texts.
    const QString original = (*m_driver->Equations().Item(NumberKey(2)))->Content();
    (*m_driver->Equations().Item(NumberKey(2)))->SetContent(Content(2, Real(9, 109, false)));
    FrmMsgBox::Unload();
    Click(QStringLiteral("compareall"), kEquationList);
    EXPECT_TRUE(Logged(QStringLiteral("比较不同: 联动公式 2"))) << FrmMsgBox::Text().toStdString();
    EXPECT_FALSE(Logged(QStringLiteral("联动公式成功")));

    // Upload all replaces the list with the panel's equations.
    FrmMsgBox::Unload();
    Click(QStringLiteral("uploadall"), kEquationList);
    EXPECT_TRUE(Logged(QStringLiteral("上传 联动公式成功"))) << FrmMsgBox::Text().toStdString();
    ASSERT_EQ(m_driver->NormalEquations().Count(), 2);
    EXPECT_EQ(m_driver->Equations().Item(1), m_driver->NormalEquations().Item(1));
    EXPECT_EQ((*m_driver->NormalEquations().Item(NumberKey(2)))->GetRealContent(), Real(2, 102, false));
    EXPECT_EQ(m_grid->Rows(), 4); // two equations and the empty row
    Q_UNUSED(original);
}

// Upload all takes each slot as it is read: a slot that cannot be read ends the walk, and the list on
// show holds the equations read before it, in place of the list it had.
TEST_F(En740TransfersE2eTest, EquationUploadAllKeepsTheSlotsReadBeforeAFailure)
{
    FillController(*m_driver);
    ShowEquationList();
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kEquationList);
    ASSERT_TRUE(Logged(QStringLiteral("下载 联动公式成功")));

    // The project's equation 2 differs from the panel's; the panel claims three equations but holds
    // two: slot 3 cannot be read.
    (*m_driver->NormalEquations().Item(NumberKey(2)))->SetContent(Content(2, Real(9, 109, false)));
    SetSystemTotal("totalEquNormal", 3);
    const std::shared_ptr<EquationList> before = m_driver->NormalEquationsRef();
    ModPublic::g_bModified = false;
    FrmMsgBox::Unload();
    Click(QStringLiteral("uploadall"), kEquationList);
    EXPECT_TRUE(Logged(QStringLiteral("上传出错: 联动公式 3"))) << FrmMsgBox::Text().toStdString();
    EXPECT_FALSE(Logged(QStringLiteral("联动公式成功")));
    EXPECT_NE(m_driver->NormalEquationsRef(), before);
    EXPECT_EQ(m_driver->EquationsRef(), m_driver->NormalEquationsRef());
    ASSERT_EQ(m_driver->NormalEquations().Count(), 2);
    for (int n = 1; n <= 2; ++n)
        EXPECT_EQ((*m_driver->NormalEquations().Item(NumberKey(n)))->GetRealContent(), Real(n, 100 + n, false))
            << n;
    EXPECT_EQ(m_grid->Rows(), 4);
    EXPECT_EQ(m_grid->TextMatrix(2, 0).value_or(QString()), QStringLiteral("2"));
    EXPECT_TRUE(ModPublic::g_bModified);
    // The gas list is another list: untouched.
    EXPECT_EQ(m_driver->GasEquations().Count(), 1);
}

// Upload all that ends before the panel's last slot keeps the project's equations of the slots it did
// not read behind the ones it read, and the next "save" stores them all: a slot the panel cannot read
// (with the failure line, the walk going on or ended at once by the family's failure rule) and a
// cancel.
TEST_F(En740TransfersE2eTest, EquationUploadAllEndedEarlyLosesNoEquationOfTheProject)
{
    static const FamilyCommandRules endsAtOnce = [] {
        FamilyCommandRules r;
        r.uploadFailureEndsCommand = [](const ClsControlInfo&) { return true; };
        return r;
    }();
    enum class End { FailureLine, FailureRule, Cancel };
    for (const End end : { End::FailureLine, End::FailureRule, End::Cancel }) {
        SCOPED_TRACE(static_cast<int>(end));
        if (end == End::FailureRule)
            UseRules(endsAtOnce);
        // The panel holds equations 1 and 2 and claims four.
        FillController(*m_driver);
        ShowEquationList();
        m_prompter->answerMsgBox(kYes, prompter::vbYes);
        Click(QStringLiteral("downloadall"), kEquationList);
        ASSERT_TRUE(Logged(QStringLiteral("下载 联动公式成功"))) << Log();
        SetSystemTotal("totalEquNormal", 4);
        // The project holds four other equations, each with its description.
        auto project = std::make_shared<EquationList>();
        for (int n = 1; n <= 4; ++n) {
            AddEquation(*project, n, Real(n, 200 + n, false));
            (*project->Item(NumberKey(n)))->SetDescription(QStringLiteral("d%1").arg(n));
        }
        m_driver->SetNormalEquations(project);
        m_driver->SetEquations(project);
        ShowEquationList();
        FrmMsgBox::Unload();
        {
            std::optional<CancelAfter> cancel;
            if (end == End::Cancel)
                cancel.emplace(2);
            Click(QStringLiteral("uploadall"), kEquationList);
        }
        EXPECT_EQ(Logged(QStringLiteral("上传出错: 联动公式 3")), end != End::Cancel) << Log();
        EXPECT_EQ(Logged(QStringLiteral("这个操作将被取消")), end == End::Cancel) << Log();
        ModPublic::g_bCancel = false;
        ModPublic::g_bOperating = false;
        // Slot 1 was read; the project's equations from the first slot not read on follow it.
        ASSERT_NE(m_driver->NormalEquationsRef(), project);
        ASSERT_EQ(m_driver->NormalEquations().Count(), 4);
        EXPECT_EQ((*m_driver->NormalEquations().Item(NumberKey(1)))->GetRealContent(), Real(1, 101, false));
        for (int n = 3; n <= 4; ++n)
            EXPECT_EQ((*m_driver->NormalEquations().Item(NumberKey(n)))->GetRealContent(), Real(n, 200 + n, false))
                << n;
        EXPECT_EQ(m_grid->Rows(), 6);
        EXPECT_EQ(m_grid->TextMatrix(4, 0).value_or(QString()), QStringLiteral("4"));

        FrmMsgBox::Unload();
        Click(QStringLiteral("save"), kEquationList);
        ClsDatabase& db = ModPublic::g_objDatabase();
        Recordset rs;
        ASSERT_EQ(db.OpenRecordSet(QStringLiteral("select * from equationinfo where ControllerID = ? and "
                                                  "EquationType = 0 order by EquationID"),
                      rs, { m_driver->ControllerID() }),
            4)
            << Log();
        for (int n = 1; n <= 4; ++n, rs.MoveNext()) {
            ASSERT_FALSE(rs.IsEOF());
            EXPECT_EQ(rs.Value(QStringLiteral("EquationID")).toInt(), n);
            if (n >= 3) {
                auto stored = std::make_shared<ClsEquationInfoEn740>();
                stored->SetContent(rs.Value(QStringLiteral("Content")).toString()
                    + rs.Value(QStringLiteral("contentadd")).toString());
                EXPECT_EQ(stored->GetRealContent(), Real(n, 200 + n, false)) << n;
                EXPECT_EQ(rs.Value(QStringLiteral("Description")).toString(), QStringLiteral("d%1").arg(n));
            }
        }
        db.CloseRecordSet(rs);
    }
}

TEST_F(En740TransfersE2eTest, WholeControllerDownloadThenUploadIntoEmptyController)
{
    FillController(*m_driver, true);
    const std::shared_ptr<ClsControlInfoEn740> source = m_driver;
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("download"), kController);
    ASSERT_TRUE(Logged(QStringLiteral("下载 控制器成功"))) << FrmMsgBox::Text().toStdString();

    // The panel reports the loops it has (one): that loop is created and read.
    m_driver = NewDriver(2);
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_TRUE(Logged(QStringLiteral("上传 控制器完成"))) << FrmMsgBox::Text().toStdString();
    EXPECT_TRUE(ModPublic::g_bModified);

    ASSERT_NO_FATAL_FAILURE(ExpectUploadedAsDownloaded(*source));
}

TEST_F(En740TransfersE2eTest, WholeDownloadCancelledMidway)
{
    FillController(*m_driver);
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    const CancelAfter cancel(3);
    Click(QStringLiteral("download"), kController);
    EXPECT_TRUE(Logged(QStringLiteral("这个操作将被取消"))) << FrmMsgBox::Text().toStdString();
    EXPECT_FALSE(Logged(QStringLiteral("控制器成功")));
    EXPECT_LT(Count(QStringLiteral("devices")), kDevices);
    EXPECT_EQ(Count(QStringLiteral("formulas0")) + Count(QStringLiteral("formulas1"))
            + Count(QStringLiteral("formulas2")),
        0);
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_FALSE(ModPublic::g_bCancel);
}

TEST_F(En740TransfersE2eTest, PanelStopsAnsweringDuringWholeDownload)
{
    FillController(*m_driver);
    // Every try of the first device goes unanswered; the rest of the controller still goes.
    ArmNoAnswer(ClsDevInfoEn740::kTransferRetries);
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("download"), kController);
    EXPECT_TRUE(Logged(QStringLiteral("下载出错: 提示 101001-烟感1"))) << FrmMsgBox::Text().toStdString();
    EXPECT_FALSE(Logged(QStringLiteral("控制器成功")));
    // The download ends with its closing line, which counts the item that failed.
    EXPECT_EQ(Lines().first(), QStringLiteral("下载 控制器完成，1 项出错")) << Log();
    // The rest of the controller went all the same: the other devices and every equation.
    EXPECT_EQ(Count(QStringLiteral("devices")), kDevices);
    EXPECT_EQ(Count(QStringLiteral("formulas0")) + Count(QStringLiteral("formulas1"))
            + Count(QStringLiteral("formulas2")),
        3);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// A family's own whole-download rules on the same controller: no question, a failed device leaves the
// rest of its loop, the device line worded with "设备", one equation list, no closing line.
TEST_F(En740TransfersE2eTest, WholeDownloadFollowsTheFamilysRules)
{
    static const FamilyCommandRules rules = [] {
        FamilyCommandRules r;
        r.equations.normalAndGasLists = false;
        WholeDownloadRules& w = r.wholeDownload;
        w.askDownload = false;
        w.devices = WholeDownloadRules::AfterFailure::Group;
        w.deviceStatus = false;
        w.deviceFailureLine = [](const ClsDevInfo& d) {
            return QStringLiteral("下载出错: 设备 ") + d.DeviceNumber() + QStringLiteral("-")
                + d.Description();
        };
        w.successLine = std::nullopt;
        return r;
    }();
    UseRules(rules);
    FillController(*m_driver);
    m_driver->SetEquations(m_driver->NormalEquationsRef());

    ArmNoAnswer(ClsDevInfoEn740::kTransferRetries);
    Click(QStringLiteral("download"), kController);
    EXPECT_TRUE(Logged(QStringLiteral("下载出错: 设备 101001-烟感1"))) << FrmMsgBox::Text().toStdString();
    EXPECT_FALSE(Logged(QStringLiteral("提示 101001")));
    EXPECT_FALSE(Logged(QStringLiteral("控制器成功")));
    // The rest of loop 1 was left (the panel keeps the unanswered first device only); the one list (the
    // two normal equations) and the panels still went.
    EXPECT_EQ(Count(QStringLiteral("devices")), 1);
    EXPECT_EQ(Count(QStringLiteral("formulas0")) + Count(QStringLiteral("formulas1"))
            + Count(QStringLiteral("formulas2")),
        2);
    EXPECT_GT(Count(QStringLiteral("manualKeys")), 0);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

TEST_F(En740TransfersE2eTest, HandKeyUploadCancelledMidwayKeepsTheRest)
{
    FillController(*m_driver);
    ShowHandKeyPanel();
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("downloadall"), kHandKeys);
    ASSERT_TRUE(Logged(QStringLiteral("下载 手动盘成功")));
    for (auto& key : m_driver->handkeys())
        key->SetDeviceNumber(QStringLiteral("000000"));
    FrmMsgBox::Unload();
    const CancelAfter cancel(4);
    Click(QStringLiteral("uploadall"), kHandKeys);
    EXPECT_TRUE(Logged(QStringLiteral("这个操作将被取消")));
    EXPECT_FALSE(Logged(QStringLiteral("手动盘成功")));
    // The last key was never read.
    EXPECT_EQ(
        (*m_driver->handkeys().Item(NumberKey(kKeysPerPanel)))->DeviceNumber(), QStringLiteral("000000"));
}

TEST_F(En740TransfersE2eTest, WholeUploadWithoutTotalsReadsTheKnownItemsAgain)
{
    FillController(*m_driver);
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("download"), kController);
    ASSERT_TRUE(Logged(QStringLiteral("下载 控制器成功"))) << FrmMsgBox::Text().toStdString();

    // The project forgets what the panel holds; the panel does not report its totals (every attempt of
    // the totals request goes unanswered), so the items the project knows are read again in place.
    ClsLoopInfo& loop = **m_driver->loops().Item(1);
    for (auto& d : loop.Devices())
        d->SetDescription(QString());
    (*m_driver->NormalEquations().Item(1))->SetContent(Content(1, Real(9, 109, false)));
    (*(*loop.handkeys().Item(1))->Item(NumberKey(7)))->SetDeviceNumber(QStringLiteral("000000"));
    ArmNoAnswer(4);
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    ClearFaults();
    EXPECT_TRUE(Logged(QStringLiteral("上传 控制器完成"))) << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(m_driver->loops().Count(), 1); // nothing created
    EXPECT_EQ((*loop.Devices().Item(NumberKey(3)))->Description().trimmed(), QStringLiteral("烟感3"));
    EXPECT_EQ((*m_driver->NormalEquations().Item(1))->GetRealContent(), Real(1, 101, false));
    EXPECT_EQ((*(*loop.handkeys().Item(1))->Item(NumberKey(7)))->DeviceNumber(), QStringLiteral("303007"));
    EXPECT_EQ(loop.MultiKzs()->Count(), 1);
}

// A family whose failed read ends the upload without totals at once: no line, nothing read after it,
// no closing line.
TEST_F(En740TransfersE2eTest, WholeUploadWithoutTotalsEndsOnTheFamilysFailureRule)
{
    static const FamilyCommandRules rules = [] {
        FamilyCommandRules r;
        r.uploadFailureEndsCommand = [](const ClsControlInfo&) { return true; };
        return r;
    }();
    UseRules(rules);
    FillController(*m_driver);
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("download"), kController);
    ASSERT_TRUE(Logged(QStringLiteral("下载 控制器成功"))) << FrmMsgBox::Text().toStdString();

    ClsLoopInfo& loop = **m_driver->loops().Item(1);
    for (auto& d : loop.Devices())
        d->SetDescription(QString());
    // No totals, and every try of the first device goes unanswered.
    ArmNoAnswer(4 + ClsDevInfoEn740::kTransferRetries);
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    ClearFaults();
    // The walk ends at the failed device, after its failure line; nothing was read, and the closing line
    // says so.
    EXPECT_TRUE(Logged(QStringLiteral("上传出错: 设备 "))) << FrmMsgBox::Text().toStdString();
    EXPECT_TRUE(Logged(QStringLiteral("上传出错: 没有从控制器读到任何定义"))) << FrmMsgBox::Text().toStdString();
    EXPECT_FALSE(Logged(QStringLiteral("控制器完成")));
    EXPECT_FALSE(Logged(QStringLiteral("控制器成功")));
    EXPECT_TRUE((*loop.Devices().Item(NumberKey(3)))->Description().isEmpty());
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// An upload that reads nothing from the panel says so and claims no success: a panel that reports no
// loop and no equation, and a panel that does not report its totals while the project holds nothing.
TEST_F(En740TransfersE2eTest, WholeUploadThatReadsNothingSaysSo)
{
    const struct {
        const char* name;
        int totalsUnanswered; // tries of the totals request that go unanswered
    } cases[] = {
        { "an empty panel", 0 },
        { "no totals, an empty project", 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.totalsUnanswered > 0)
            ArmNoAnswer(c.totalsUnanswered);
        FrmMsgBox::Unload();
        Click(QStringLiteral("upload"), kController);
        ClearFaults();
        EXPECT_TRUE(Logged(QStringLiteral("上传出错: 没有从控制器读到任何定义"))) << Log();
        EXPECT_FALSE(Logged(QStringLiteral("控制器完成"))) << Log();
        EXPECT_EQ(m_driver->loops().Count(), 0);
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
}

// The panel's loop total is the number of loops it has: a panel holding loops 1 and 2 gives a project
// that knows loop 1 only its loop 2, read with the rest.
TEST_F(En740TransfersE2eTest, WholeUploadReadsEveryLoopThePanelHas)
{
    FillController(*m_driver);
    auto loop2 = m_driver->Records().newLoop();
    loop2->SetLoopNumber(2);
    loop2->SetControllerID(m_driver->ControllerID());
    m_driver->loops().Add(loop2, NumberKey(2));
    auto device = m_driver->Records().newDevice();
    device->SetControllerID(m_driver->ControllerID());
    device->SetLoopNumber(2);
    device->Setonecode(7);
    device->SetDeviceNumber(QStringLiteral("102007"));
    device->SetDeviceType(2);
    device->SetDescription(QStringLiteral("二楼烟感"));
    device->SetRegisteredFlag(true);
    loop2->Devices().Add(device, NumberKey(7));
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("download"), kController);
    ASSERT_TRUE(Logged(QStringLiteral("下载 控制器成功"))) << Log();

    // The loop the project lacks is created at its number's place, the last or the first.
    for (const int missing : { 2, 1 }) {
        SCOPED_TRACE(missing);
        m_driver->loops().Remove(NumberKey(missing));
        FrmMsgBox::Unload();
        Click(QStringLiteral("upload"), kController);
        ASSERT_EQ(m_driver->loops().Count(), 2) << Log();
        EXPECT_EQ((*m_driver->loops().Item(1))->LoopNumber(), 1);
        EXPECT_EQ((*m_driver->loops().Item(2))->LoopNumber(), 2);
        const ClsDevInfo& read = **(*m_driver->loops().Item(NumberKey(2)))->Devices().Item(NumberKey(7));
        EXPECT_EQ(read.DeviceNumber(), QStringLiteral("102007"));
        EXPECT_EQ(read.Description().trimmed(), QStringLiteral("二楼烟感"));
        EXPECT_TRUE(read.RegisteredFlag());
    }
}

// A whole upload into a controller of the older standard (type 50), whose loops keep no multi-line and no
// broadcast or telephone panels: a panel holding none claims the upload done; one holding them on loop 1
// (the cases run in order, the second download adding them to the panel) has them left unread, each kind
// said once, and no success is claimed. Nothing of them joins the loop.
TEST_F(En740TransfersE2eTest, OlderStandardWholeUploadSaysWhichPanelsItLeftUnread)
{
    struct Case {
        const char* name;
        bool panels; // the panel holds multi-line panel 1 and broadcast panel 1 of loop 1
        QStringList lines; // the lines the upload writes, as the window shows them (the last first)
    };
    const Case cases[] = {
        { "the panel holds no such panel", false, { QStringLiteral("上传 控制器完成") } },
        { "the panel holds both kinds", true,
            { QStringLiteral("上传 控制器完成，消防广播/电话盘和多线制盘未上传"),
                QStringLiteral("回路 1 的多线制盘未上传: 此类型的控制器不保存多线制盘"),
                QStringLiteral("回路 1 的消防广播/电话盘未上传: 此类型的控制器不保存消防广播/电话盘") } },
    };
    const std::shared_ptr<ClsControlInfoEn740> source = m_driver;
    FillController(*source);
    ClsLoopInfo& loop = **source->loops().Item(1);
    const std::shared_ptr<MultiKzPanel> multiKz = *loop.MultiKzs()->Item(1);
    loop.MultiKzs()->Remove(1);
    int controllerId = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.panels) {
            loop.BroadCasts().Add(PanelLoopItems::BroadCastKeys(*source, 1, ClsBroadCast::kBroadcastType, "4040"));
            loop.MultiKzs()->Add(multiKz);
        }
        m_driver = source;
        ModPublic::g_curController = source;
        m_prompter->answerMsgBox(kYes, prompter::vbYes);
        Click(QStringLiteral("download"), kController);
        ASSERT_TRUE(Logged(QStringLiteral("下载 控制器成功"))) << Log();

        m_driver = AddDriver(std::make_shared<ClsControlInfoEn740>(), ++controllerId, ClsControlInfo::kType740);
        FrmMsgBox::Unload();
        Click(QStringLiteral("upload"), kController);
        EXPECT_EQ(FrmMsgBox::Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), c.lines) << Log();
        EXPECT_FALSE(ModPublic::g_bOperating);
        ClsLoopInfo& read = **m_driver->loops().Item(NumberKey(1));
        EXPECT_EQ((*read.Devices().Item(NumberKey(1)))->DeviceNumber(), QStringLiteral("101001"));
        EXPECT_EQ(read.BroadCasts().Count(), 0);
        EXPECT_TRUE(!read.MultiKzs() || read.MultiKzs()->Count() == 0);
        FrmMsgBox::Unload();
    }
}

// An upload whose items failed ends with its closing line, which says how many failed: the panel
// stops answering before the equations, fewer items than it may leave unanswered before the upload
// gives up.
TEST_F(En740TransfersE2eTest, WholeUploadClosingLineCountsTheFailedItems)
{
    ASSERT_NO_FATAL_FAILURE(FillAndDownload());
    // The totals, the devices, the broadcast panel's reads (its first three keys empty, two tries
    // each), the points of multi-line panel 1, which the project holds, and multi-line panel 2's
    // empty first point (two tries) are answered.
    constexpr int kPanelReplies = 3 * 2 + kPointsPerPanel + 2;
    HangUpAfter(1 + kDevices + kPanelReplies);
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_TRUE(Logged(QStringLiteral("上传出错: 一般联动公式 2"))) << Log();
    EXPECT_TRUE(Logged(QStringLiteral("上传出错: 气体联动公式 1"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("上传出错: 设备"))) << Log();
    EXPECT_EQ(Lines().first(), QStringLiteral("上传 控制器完成，3 项出错")) << Log();
    EXPECT_EQ(LinesStarting(QStringLiteral("上传 控制器完成")), 1) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// A panel that stops answering in the middle of a whole upload: after ten items left unanswered in a
// row the eleventh ends the upload, the link is closed and the last line says where it stopped and how
// many items were read; what was read before stays in the project.
TEST_F(En740TransfersE2eTest, WholeUploadGivesUpOnAPanelThatStopsAnswering)
{
    ASSERT_NO_FATAL_FAILURE(FillAndDownload());

    // Into an empty controller: the panel's totals and devices 1-3 are answered, then nothing more.
    m_driver = NewDriver(2);
    HangUpAfter(1 + 3);
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_EQ(Lines().first(),
        QStringLiteral("上传出错: 控制器停止应答，上传在 设备 301014 处停止，已上传 3 项"))
        << Log();
    EXPECT_EQ(LinesStarting(QStringLiteral("上传出错: 设备 ")), 11) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("上传出错: 设备 301015"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("控制器完成"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_EQ(CommandDisplay::ProgressValue(), 0);
    ASSERT_EQ(m_driver->loops().Count(), 1);
    ClsLoopInfo& loop = **m_driver->loops().Item(NumberKey(1));
    EXPECT_EQ((*loop.Devices().Item(NumberKey(3)))->Description().trimmed(), QStringLiteral("烟感3"));
    EXPECT_FALSE((*loop.Devices().Item(NumberKey(4)))->RegisteredFlag());
    EXPECT_EQ(m_driver->NormalEquations().Count(), 0);
}

// The same for a whole download: ten items unanswered in a row, and the eleventh ends it.
TEST_F(En740TransfersE2eTest, WholeDownloadGivesUpOnAPanelThatStopsAnswering)
{
    FillController(*m_driver);
    HangUpAfter(2);
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("download"), kController);
    // Devices 3-6 fail; the first equation of each list fails and the rest of its list is not sent (named);
    // then hand keys 1-5 fail: the fifth key, the tenth unanswered try, ends the download.
    EXPECT_TRUE(Lines().first().startsWith(QStringLiteral("下载出错: 控制器停止应答，下载在 手动键 5-")))
        << Log();
    EXPECT_TRUE(Lines().first().endsWith(QStringLiteral(" 处停止，已下载 2 项"))) << Log();
    EXPECT_EQ(LinesStarting(QStringLiteral("下载出错: ")), 13) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("手动键 6-"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("控制器完成"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("控制器成功"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    ClearFaults();
    EXPECT_EQ(Count(QStringLiteral("devices")), 2);
}

// How many unanswered items in a row end the upload is the family's number: with two, the third.
TEST_F(En740TransfersE2eTest, WholeUploadStopsAfterTheFamilysNumberOfUnansweredItems)
{
    UseUploadTolerance(2);
    ASSERT_NO_FATAL_FAILURE(FillAndDownload());

    for (auto& d : (*m_driver->loops().Item(1))->Devices())
        d->SetDescription(QString());
    HangUpAfter(1 + 1);
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_EQ(Lines().first(),
        QStringLiteral("上传出错: 控制器停止应答，上传在 设备 101004 处停止，已上传 1 项"))
        << Log();
    EXPECT_EQ(LinesStarting(QStringLiteral("上传出错: 设备 ")), 3) << Log();
}

// A broadcast or multi-line panel the upload makes of which no key or point could be read is not kept:
// a failed read makes nothing. The panel answers every read after the devices with a reply whose sum is
// wrong (an answer, so the upload does not give up on the panel, but nothing can be taken): each key or
// point has its line and counts in the closing line, the panel is removed again, and the panel number
// after it is not tried. The panels the project held before the upload stay, though none of their keys
// could be read either: each such key has its line and counts too.
TEST_F(En740TransfersE2eTest, WholeUploadDropsACreatedPanelOfWhichNothingWasRead)
{
    struct Case {
        const char* name;
        bool multiKz; // the project lacks multi-line panel 1 (otherwise its two broadcast panels)
        const char* failures; // the start of the lines of its keys or points
        int keys;
        QStringList nextPanels; // the place words of the panel numbers after it
        const char* heldPlace; // words of the lines of the keys of the panels the project holds
        int heldKeys;
    };
    const Case cases[] = {
        { "multi-line panel 1", true, "上传出错: 多线制 ", kPointsPerPanel, { "多线制盘 2" }, "上传出错: 消防",
            2 * kBroadCastKeys },
        { "broadcast panel 1", false, "上传出错: 消防广播 ", kBroadCastKeys,
            { "消防广播盘 2", "消防电话盘 2" }, " 中多线制盘 1", kPointsPerPanel },
    };
    // Requests the upload makes before the panels: the totals and the devices.
    constexpr int kBefore = 1 + kDevices;
    ASSERT_NO_FATAL_FAILURE(FillAndDownload(true));
    ClsLoopInfo& loop = **m_driver->loops().Item(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<MultiKzPanel> points = *loop.MultiKzs()->Item(1);
        const std::shared_ptr<BroadCastPanel> broadcasts = *loop.BroadCasts().Item(1);
        const std::shared_ptr<BroadCastPanel> phones = *loop.BroadCasts().Item(2);
        if (c.multiKz)
            loop.MultiKzs()->Remove(1);
        else
            loop.BroadCasts().Clear();
        const int broadcastPanels = loop.BroadCasts().Count();
        const int multiKzPanels = loop.MultiKzs()->Count();
        m_line.WithPanel([](panelsim::SimPanel& panel) {
            panel.Faults().Arm(panelsim::Fault::BadChecksum, 0, kBefore);
        });
        FrmMsgBox::Unload();
        Click(QStringLiteral("upload"), kController);
        ClearFaults();
        EXPECT_FALSE(ModPublic::g_bOperating);
        EXPECT_EQ(LinesStarting(QString::fromUtf8(c.failures)), c.keys) << Log();
        EXPECT_EQ(Lines().filter(QString::fromUtf8(c.heldPlace)).size(), c.heldKeys) << Log();
        EXPECT_FALSE(Logged(QStringLiteral("停止应答"))) << Log();
        // Panel 2 is not tried.
        for (const QString& next : c.nextPanels)
            EXPECT_FALSE(Logged(next)) << Log();
        EXPECT_EQ(Lines().first(),
            QStringLiteral("上传 控制器完成，%1 项出错").arg(LinesStarting(QStringLiteral("上传出错: "))))
            << Log();
        EXPECT_EQ(loop.BroadCasts().Count(), broadcastPanels) << Log();
        EXPECT_EQ(loop.MultiKzs()->Count(), multiKzPanels) << Log();
        // The panels are put back for the next case.
        if (c.multiKz) {
            loop.MultiKzs()->Add(points);
        } else {
            loop.BroadCasts().Add(broadcasts);
            loop.BroadCasts().Add(phones);
        }
    }
}

// The panels the project holds are read again in place by the whole upload with the panel's totals: a
// key or point the project changed since the download takes the panel's value back, no panel is added
// or dropped, and the upload ends with its plain closing line.
TEST_F(En740TransfersE2eTest, WholeUploadReadsThePanelsTheProjectHolds)
{
    const QString changed = QStringLiteral("999999");
    ASSERT_NO_FATAL_FAILURE(FillAndDownload(true));
    ClsLoopInfo& loop = **m_driver->loops().Item(1);
    ClsMultiKz& point = **(*loop.MultiKzs()->Item(1))->Item(NumberKey(3));
    ClsBroadCast& broadcast = **(*loop.BroadCasts().Item(1))->Item(NumberKey(45));
    ClsBroadCast& phone = **(*loop.BroadCasts().Item(2))->Item(NumberKey(kBroadCastKeys));
    point.SetMultiKzNumber(changed);
    broadcast.SetBroadCastNumber(changed);
    phone.SetBroadCastNumber(changed);
    ModPublic::g_bModified = false;

    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_EQ(Lines(), QStringList { QStringLiteral("上传 控制器完成") }) << Log();
    EXPECT_EQ(point.MultiKzNumber(), PanelLoopItems::Numbered("2020", 3));
    EXPECT_EQ(broadcast.BroadCastNumber(), PanelLoopItems::Numbered("4040", 45));
    EXPECT_EQ(phone.BroadCastNumber(), PanelLoopItems::Numbered("5050", kBroadCastKeys));
    // What was read is the project's change, to be saved.
    EXPECT_EQ(point.ModifyFlag(), RecordState::kModified);
    EXPECT_EQ(phone.ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_EQ(loop.MultiKzs()->Count(), 1);
    EXPECT_EQ(loop.BroadCasts().Count(), 2);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// A broadcast, telephone or multi-line panel the project lacks is made from what the panel holds. A key
// or point whose read gets no answer says nothing of the panel: the panel is kept with what was read,
// each key or point not read has its line and counts in the closing line, and the next panel number
// is tried.
TEST_F(En740TransfersE2eTest, WholeUploadNamesEachKeyOfACreatedPanelItCouldNotRead)
{
    // Requests the upload makes before the panels: the totals and the devices.
    constexpr int kBefore = 1 + kDevices;
    constexpr int kKeyTries = 2;
    struct Case {
        const char* name;
        bool multiKz; // the project lacks multi-line panel 1 (otherwise its two broadcast panels)
        int unansweredAfter; // requests answered before the unanswered ones
        int unanswered; // requests left unanswered
        QStringList lines; // the failure lines, oldest first
    };
    const auto panel1 = [](int k) { return QStringLiteral("上传出错: 消防广播 %1 在回路 1 中消防广播盘 1").arg(k); };
    const auto panel2 = [](int k) { return QStringLiteral("上传出错: 消防电话 %1 在回路 1 中消防电话盘 2").arg(k); };
    const auto point = [](int k) { return QStringLiteral("上传出错: 多线制 %1 在回路 1 中多线制盘 1").arg(k); };
    const Case cases[] = {
        { "broadcast keys 1-3", false, kBefore, 3 * kKeyTries, { panel1(1), panel1(2), panel1(3) } },
        { "telephone key 5 of panel 2", false, kBefore + kBroadCastKeys + 4, kKeyTries, { panel2(5) } },
        // The keys of the two broadcast panels the project holds are read before the multi-line panel.
        { "multi-line point 5", true, kBefore + 2 * kBroadCastKeys + 4, ClsMultiKz740Ch::kUploadRetries,
            { point(5) } },
    };
    ASSERT_NO_FATAL_FAILURE(FillAndDownload(true));
    ClsLoopInfo& loop = **m_driver->loops().Item(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.multiKz)
            loop.MultiKzs()->Remove(1);
        else
            loop.BroadCasts().Clear();
        ArmNoAnswerAfter(c.unansweredAfter, c.unanswered);
        FrmMsgBox::Unload();
        Click(QStringLiteral("upload"), kController);
        ClearFaults();
        EXPECT_FALSE(ModPublic::g_bOperating);
        QStringList failures = Lines().filter(QStringLiteral("上传出错: "));
        std::reverse(failures.begin(), failures.end());
        EXPECT_EQ(failures, c.lines) << Log();
        EXPECT_EQ(Lines().first(), QStringLiteral("上传 控制器完成，%1 项出错").arg(c.lines.size())) << Log();
        // Every panel is back, with what was read; a key or point not read holds no device.
        ASSERT_EQ(loop.BroadCasts().Count(), 2) << Log();
        ASSERT_EQ(loop.MultiKzs()->Count(), 1) << Log();
        const BroadCastPanel& broadcasts = **loop.BroadCasts().Item(1);
        const BroadCastPanel& phones = **loop.BroadCasts().Item(2);
        const MultiKzPanel& points = **loop.MultiKzs()->Item(1);
        for (int k = 1; k <= kBroadCastKeys && !c.multiKz; ++k) {
            const ClsBroadCast& b = **broadcasts.Item(NumberKey(k));
            const ClsBroadCast& t = **phones.Item(NumberKey(k));
            const bool bRead = !c.lines.contains(panel1(k));
            const bool tRead = !c.lines.contains(panel2(k));
            EXPECT_EQ(b.BroadCastNumber(), bRead ? PanelLoopItems::Numbered("4040", k) : QStringLiteral("000000")) << k;
            EXPECT_EQ(b.BroadCastType(), ClsBroadCast::kBroadcastType) << k;
            EXPECT_EQ(t.BroadCastNumber(), tRead ? PanelLoopItems::Numbered("5050", k) : QStringLiteral("000000")) << k;
            EXPECT_EQ(t.BroadCastType(), ClsBroadCast::kTelephoneType) << k;
        }
        for (int k = 1; k <= kPointsPerPanel; ++k) {
            const ClsMultiKz& p = **points.Item(NumberKey(k));
            const bool read = !c.lines.contains(point(k));
            EXPECT_EQ(p.MultiKzNumber(), read ? PanelLoopItems::Numbered("2020", k) : QStringLiteral("000000")) << k;
        }
    }
}

// A panel that goes silent in the middle of a broadcast panel the upload makes: each key left
// unanswered has its line, and the eleventh in a row ends the upload with the line that says so. The
// panel is kept with the keys read before.
TEST_F(En740TransfersE2eTest, WholeUploadGivesUpOnAPanelThatStopsAnsweringInABroadCastPanel)
{
    ASSERT_NO_FATAL_FAILURE(FillAndDownload(true));
    ClsLoopInfo& loop = **m_driver->loops().Item(1);
    loop.BroadCasts().Clear();

    // The totals, the devices and broadcast keys 1-5 are answered, then nothing more.
    HangUpAfter(1 + kDevices + 5);
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_EQ(Lines().first(),
        QStringLiteral("上传出错: 控制器停止应答，上传在 消防广播 16 在回路 1 中消防广播盘 1 处停止，已上传 11 项"))
        << Log();
    EXPECT_EQ(LinesStarting(QStringLiteral("上传出错: 消防广播 ")), 11) << Log();
    EXPECT_TRUE(Logged(QStringLiteral("上传出错: 消防广播 6 在回路 1 中消防广播盘 1"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("消防广播 17 "))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("多线制"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("控制器完成"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    // Panel 2 is not tried.
    ASSERT_EQ(loop.BroadCasts().Count(), 1);
    const BroadCastPanel& keys = **loop.BroadCasts().Item(1);
    EXPECT_EQ((*keys.Item(NumberKey(5)))->BroadCastNumber(), QStringLiteral("404005"));
    EXPECT_EQ((*keys.Item(NumberKey(6)))->BroadCastNumber(), QStringLiteral("000000"));
}

// The controller tree as the records see it: a loop's node and the children the upload adds under it.
class LoopNodeViews : public RecordViews
{
public:
    struct Node : RecordTreeNode {
        QString Key() const override { return {}; }
        std::shared_ptr<ClsNodeType> Tag() const override { return tag; }
        void SetTag(std::shared_ptr<ClsNodeType> t) override { tag = std::move(t); }
        void Select() override {}
        void SetSorted(bool) override {}
        std::shared_ptr<ClsNodeType> tag;
        QStringList children;
    };
    LoopNodeViews() { RecordViews::Install(this); }
    ~LoopNodeViews() override { RecordViews::Install(nullptr); }
    LoopNodeViews(const LoopNodeViews&) = delete;
    LoopNodeViews& operator=(const LoopNodeViews&) = delete;
    std::shared_ptr<RecordTreeNode> ControllerTreeSelectedItem() override { return nullptr; }
    std::shared_ptr<RecordTreeNode> ControllerTreeNode(const QString&) override { return nullptr; }
    std::shared_ptr<RecordTreeNode> ControllerTreeAddChild(
        const std::shared_ptr<RecordTreeNode>& parent, const QString& text, int, int) override
    {
        if (parent != loop)
            return nullptr;
        loop->children << text;
        return std::make_shared<Node>();
    }
    std::shared_ptr<RecordTreeNode> ZoneTreeSelectedItem() override { return nullptr; }
    std::shared_ptr<RecordTreeNode> ZoneTreeAddChild(const QString&, const QString&, const QString&, int, int) override
    {
        return nullptr;
    }
    void AddLoopPanel(const std::shared_ptr<RecordTreeNode>&, std::int16_t) override {}
    void UpdataCmb() override {}
    void MarkGridRow(ui::FlexGrid&, int, bool) override {}

    std::shared_ptr<Node> loop = std::make_shared<Node>();
};

// A panel that stops answering in the middle of a multi-line panel the upload makes: the points read
// before stay, and the panel keeps its tree node, so that it can be opened at once.
TEST_F(En740TransfersE2eTest, WholeUploadKeepsTheNodeOfAMultiLinePanelThatStoppedAnswering)
{
    ASSERT_NO_FATAL_FAILURE(FillAndDownload(true));
    ClsLoopInfo& loop = **m_driver->loops().Item(1);
    loop.MultiKzs()->Remove(1);
    LoopNodeViews views;
    loop.Settreenode(views.loop);
    // The totals, the devices, the keys of the two broadcast panels the project holds and points 1-3
    // are answered; points 4-13 go unanswered and point 14, the eleventh item in a row, ends the upload.
    HangUpAfter(1 + kDevices + 2 * kBroadCastKeys + 3);
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    loop.Settreenode(nullptr);
    EXPECT_TRUE(Logged(QStringLiteral("停止应答"))) << Log();
    ASSERT_EQ(loop.MultiKzs()->Count(), 1) << Log();
    const MultiKzPanel& points = **loop.MultiKzs()->Item(1);
    EXPECT_EQ((*points.Item(NumberKey(3)))->MultiKzNumber(), PanelLoopItems::Numbered("2020", 3));
    EXPECT_EQ(views.loop->children, QStringList { QStringLiteral("多线制 1") });
}

// A line that loses a character now and then: the tool tries the item again, the panel takes the new
// try as a new exchange, and the whole download and the whole upload end with every item right.
// Download: each device goes as its handshake (2 characters), the confirmation and its 29-byte frame;
// the address byte of device 2's handshake and the end byte of device 3's frame are lost. Upload: the
// totals' request, then one 4-byte request per device address; the address byte of the request for
// device 2 and the last byte of the request for device 4 are lost.
TEST_F(En740TransfersE2eTest, WholeTransfersThroughALineThatLosesCharacters)
{
    FillController(*m_driver, true);
    const std::shared_ptr<ClsControlInfoEn740> source = m_driver;
    // On the line: device 1, device 2's handshake that lost its first byte (2 characters), device 2
    // again, then device 3 whose last character is lost.
    constexpr int kDeviceExchange = 2 + 1 + 29;
    LoseCharacters({ kDeviceExchange + 1, kDeviceExchange + 2 + 2 * kDeviceExchange });
    m_prompter->answerMsgBox(kYes, prompter::vbYes);
    Click(QStringLiteral("download"), kController);
    EXPECT_TRUE(Logged(QStringLiteral("下载 控制器成功"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    // Device 2's first try reached the panel without its address byte.
    EXPECT_EQ(Received(kDeviceExchange + 1, kDeviceExchange + 1), (std::vector<uint8_t> { 0xF5 }));
    EXPECT_EQ(Count(QStringLiteral("devices")), kDevices);

    m_driver = NewDriver(2);
    // On the line: the totals, device 1, device 2 that lost its first byte, device 2 again, device 3,
    // then device 4 whose last byte is lost.
    constexpr int kRequest = 4;
    LoseCharacters({ 2 * kRequest + 1, 6 * kRequest });
    FrmMsgBox::Unload();
    Click(QStringLiteral("upload"), kController);
    EXPECT_EQ(Lines().first(), QStringLiteral("上传 控制器完成")) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    // The panel got the request for device 2 without its address byte, then whole.
    EXPECT_EQ(Received(2 * kRequest + 1, 2 * kRequest + 3 + kRequest),
        (std::vector<uint8_t> { 0x15, 0x01, 0x02, kPanelAddress, 0x15, 0x01, 0x02 }));
    ASSERT_NO_FATAL_FAILURE(ExpectUploadedAsDownloaded(*source));
}
