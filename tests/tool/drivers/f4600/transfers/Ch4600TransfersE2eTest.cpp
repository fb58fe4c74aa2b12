// The 4600 family's transfers end to end: the toolbar command runs in its frame on a 4600 driver, the
// records call the panel-link client, the client creates the real communication server library, which
// opens COM1 on a simulated line to a simulated batch-family panel. Downloads fill the server's cache
// and go out when the link closes, after the server's own questions; the first read fetches the whole
// panel after its questions. Every question is answered by the test.
//  - whole controller (devices, a bound hand key, multi-line and broadcast panels, equations):
//    download, then upload into an empty controller, and every item compared;
//  - cancel in the middle of a download: the link is left open, so nothing reaches the panel; cancel
//    in a panel a whole upload makes: the command ends there;
//  - a download declined at the server's question, and a panel that stops answering before the
//    batch goes out: reported, never a success;
//  - the family's pane rules on the multi-line pane (question, asked twice for the selected rows,
//    closing line), and a panel of which only some points are stored;
//  - the whole upload with and without the panel's totals: registrations, progress, formula type;
//  - the whole upload of an older-standard controller: the panels it keeps none of are left unread,
//    said so;
//  - two whole uploads through one client, the panel changed between them: the second reads it anew;
//  - a panel reporting more loops than 99: the loops made stop at 99, with the box;
//  - the equation list's reads: status, a panel without totals, a slot read empty.

#include "CancelAfter.h"
#include "ClsControlInfoCh4600.h"
#include "ClsDatabase.h"
#include "ClsEquationInfoCh4600.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "DisplayRecorder.h"
#include "EquationText.h"
#include "PanelLoopItems.h"
#include "Recordset.h"
#include "TransferE2eTest.h"
#include "clsDevInfoCh4600.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using PanelLoopItems::kPointsPerPanel;
constexpr int kPanelAddress = 3;
constexpr int kType = ClsControlInfo::kType4600New; // batch family, multi-line and broadcast panels
constexpr int kDevices = 6;
constexpr int kEquations = 2;
// GetControllerInformation's attempts on this controller type.
constexpr int kTotalsAttempts = 1; // a batch-link panel is asked for its totals once
const QString kController = QStringLiteral("TLBControllerInfor");
const QString kMultiKz = QStringLiteral("TLBMultiKzDetail");
const QString kEquationList = QStringLiteral("TLBEquationDetail");

// The driver's own question and the server's questions and notices.
const QString kDownloadPrompt = QStringLiteral("此操作将改变控制器相关定义，是否下载？");
const QString kAskUpload = QStringLiteral("系统需要从Qel4600控制器读取数据,是否继续<上传设备定义数据>?");
const QString kAskUploadState = QStringLiteral("控制器是否已处于<上传设备定义数据>状态?");
const QString kUploadDone = QStringLiteral("<上传设备定义数据>成功!");
const QString kUploadNotDone = QStringLiteral("<上传设备定义数据>没有进行!");
const QString kAskDownload = QStringLiteral("是否将数据下载到控制器中?");
const QString kAskDownloadState = QStringLiteral("控制器是否处于<下载设备定义数据>状态?");
const QString kDownloadDone = QStringLiteral("<下载设备定义数据>成功!");
const QString kAskReadBack = QStringLiteral(
    "<下载设备定义数据>已完成，需要回读<广播/电话分区定义>核对。控制器是否已处于<上传设备定义数据>状态?");
const QString kDownloadNotDone = QStringLiteral("<下载设备定义数据>没有进行!");
const QString kDownloadTimedOut
    = QStringLiteral("<下载设备定义数据>失败,按<确定>重试, 原因：应答超时(请检查通讯线路)");
// The client's line when definitions stay unsent.
const QString kUnsent = QStringLiteral("下载没能进行!");

QString Real(int a, int b)
{
    return QStringLiteral("010001%1=01%2").arg(a, 2, 10, QLatin1Char('0')).arg(b, 4, 10, QLatin1Char('0'))
        + QStringLiteral("0305");
}

// Content of the family's equation n (4-digit number) with a RealContent.
QString Content(int n, const QString& real)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) + QStringLiteral("\t")
        + EquationText::GetContentFromRealContent(real);
}

class Ch4600TransfersE2eTest : public DriverTransferE2eTest<ClsControlInfoCh4600>
{
protected:
    Ch4600TransfersE2eTest()
        : DriverTransferE2eTest(kPanelAddress)
    {
    }
    int PanelType() const override { return kType; }

    // Loop 1 with kDevices registered devices (device 2 bound to key 2 of hand-key panel 1), hand-key
    // panel 1, multi-line panel 1, broadcast panel 1 and two equations.
    void FillController(ClsControlInfoCh4600& c)
    {
        PanelLoopItems::AddLoop(c, kDevices, true);
        for (int n = 1; n <= kEquations; ++n) {
            auto e = std::make_shared<ClsEquationInfoCh4600>();
            e->SetEquationID(n);
            e->SetControllerID(c.ControllerID());
            e->SetContent(Content(n, Real(n, 100 + n)));
            c.Equations().Add(e, NumberKey(n));
        }
    }

    void ShowMultiKzPanel()
    {
        ModPublic::g_curLoop = *m_driver->loops().Item(1);
        auto node = std::make_shared<ClsNodeType>();
        node->SetNodeType(QStringLiteral("MULTIKZ"), m_driver, 11);
        ModPublic::g_curNode = node;
        auto grid = NumberedGrid(Numbers(kPointsPerPanel), 8);
        for (int r = 1; r <= kPointsPerPanel; ++r) {
            grid->SetTextMatrix(r, 2, QStringLiteral("1"));
            grid->SetTextMatrix(r, 3, QString::number(r));
        }
        ShowGrid(m_driver, std::move(grid));
    }

    // Takes the points `keys` out of multi-line panel 1 of loop 1 (the loader makes only the stored
    // points) and empties their rows but the first cell, as the view leaves them.
    void DropPoints(const std::vector<int>& keys)
    {
        MultiKzPanel& panel = **(*m_driver->loops().Item(1))->MultiKzs()->Item(1);
        for (const int k : keys) {
            panel.Remove(NumberKey(k));
            for (int c = 1; c < m_grid->Cols(); ++c)
                m_grid->SetTextMatrix(k, c, QString());
        }
    }
    // The multi-line points the panel holds for loop 1 (kept among its devices, loop number + 128).
    int PanelPoints()
    {
        return m_line.WithPanel([](panelsim::SimPanel& panel) {
            int n = 0;
            for (const QString& key : panel.Store().Root().value(QStringLiteral("devices")).toObject().keys())
                n += key.startsWith(QStringLiteral("129-")) ? 1 : 0;
            return n;
        });
    }

    // What a batch holds: a batch with broadcast or telephone keys is read back before it counts.
    enum class Batch { WithoutKeys, WithKeys };
    // The server's questions when the link closes over a filled cache, answered Yes.
    void SendTheBatch(Batch batch = Batch::WithoutKeys)
    {
        m_prompter->answerMsgBox(kAskDownload, prompter::vbYes).answerMsgBox(kAskDownloadState, prompter::vbYes);
        if (batch == Batch::WithKeys)
            m_prompter->answerMsgBox(kAskReadBack, prompter::vbYes);
        m_prompter->answerMsgBox(kDownloadDone, prompter::vbOK);
    }
    // The same declined: the cache stays unsent.
    void DeclineTheBatch()
    {
        m_prompter->answerMsgBox(kAskDownload, prompter::vbNo).answerMsgBox(kDownloadNotDone, prompter::vbOK);
    }
    // The server's questions before the first read.
    void ReadThePanel()
    {
        m_prompter->answerMsgBox(kAskUpload, prompter::vbYes)
            .answerMsgBox(kAskUploadState, prompter::vbYes)
            .answerMsgBox(kUploadDone, prompter::vbOK);
    }
    // A whole upload on the current driver, the message window emptied first: the server's questions
    // before the read answered.
    void UploadWhole()
    {
        FrmMsgBox::Unload();
        ReadThePanel();
        Click(QStringLiteral("upload"), kController);
    }
    // The panel's totals asked for and the server's read declined at each attempt: the command goes on
    // without the totals.
    void DeclineTheTotals()
    {
        for (int attempt = 0; attempt < kTotalsAttempts; ++attempt)
            m_prompter->answerMsgBox(kAskUpload, prompter::vbNo).answerMsgBox(kUploadNotDone, prompter::vbOK);
    }
    // The equation list on show: the rows of the driver's equations and the blank last row.
    ui::FlexGrid& ShowEquationList()
    {
        const int n = m_driver->Equations().Count();
        auto grid = NumberedGrid(Numbers(n), 2);
        grid->SetRows(n + 2);
        return ShowGrid(m_driver, std::move(grid));
    }
    // The controller's RegisteredFlag and DeviceNumber of (loop, address) as stored.
    static std::pair<int, QString> StoredDevice(int controllerId, int loop, int address)
    {
        ClsDatabase& db = ModPublic::g_objDatabase();
        Recordset rs;
        std::pair<int, QString> stored { -1, QString() };
        if (db.OpenRecordSet(QStringLiteral("select RegisteredFlag, DeviceNumber from deviceinfo where "
                                            "ControllerID = ? and LoopNumber = ? and onecode = ?"),
                rs, { controllerId, loop, address })
            == 1)
            stored = { rs.Value(QStringLiteral("RegisteredFlag")).toInt(),
                rs.Value(QStringLiteral("DeviceNumber")).toString() };
        db.CloseRecordSet(rs);
        return stored;
    }

    // A new panel-link client (a server without cache), the old one released; a cache the old one
    // still holds unsent is offered once more and declined.
    void NewClient(bool offersUnsent)
    {
        if (offersUnsent)
            DeclineTheBatch();
        SimPanelLine::NewClient();
        ASSERT_TRUE(ModPublic::g_objComm->GetActiveCom(kPort));
    }
};

} // namespace

TEST_F(Ch4600TransfersE2eTest, WholeControllerDownloadThenUploadIntoEmptyController)
{
    FillController(*m_driver);
    const std::shared_ptr<ClsControlInfoCh4600> source = m_driver;
    // No question of the driver's own: the server asks when the link closes.
    SendTheBatch(Batch::WithKeys);
    Click(QStringLiteral("download"), kController);
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("成功"))) << Log();
    EXPECT_FALSE(Logged(kUnsent)) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_GE(Count(QStringLiteral("devices")), kDevices);
    EXPECT_EQ(Count(QStringLiteral("formulas")), kEquations);

    // An empty controller on a new client reads the whole panel after the server's questions; the
    // multi-line panels it makes are read without a status text of their own.
    NewClient(false);
    m_driver = NewDriver(2);
    const DisplayRecorder display;
    UploadWhole();
    EXPECT_TRUE(Logged(QStringLiteral("上传 控制器完成"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_FALSE(display.ShownTexts().join('|').contains(QStringLiteral("多线制")))
        << display.ShownTexts().join('|').toStdString();

    ASSERT_EQ(m_driver->loops().Count(), 1);
    ASSERT_NO_FATAL_FAILURE(PanelLoopItems::ExpectSameItems(
        **source->loops().Item(1), **m_driver->loops().Item(NumberKey(1))));
    // The one equation list.
    ASSERT_EQ(m_driver->Equations().Count(), kEquations);
    for (int i = 1; i <= kEquations; ++i)
        EXPECT_EQ((*m_driver->Equations().Item(i))->GetRealContent(), Real(i, 100 + i)) << i;
}

// A whole upload into an empty controller, cancelled while it reads a broadcast panel it makes (the
// user presses "cancel" once the bar, having counted the loop's devices, counts the panel's keys): the
// command ends there with the cancel line. The keys read before the cancel stay in the panel; no further
// key, no multi-line panel (none is made of points whose answers came after the cancel) and no equation
// is read, no failure is written and no closing line claims the upload done.
TEST_F(Ch4600TransfersE2eTest, CancelInAPanelTheUploadMakesEndsTheCommandThere)
{
    constexpr int kCancelAtKey = 10;
    FillController(*m_driver);
    const std::shared_ptr<ClsControlInfoCh4600> source = m_driver;
    SendTheBatch(Batch::WithKeys);
    Click(QStringLiteral("download"), kController);
    ASSERT_FALSE(Logged(kUnsent)) << Log();

    NewClient(false);
    m_driver = NewDriver(2);
    ui::ProgressBar bar;
    ui::StatusBar status;
    status.Add(ui::Twips(1000));
    status.Add(ui::Twips(1000));
    CommandDisplay::Install(&bar, &status);
    bool devicesCounted = false;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&](int) {
        const double value = bar.Value();
        if (value >= PanelLoopItems::kDevicesReadBack)
            devicesCounted = true;
        else if (devicesCounted && value == kCancelAtKey)
            ModPublic::g_bCancel = true;
    });
    UploadWhole();
    CommandDisplay::Install(nullptr, nullptr);

    ASSERT_TRUE(devicesCounted) << Log();
    EXPECT_TRUE(Logged(QStringLiteral("这个操作将被取消"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("上传 控制器完成"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_FALSE(ModPublic::g_bCancel);

    ClsLoopInfo& loop = **m_driver->loops().Item(NumberKey(1));
    const BroadCastPanel& sent = **(*source->loops().Item(1))->BroadCasts().Item(1);
    ASSERT_EQ(loop.BroadCasts().Count(), 1);
    const BroadCastPanel& kept = **loop.BroadCasts().Item(1);
    for (int k = 1; k <= PanelLoopItems::kBroadCastKeys; ++k)
        EXPECT_EQ((*kept.Item(NumberKey(k)))->BroadCastNumber() == (*sent.Item(NumberKey(k)))->BroadCastNumber(),
            k <= kCancelAtKey)
            << k;
    // No multi-line panel is made of points read after the cancel (their answers are not taken).
    const MultiKzPanels* points = loop.MultiKzs();
    EXPECT_EQ(points ? points->Count() : 0, 0);
    EXPECT_EQ(m_driver->Equations().Count(), 0);
}

// A whole upload into a controller of the older standard (type 190), whose loops keep no multi-line and
// no broadcast or telephone panels: a panel holding none claims the upload done; one holding them on
// loop 1 (the cases run in order, the second download adding them to the panel) has them left unread,
// each kind said once, and no success is claimed. Nothing of them joins the loop.
TEST_F(Ch4600TransfersE2eTest, OlderStandardWholeUploadSaysWhichPanelsItLeftUnread)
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
    const std::shared_ptr<ClsControlInfoCh4600> source = m_driver;
    const std::shared_ptr<ClsLoopInfo> loop = PanelLoopItems::AddLoop(*source, kDevices, false);
    const std::shared_ptr<MultiKzPanel> multiKz = *loop->MultiKzs()->Item(1);
    int controllerId = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.panels) {
            loop->BroadCasts().Add(PanelLoopItems::BroadCastKeys(*source, 1, ClsBroadCast::kBroadcastType, "4040"));
            loop->MultiKzs()->Add(multiKz);
        } else {
            loop->MultiKzs()->Remove(1);
        }
        m_driver = source;
        ModPublic::g_curController = source;
        SendTheBatch(c.panels ? Batch::WithKeys : Batch::WithoutKeys);
        Click(QStringLiteral("download"), kController);
        ASSERT_FALSE(Logged(kUnsent)) << Log();

        NewClient(false);
        m_driver = AddDriver(std::make_shared<ClsControlInfoCh4600>(), ++controllerId, ClsControlInfo::kType4600);
        UploadWhole();
        EXPECT_EQ(FrmMsgBox::Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), c.lines) << Log();
        EXPECT_FALSE(ModPublic::g_bOperating);
        ClsLoopInfo& read = **m_driver->loops().Item(NumberKey(1));
        EXPECT_EQ((*read.Devices().Item(NumberKey(1)))->DeviceNumber(), QStringLiteral("101001"));
        EXPECT_EQ(read.BroadCasts().Count(), 0);
        EXPECT_TRUE(!read.MultiKzs() || read.MultiKzs()->Count() == 0);
        NewClient(false);
    }
}

// Two whole uploads through the same client, the panel's definitions changed at the panel between
// them: the second upload asks the server's questions again and brings back what the panel holds now,
// not what the first upload read.
TEST_F(Ch4600TransfersE2eTest, SecondWholeUploadReadsThePanelAgain)
{
    FillController(*m_driver);
    SendTheBatch(Batch::WithKeys);
    Click(QStringLiteral("download"), kController);
    ASSERT_FALSE(Logged(kUnsent)) << Log();

    NewClient(false);
    m_driver = NewDriver(2);
    const auto description = [this] {
        return (*(*m_driver->loops().Item(NumberKey(1)))->Devices().Item(NumberKey(1)))
            ->Description()
            .trimmed();
    };
    UploadWhole();
    ASSERT_TRUE(Logged(QStringLiteral("上传 控制器完成"))) << Log();
    ASSERT_EQ(m_prompter->pendingAnswers(), 0u);
    ASSERT_EQ(description(), QStringLiteral("烟感1"));

    // At the panel, device 1 of loop 1 gets another description (bytes 6-25 of its record).
    const QByteArray edited = QByteArrayLiteral("edited").leftJustified(20, '\0');
    m_line.WithPanel([&edited](panelsim::SimPanel& panel) {
        const QString key = QStringLiteral("001-001");
        QByteArray record
            = QByteArray::fromHex(panel.Store().Get(QStringLiteral("devices"), key).toString().toLatin1());
        record.replace(6, edited.size(), edited);
        panel.Store().Set(QStringLiteral("devices"), key, QString::fromLatin1(record.toHex()));
    });

    const std::size_t before = m_prompter->shown().size();
    UploadWhole();
    EXPECT_TRUE(Logged(QStringLiteral("上传 控制器完成"))) << Log();
    const QStringList asked = m_prompter->shownTexts().mid(static_cast<int>(before));
    EXPECT_EQ(asked, (QStringList { kAskUpload, kAskUploadState, kUploadDone }))
        << asked.join('|').toStdString();
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_EQ(description(), QStringLiteral("edited")) << description().toStdString();
    EXPECT_FALSE(ModPublic::g_bOperating);
}

TEST_F(Ch4600TransfersE2eTest, WholeUploadTakesEachEquationByItsPlace)
{
    // The panel holds equations 1, 2 and 3.
    constexpr int kHeld = 3;
    for (int n = 1; n <= kHeld; ++n) {
        auto e = std::make_shared<ClsEquationInfoCh4600>();
        e->SetEquationID(n);
        e->SetControllerID(m_driver->ControllerID());
        e->SetContent(Content(n, Real(n, 100 + n)));
        m_driver->Equations().Add(e, NumberKey(n));
    }
    SendTheBatch();
    Click(QStringLiteral("download"), kController);
    ASSERT_EQ(Count(QStringLiteral("formulas")), kHeld) << Log();

    // The project holds equations 1 and 12 with other texts: the panel holds its lists in list order,
    // so slot 2 is equation 12's, which keeps its number; slot 3 joins the list as equation 3.
    NewClient(false);
    m_driver = NewDriver(2);
    std::shared_ptr<ClsEquationInfoCh4600> stored[2];
    for (int i = 0; i < 2; ++i) {
        const int n = i == 0 ? 1 : 12;
        stored[i] = std::make_shared<ClsEquationInfoCh4600>();
        stored[i]->SetEquationID(n);
        stored[i]->SetControllerID(2);
        stored[i]->SetContent(Content(n, Real(n, 900 + n)));
        m_driver->Equations().Add(stored[i], NumberKey(n));
    }
    UploadWhole();
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();

    ASSERT_EQ(m_driver->Equations().Count(), kHeld);
    for (int slot = 1; slot <= kHeld; ++slot)
        EXPECT_EQ((*m_driver->Equations().Item(slot))->GetRealContent(), Real(slot, 100 + slot)) << slot;
    EXPECT_EQ(*m_driver->Equations().Item(1), stored[0]);
    EXPECT_EQ(*m_driver->Equations().Item(2), stored[1]);
    EXPECT_EQ(stored[1]->EquationID(), 12);
    EXPECT_TRUE(stored[1]->Content().startsWith(QStringLiteral("0012\t")));
    EXPECT_EQ((*m_driver->Equations().Item(3))->EquationID(), 3);
}

TEST_F(Ch4600TransfersE2eTest, WholeUploadRegistersOnlyTheDevicesThePanelHolds)
{
    // The panel holds one device: loop 1, address 1.
    auto loop = m_driver->Records().newLoop();
    loop->SetLoopNumber(1);
    loop->SetControllerID(1);
    m_driver->loops().Add(loop, NumberKey(1));
    auto device = m_driver->Records().newDevice();
    device->SetControllerID(1);
    device->SetLoopNumber(1);
    device->Setonecode(1);
    device->SetDeviceNumber(QStringLiteral("101001"));
    device->SetDeviceType(2);
    device->SetDescription(QStringLiteral("烟感"));
    device->SetRegisteredFlag(true);
    loop->Devices().Add(device, NumberKey(1));
    SendTheBatch();
    Click(QStringLiteral("download"), kController);

    // A whole upload into an empty controller, then its save.
    NewClient(false);
    m_driver = NewDriver(2);
    UploadWhole();
    EXPECT_TRUE(Logged(QStringLiteral("上传 控制器完成"))) << Log();
    ASSERT_TRUE(m_driver->Save()) << Log();

    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    ASSERT_EQ(db.OpenRecordSet(QStringLiteral("select onecode, DeviceNumber, DeviceType, Description, "
                                              "RegisteredFlag from deviceinfo where ControllerID = ? "
                                              "order by onecode"),
                  rs, { 2 }),
        PanelLoopItems::kDevicesReadBack);
    int registered = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int address = rs.Value(QStringLiteral("onecode")).toInt();
        SCOPED_TRACE(address);
        if (rs.Value(QStringLiteral("RegisteredFlag")).toInt() != 0)
            ++registered;
        if (address == 1) {
            EXPECT_NE(rs.Value(QStringLiteral("RegisteredFlag")).toInt(), 0);
            EXPECT_EQ(rs.Value(QStringLiteral("DeviceNumber")).toString(), QStringLiteral("101001"));
            EXPECT_EQ(rs.Value(QStringLiteral("DeviceType")).toInt(), 2);
            continue;
        }
        // An empty address takes nothing from the reply: the slot's own code and the family's type.
        EXPECT_EQ(rs.Value(QStringLiteral("DeviceNumber")).toString(),
            QStringLiteral("301%1").arg(address, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(rs.Value(QStringLiteral("DeviceType")).toInt(), clsDevInfoCh4600::kDefaultType);
        EXPECT_NE(rs.Value(QStringLiteral("Description")).toString(), QStringLiteral("未定义"));
        if (HasFailure())
            break;
    }
    db.CloseRecordSet(rs);
    EXPECT_EQ(registered, 1);
}

TEST_F(Ch4600TransfersE2eTest, CancelledDownloadLeavesTheLinkOpenSoNothingIsSent)
{
    FillController(*m_driver);
    {
        const CancelAfter cancel(3);
        Click(QStringLiteral("download"), kController);
    }
    EXPECT_TRUE(Logged(QStringLiteral("这个操作将被取消"))) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("成功"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_FALSE(ModPublic::g_bCancel);
    // The link was not closed: the server asked nothing and the panel holds nothing.
    EXPECT_TRUE(m_prompter->shown().empty());
    EXPECT_EQ(Count(QStringLiteral("devices")), 0);
    // Releasing the client offers what its cache holds; declined, it still reaches nothing.
    NewClient(true);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_EQ(Count(QStringLiteral("devices")), 0);
}

TEST_F(Ch4600TransfersE2eTest, DeclinedDownloadIsReportedNeverSuccess)
{
    FillController(*m_driver);
    // The whole controller: no success line in any case, the client's line for what stayed unsent.
    DeclineTheBatch();
    Click(QStringLiteral("download"), kController);
    EXPECT_TRUE(Logged(kUnsent)) << Log();
    EXPECT_EQ(Count(QStringLiteral("devices")), 0);

    // The multi-line pane asks the download question and writes a closing line - but not when the
    // server kept the points unsent.
    ShowMultiKzPanel();
    FrmMsgBox::Unload();
    m_prompter->answerMsgBox(kDownloadPrompt, prompter::vbYes);
    DeclineTheBatch();
    Click(QStringLiteral("downloadall"), kMultiKz);
    EXPECT_TRUE(Logged(kUnsent)) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("多线制成功"))) << Log();

    // Sent, it is a success.
    FrmMsgBox::Unload();
    m_prompter->answerMsgBox(kDownloadPrompt, prompter::vbYes);
    SendTheBatch(Batch::WithKeys);
    Click(QStringLiteral("downloadall"), kMultiKz);
    EXPECT_TRUE(Logged(QStringLiteral("下载 多线制成功"))) << Log();
    EXPECT_FALSE(Logged(kUnsent)) << Log();
    EXPECT_GE(Count(QStringLiteral("devices")), kPointsPerPanel);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
}

TEST_F(Ch4600TransfersE2eTest, PanelThatStopsAnsweringLeavesTheDownloadUnsent)
{
    FillController(*m_driver);
    // The panel goes silent before the batch goes out: the server reports the time-out, the user gives
    // up at the next offer, and the client reports what stayed unsent.
    m_line.Stop();
    m_prompter->answerMsgBox(kAskDownload, prompter::vbYes)
        .answerMsgBox(kAskDownloadState, prompter::vbYes)
        .answerMsgBox(kDownloadTimedOut, prompter::vbOK);
    DeclineTheBatch();
    Click(QStringLiteral("download"), kController);
    EXPECT_TRUE(Logged(kUnsent)) << Log();
    EXPECT_FALSE(Logged(QStringLiteral("成功"))) << Log();
    EXPECT_FALSE(ModPublic::g_bOperating);
    // The cache is offered once more when the client goes.
    DeclineTheBatch();
    ModPublic::g_objComm.reset();
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
}

TEST_F(Ch4600TransfersE2eTest, PartlyStoredMultiKzPanelTransfersThePointsItHolds)
{
    FillController(*m_driver);
    ShowMultiKzPanel();
    DropPoints({ 1, 2, 9 });
    const int held = kPointsPerPanel - 3;

    // Every row: the points the panel holds go out, the others are counted and passed over.
    m_prompter->answerMsgBox(kDownloadPrompt, prompter::vbYes);
    SendTheBatch();
    Click(QStringLiteral("downloadall"), kMultiKz);
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    EXPECT_TRUE(Logged(QStringLiteral("下载 多线制成功"))) << Log();
    EXPECT_EQ(PanelPoints(), held);
    EXPECT_FALSE(ModPublic::g_bOperating);

    // Read back: the held points are read, the rows without a point stay empty and nothing is added.
    NewClient(false);
    FrmMsgBox::Unload();
    ReadThePanel();
    Click(QStringLiteral("uploadall"), kMultiKz);
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    EXPECT_TRUE(Logged(QStringLiteral("上传 多线制成功"))) << Log();
    const MultiKzPanel& panel = **(*m_driver->loops().Item(1))->MultiKzs()->Item(1);
    EXPECT_EQ(panel.Count(), held);
    EXPECT_EQ(m_grid->TextMatrix(3, 5).value_or(QString()), QStringLiteral("202003"));
    EXPECT_EQ(m_grid->TextMatrix(2, 5).value_or(QString()), QString());

    // The save of a panel whose first point is missing writes the points it holds.
    FrmMsgBox::Unload();
    Click(QStringLiteral("save"), kMultiKz);
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
}

TEST_F(Ch4600TransfersE2eTest, MultiKzSelectedRowsDownloadAsksTheQuestionTwice)
{
    struct Case {
        const char* name;
        std::vector<int> answers; // to the driver's question, in turn
        bool sent;
    };
    const Case cases[] = {
        { "no to the first asks no more", { prompter::vbNo }, false },
        { "no to the second ends", { prompter::vbYes, prompter::vbNo }, false },
        { "yes twice sends", { prompter::vbYes, prompter::vbYes }, true },
    };
    FillController(*m_driver);
    ShowMultiKzPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewClient(false);
        FrmMsgBox::Unload();
        const std::size_t before = m_prompter->shown().size();
        m_grid->SetRow(4);
        m_grid->SetRowSel(4);
        for (const int answer : c.answers)
            m_prompter->answerMsgBox(kDownloadPrompt, answer);
        if (c.sent)
            SendTheBatch();
        Click(QStringLiteral("download"), kMultiKz);
        QStringList expected(static_cast<int>(c.answers.size()), kDownloadPrompt);
        if (c.sent)
            expected << kAskDownload << kAskDownloadState << kDownloadDone;
        const QStringList shown = m_prompter->shownTexts().mid(static_cast<int>(before));
        EXPECT_EQ(shown, expected);
        for (std::size_t i = before; i < m_prompter->shown().size(); ++i)
            if (m_prompter->shown()[i].text == kDownloadPrompt) {
                EXPECT_EQ(m_prompter->shown()[i].title, QStringLiteral("提示"));
            }
        EXPECT_EQ(Logged(QStringLiteral("下载 多线制成功")), c.sent) << Log();
        EXPECT_EQ(PanelPoints(), c.sent ? 1 : 0);
        EXPECT_FALSE(ModPublic::g_bOperating);
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    }
    // Every row ("downloadall") is asked about once.
    NewClient(false);
    const std::size_t before = m_prompter->shown().size();
    m_prompter->answerMsgBox(kDownloadPrompt, prompter::vbNo);
    Click(QStringLiteral("downloadall"), kMultiKz);
    EXPECT_EQ(m_prompter->shownTexts().mid(static_cast<int>(before)), QStringList { kDownloadPrompt });
}

// A whole upload into a stored controller that holds loop 1 (addresses 1-3, unregistered, empty; and a
// registered device at address 7, which the panel holds empty) and, where the case says, loop 63
// (addresses 1-2, unregistered), which the panel does not have, and two equations. With the panel's
// totals every device read becomes registered, and the next save stores it so; a device whose read
// failed keeps what it held (unregistered, its code: a download passes over it); without the totals
// no read registers a device and the equations are read with formula type 1; a failed read ends that
// walk with its failure line and the closing line of its failure. In either walk the device at the empty address becomes unregistered. The devices
// of the upload and of the save count 242 a loop, loop 63's 128 addresses too.
TEST_F(Ch4600TransfersE2eTest, WholeUploadRegistersAndCountsAsTheTotalsSay)
{
    struct Case {
        const char* name;
        bool totals;
        bool loop63;
        bool closes; // the walk reaches its end (one that ends early still writes its closing line)
        int registered; // RegisteredFlag of every device of loop 1 afterwards (loop 63's stay 0)
    };
    // Beside the loop's new slots, a stored registered device at an address the panel holds nothing
    // at: every whole upload leaves it unregistered, with its code.
    constexpr int kEmptyAddress = kDevices + 1;
    const QString emptyAddressCode = QStringLiteral("101099");
    const Case cases[] = {
        { "with the totals, a loop the panel lacks", true, true, true, 1 },
        { "without the totals", false, false, true, 0 },
        { "without the totals, a loop the panel lacks", false, true, false, 0 },
    };
    FillController(*m_driver);
    SendTheBatch(Batch::WithKeys);
    Click(QStringLiteral("download"), kController);
    ASSERT_FALSE(Logged(kUnsent)) << Log();

    int controllerId = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewClient(false);
        m_driver = NewDriver(++controllerId);
        const std::vector<std::pair<int, int>> loops = c.loop63
            ? std::vector<std::pair<int, int>> { { 1, 3 }, { 63, 2 } }
            : std::vector<std::pair<int, int>> { { 1, 3 } };
        for (const auto& [number, devices] : loops) {
            auto loop = m_driver->Records().newLoop();
            loop->SetLoopNumber(number);
            loop->SetControllerID(controllerId);
            loop->SetModifyFlag(RecordState::kNew);
            m_driver->loops().Add(loop, NumberKey(number));
            for (int a = 1; a <= devices; ++a) {
                auto d = m_driver->Records().newDevice();
                d->SetControllerID(controllerId);
                d->SetLoopNumber(number);
                d->Setonecode(a);
                d->SetDeviceNumber(QStringLiteral("000000"));
                d->SetRegisteredFlag(false);
                d->SetModifyFlag(RecordState::kNew);
                loop->Devices().Add(d, NumberKey(a));
            }
            if (number != 1)
                continue;
            auto d = m_driver->Records().newDevice();
            d->SetControllerID(controllerId);
            d->SetLoopNumber(number);
            d->Setonecode(kEmptyAddress);
            d->SetDeviceNumber(emptyAddressCode);
            d->SetRegisteredFlag(true);
            d->SetModifyFlag(RecordState::kNew);
            loop->Devices().Add(d, NumberKey(kEmptyAddress));
        }
        for (int n = 1; n <= kEquations; ++n) {
            auto e = std::make_shared<ClsEquationInfoCh4600>();
            e->SetEquationID(n);
            e->SetControllerID(controllerId);
            e->SetContent(Content(n, Real(n, 900 + n)));
            m_driver->Equations().Add(e, NumberKey(n));
        }
        const int max = static_cast<int>(loops.size()) * 242;
        {
            const DisplayRecorder save;
            ASSERT_TRUE(m_driver->Save()) << Log();
            EXPECT_TRUE(save.ShownTexts().contains(QStringLiteral("正在 检查保存修改过的 设备:1/%1").arg(max)))
                << save.ShownTexts().join('|').toStdString();
        }

        const DisplayRecorder display;
        FrmMsgBox::Unload();
        if (!c.totals)
            DeclineTheTotals();
        ReadThePanel();
        Click(QStringLiteral("upload"), kController);
        EXPECT_FALSE(ModPublic::g_bOperating);
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
        EXPECT_TRUE(Logged(QStringLiteral("上传 控制器完成"))) << Log();
        EXPECT_EQ(Logged(QStringLiteral("上传 控制器完成，1 项出错")), !c.closes) << Log();
        // A failed read gets its line, also where it ends the walk.
        EXPECT_EQ(Logged(QStringLiteral("上传出错: 设备 ")), c.loop63) << Log();
        const QStringList shown = display.ShownTexts();
        EXPECT_TRUE(shown.contains(QStringLiteral("正在 上传 设备:1/%1").arg(max))) << shown.join('|').toStdString();

        // Loop 1 holds what the panel held.
        EXPECT_EQ((*(*m_driver->loops().Item(NumberKey(1)))->Devices().Item(NumberKey(1)))->DeviceNumber(),
            QStringLiteral("101001"));
        if (!c.totals && c.closes) {
            EXPECT_TRUE(shown.contains(QStringLiteral("正在 上传 联动公式:%1/%1").arg(kEquations)))
                << shown.join('|').toStdString();
            for (int n = 1; n <= kEquations; ++n) {
                const ClsEquationInfo& e = **m_driver->Equations().Item(NumberKey(n));
                EXPECT_EQ(e.mequtype, 1) << n;
                EXPECT_EQ(e.GetRealContent(), Real(n, 100 + n)) << n;
            }
        }
        ASSERT_TRUE(m_driver->Save()) << Log();
        for (const auto& [number, devices] : loops)
            for (int a = 1; a <= devices; ++a) {
                EXPECT_EQ(StoredDevice(controllerId, number, a).first, number == 1 ? c.registered : 0)
                    << number << "-" << a;
                if (number != 1) {
                    EXPECT_EQ(StoredDevice(controllerId, number, a).second, QStringLiteral("000000")) << a;
                }
            }
        EXPECT_EQ(StoredDevice(controllerId, 1, 1).second, QStringLiteral("101001"));
        EXPECT_EQ(StoredDevice(controllerId, 1, kEmptyAddress), std::make_pair(0, emptyAddressCode));
    }
}

// A panel that reports more loops than a controller may hold: the upload makes loops 1 to 99, shows
// "系统最大回路数为99" once when the next loop comes up, makes no further loop and goes on with the
// loops it made.
TEST_F(Ch4600TransfersE2eTest, WholeUploadMakesNoLoopBeyondNinetyNine)
{
    constexpr int kMaxLoops = 99;
    const QString tooManyLoops = QStringLiteral("系统最大回路数为99");
    FillController(*m_driver);
    SendTheBatch(Batch::WithKeys);
    Click(QStringLiteral("download"), kController);
    ASSERT_FALSE(Logged(kUnsent)) << Log();
    m_line.WithPanel([](panelsim::SimPanel& panel) {
        panel.Store().Set(QStringLiteral("panel"), QStringLiteral("loops"), 120);
    });

    NewClient(false);
    m_driver = NewDriver(2);
    FrmMsgBox::Unload();
    ReadThePanel();
    m_prompter->answerMsgBox(tooManyLoops, prompter::vbOK);
    Click(QStringLiteral("upload"), kController);
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_EQ(m_prompter->shownTexts().count(tooManyLoops), 1) << m_prompter->shownTexts().join('|').toStdString();
    for (const prompter::ShownDialog& box : m_prompter->shown())
        if (box.text == tooManyLoops) {
            EXPECT_EQ(box.title, QStringLiteral("提示"));
            EXPECT_EQ(box.buttons, prompter::vbOKOnly);
        }

    ASSERT_EQ(m_driver->loops().Count(), kMaxLoops);
    for (int l = 1; l <= kMaxLoops; ++l)
        EXPECT_TRUE(m_driver->loops().Contains(NumberKey(l))) << l;
    EXPECT_FALSE(m_driver->loops().Contains(NumberKey(kMaxLoops + 1)));
    // The loops made are read: loop 1 holds what the panel held.
    EXPECT_EQ((*(*m_driver->loops().Item(NumberKey(1)))->Devices().Item(NumberKey(1)))->DeviceNumber(),
        QStringLiteral("101001"));
    EXPECT_TRUE(ModPublic::g_bModified);
}

// A controller that already holds 99 loops: the box comes only when the panel reports a loop the
// controller lacks, never for the loops it holds; the upload reads them and ends with its closing line.
TEST_F(Ch4600TransfersE2eTest, ControllerWithNinetyNineLoopsGetsTheBoxOnlyForALoopToBeMade)
{
    constexpr int kMaxLoops = 99;
    const QString tooManyLoops = QStringLiteral("系统最大回路数为99");
    struct Case {
        const char* what;
        int panelLoops;
        int boxes;
    };
    const Case cases[] = {
        { "the panel reports the 99 loops held", kMaxLoops, 0 },
        { "the panel reports fewer loops", 3, 0 },
        { "the panel reports loops beyond 99", 120, 1 },
    };
    FillController(*m_driver);
    SendTheBatch(Batch::WithKeys);
    Click(QStringLiteral("download"), kController);
    ASSERT_FALSE(Logged(kUnsent)) << Log();
    int controllerId = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_line.WithPanel([&](panelsim::SimPanel& panel) {
            panel.Store().Set(QStringLiteral("panel"), QStringLiteral("loops"), c.panelLoops);
        });
        NewClient(false);
        m_driver = NewDriver(++controllerId);
        // Loops 1 to 99, without devices: nothing of them needs to be made.
        for (int l = 1; l <= kMaxLoops; ++l) {
            const std::shared_ptr<ClsLoopInfo> loop = m_driver->Records().newLoop();
            loop->SetLoopNumber(l);
            loop->SetControllerID(m_driver->ControllerID());
            ASSERT_EQ(m_driver->loops().Add(loop, NumberKey(l)), CollectionError::None);
        }
        const qsizetype before = m_prompter->shownTexts().count(tooManyLoops);
        FrmMsgBox::Unload();
        ReadThePanel();
        if (c.boxes > 0)
            m_prompter->answerMsgBox(tooManyLoops, prompter::vbOK);
        Click(QStringLiteral("upload"), kController);
        EXPECT_FALSE(ModPublic::g_bOperating);
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
        EXPECT_EQ(m_prompter->shownTexts().count(tooManyLoops) - before, c.boxes)
            << m_prompter->shownTexts().join('|').toStdString();
        EXPECT_EQ(m_driver->loops().Count(), kMaxLoops);
        EXPECT_TRUE(Logged(QStringLiteral("上传 控制器"))) << Log();
    }
}

// The equation list's reads: the selected rows read without a status text; "uploadall" on a panel whose
// totals cannot be read ends without a line and leaves the list; a slot read empty makes no row and no
// record, the rows after it following on; nor does a whole upload store it.
TEST_F(Ch4600TransfersE2eTest, EquationListReadsAsTheFamilySays)
{
    constexpr int kHeld = 3;
    for (int n = 1; n <= kHeld; ++n) {
        auto e = std::make_shared<ClsEquationInfoCh4600>();
        e->SetEquationID(n);
        e->SetControllerID(1);
        e->SetContent(Content(n, Real(n, 100 + n)));
        m_driver->Equations().Add(e, NumberKey(n));
    }
    SendTheBatch();
    Click(QStringLiteral("download"), kController);
    ASSERT_EQ(Count(QStringLiteral("formulas")), kHeld) << Log();
    for (const auto& e : m_driver->Equations())
        e->SetContent(QStringLiteral("%1\t").arg(e->EquationID(), 4, 10, QLatin1Char('0')));

    {
        SCOPED_TRACE("selected rows");
        NewClient(false);
        ui::FlexGrid& grid = ShowEquationList();
        grid.SetRow(1);
        grid.SetRowSel(2);
        const DisplayRecorder display;
        FrmMsgBox::Unload();
        ReadThePanel();
        Click(QStringLiteral("upload"), kEquationList);
        EXPECT_EQ(display.ShownTexts(), QStringList()) << display.ShownTexts().join('|').toStdString();
        EXPECT_EQ(FrmMsgBox::Text(), QString());
        for (int n = 1; n <= 2; ++n)
            EXPECT_EQ((*m_driver->Equations().Item(NumberKey(n)))->GetRealContent(), Real(n, 100 + n)) << n;
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
    {
        SCOPED_TRACE("every row without the totals");
        NewClient(false);
        ShowEquationList();
        const std::shared_ptr<ClsEquationInfo> first = *m_driver->Equations().Item(NumberKey(1));
        FrmMsgBox::Unload();
        DeclineTheTotals();
        Click(QStringLiteral("uploadall"), kEquationList);
        EXPECT_EQ(FrmMsgBox::Text(), QString());
        EXPECT_EQ(m_driver->Equations().Count(), kHeld);
        EXPECT_EQ(*m_driver->Equations().Item(NumberKey(1)), first);
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
    {
        SCOPED_TRACE("every row, slot 2 read empty");
        // The panel's second formula holds no text (its record's length names no byte of it).
        m_line.WithPanel([](panelsim::SimPanel& panel) {
            const QStringList keys
                = panel.Store().Root().value(QStringLiteral("formulas")).toObject().keys();
            const QString record = panel.Store().Get(QStringLiteral("formulas"), keys.at(1)).toString();
            panel.Store().Set(QStringLiteral("formulas"), keys.at(1), QStringLiteral("04") + record.mid(2));
        });
        NewClient(false);
        ui::FlexGrid& grid = ShowEquationList();
        FrmMsgBox::Unload();
        ReadThePanel();
        Click(QStringLiteral("uploadall"), kEquationList);
        EXPECT_FALSE(Logged(QStringLiteral("上传出错"))) << Log();
        // An empty slot is no equation: no line calls it malformed.
        EXPECT_FALSE(Logged(QStringLiteral("上传的联动公式"))) << Log();
        ASSERT_EQ(m_driver->Equations().Count(), kHeld - 1);
        EXPECT_EQ((*m_driver->Equations().Item(NumberKey(1)))->GetRealContent(), Real(1, 101));
        EXPECT_EQ((*m_driver->Equations().Item(NumberKey(2)))->GetRealContent(), Real(3, 103));
        EXPECT_EQ(grid.TextMatrix(2, 0).value_or(QString()), QStringLiteral("2"));
        // The blank row stays last.
        EXPECT_EQ(grid.Rows(), kHeld + 1);
        EXPECT_EQ(grid.TextMatrix(kHeld, 0).value_or(QString()), QString());
    }
    {
        SCOPED_TRACE("whole upload, slot 2 read empty");
        // The equations read with the panel's totals stay in memory until the save, which stores them;
        // the empty one is neither listed nor stored.
        NewClient(false);
        m_driver = NewDriver(2);
        UploadWhole();
        EXPECT_TRUE(Logged(QStringLiteral("上传 控制器完成"))) << Log();
        EXPECT_FALSE(Logged(QStringLiteral("上传的联动公式"))) << Log();
        EXPECT_EQ(m_driver->Equations().Count(), kHeld - 1);
        EXPECT_FALSE(m_driver->Equations().Contains(NumberKey(2)));
        EXPECT_TRUE(ModPublic::g_bModified);
        const auto storedIds = [] {
            ClsDatabase& db = ModPublic::g_objDatabase();
            Recordset rs;
            db.OpenRecordSet(QStringLiteral("select EquationID from equationinfo where ControllerID = ? "
                                            "order by EquationID"),
                rs, { 2 });
            QList<int> stored;
            for (; !rs.IsEOF(); rs.MoveNext())
                stored << rs.Value(QStringLiteral("EquationID")).toInt();
            db.CloseRecordSet(rs);
            return stored;
        };
        EXPECT_EQ(storedIds(), QList<int>());
        ASSERT_TRUE(m_driver->Save()) << Log();
        EXPECT_EQ(storedIds(), (QList<int> { 1, 3 }));
    }
}

// The whole download sends the panels kind by kind over every loop: the multi-line keys of loop 1 and
// then of loop 2, and only then the broadcast keys of loop 1 and of loop 2 (the status texts, in the
// order they were shown).
TEST_F(Ch4600TransfersE2eTest, WholeDownloadSendsThePanelsKindByKind)
{
    FillController(*m_driver);
    const FamilyRecords& records = m_driver->Records();
    auto loop2 = records.newLoop();
    loop2->SetLoopNumber(2);
    loop2->SetControllerID(1);
    m_driver->loops().Add(loop2, NumberKey(2));
    auto points = std::make_shared<MultiKzPanel>();
    auto keys = std::make_shared<BroadCastPanel>();
    for (int k = 1; k <= 2; ++k) {
        auto p = records.newMultiKzPoint();
        p->SetControllerID(1);
        p->SetLoopNumber(2);
        p->SetPanelNo(1);
        p->SetKeyNo(k);
        p->SetMultiKzNumber(QStringLiteral("20200%1").arg(k));
        p->SetMultiKzType(3);
        points->Add(p, NumberKey(k));
        auto b = records.newBroadCastKey();
        b->SetControllerID(1);
        b->SetLoopNumber(2);
        b->SetPanelNo(1);
        b->SetKeyNo(k);
        b->SetBroadCastType(ClsBroadCast::kBroadcastType);
        b->SetBroadCastNumber(QStringLiteral("40400%1").arg(k));
        keys->Add(b, NumberKey(k));
    }
    loop2->MultiKzs()->Add(points);
    loop2->BroadCasts().Add(keys);

    const DisplayRecorder display;
    SendTheBatch(Batch::WithKeys);
    Click(QStringLiteral("download"), kController);
    EXPECT_FALSE(Logged(QStringLiteral("出错"))) << Log();
    // Each status text as its kind and loop, runs of the same one taken once.
    const QRegularExpression panelText(QStringLiteral("^正在 下载 (\\S+):\\d+/\\d+ 在回路 (\\d+)"));
    QStringList order;
    for (const QString& text : display.ShownTexts()) {
        const QRegularExpressionMatch m = panelText.match(text);
        const QString step = m.hasMatch() ? m.captured(1) + QLatin1Char('@') + m.captured(2) : QString();
        if (!step.isEmpty() && (order.isEmpty() || order.back() != step))
            order << step;
    }
    EXPECT_EQ(order,
        (QStringList { QStringLiteral("多线制@1"), QStringLiteral("多线制@2"), QStringLiteral("消防广播@1"),
            QStringLiteral("消防广播@2") }));
}

// "全部下载" on the equation list sends every listed equation, with no question of the driver's own and
// no closing line; read back with "uploadall" through a new client into an emptied list, the list holds
// the same equations under the same numbers.
TEST_F(Ch4600TransfersE2eTest, EquationListDownloadAllThenUploadAllGivesTheSameList)
{
    constexpr int kHeld = 3;
    for (int n = 1; n <= kHeld; ++n) {
        auto e = std::make_shared<ClsEquationInfoCh4600>();
        e->SetEquationID(n);
        e->SetControllerID(m_driver->ControllerID());
        e->SetContent(Content(n, Real(n, 100 + n)));
        m_driver->Equations().Add(e, NumberKey(n));
    }
    ShowEquationList();
    FrmMsgBox::Unload();
    SendTheBatch();
    Click(QStringLiteral("downloadall"), kEquationList);
    EXPECT_EQ(Count(QStringLiteral("formulas")), kHeld) << Log();
    EXPECT_EQ(FrmMsgBox::Text(), QString());
    EXPECT_FALSE(ModPublic::g_bOperating);

    NewClient(false);
    m_driver->SetEquations(std::make_shared<EquationList>());
    ui::FlexGrid& grid = ShowEquationList();
    FrmMsgBox::Unload();
    ReadThePanel();
    Click(QStringLiteral("uploadall"), kEquationList);
    EXPECT_EQ(FrmMsgBox::Text(), QString());
    ASSERT_EQ(m_driver->Equations().Count(), kHeld) << Log();
    for (int n = 1; n <= kHeld; ++n) {
        ASSERT_TRUE(m_driver->Equations().Contains(NumberKey(n))) << n;
        EXPECT_EQ((*m_driver->Equations().Item(NumberKey(n)))->GetRealContent(), Real(n, 100 + n)) << n;
        EXPECT_EQ(grid.TextMatrix(n, 0).value_or(QString()), QString::number(n));
    }
    EXPECT_FALSE(ModPublic::g_bOperating);
}
