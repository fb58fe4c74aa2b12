// An upload right after a clean download, in each family that talks to a panel, on every pane that
// reads its items from the panel and from the controller page: the keys, points, repeaters, network
// nodes and unregistered addresses the project holds free (no device on them), which the panel answers
// empty, agree with the project - no "上传出错" line, the pane's closing line, no difference in the
// pane's compare, the whole upload's success line. An item that really fails has its line and
// is the one "N 项出错" counts: a point holding a device that the panel has lost (its empty answer is a
// failed read, and the point keeps its device), and a device whose reply comes damaged. A loop
// without devices shows one empty row, which the device pane's transfers and its "载入" pass over.
#include "ClsComm.h"
#include "DriverHost.h"
#include "FamilyPanesFixture.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "PanelFaults.h"
#include "ProgressBar.h"
#include "Prompter.h"
#include "SimPanelLine.h"

#include <QJsonObject>
#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace
{
constexpr int kPort = 1;
constexpr int kPollMs = 2;
const QString kUploadFailure = QStringLiteral("上传出错");
const QString kDownloadFailure = QStringLiteral("下载出错");
const QString kQuestion = QStringLiteral("此操作将改变控制器相关定义，是否下载？");
// The 4600's whole download: its two questions, the read-back of the broadcast and telephone keys, then
// the success.
const QStringList kBatchDownload { QStringLiteral("是否将数据下载到控制器中?"),
    QStringLiteral("控制器是否处于<下载设备定义数据>状态?"),
    QStringLiteral("<下载设备定义数据>已完成，需要回读<广播/电话分区定义>核对。控制器是否已处于<上传设备定义数据>状态?"),
    QStringLiteral("<下载设备定义数据>成功!") };
const QStringList kBatchUpload { QStringLiteral(
                                     "系统需要从Qel4600控制器读取数据,是否继续<上传设备定义数据>?"),
    QStringLiteral("控制器是否已处于<上传设备定义数据>状态?"), QStringLiteral("<上传设备定义数据>成功!") };
// The code of multi-line point 2, a point that drives a device.
const QString kPointCode = QStringLiteral("520201");

// Answers a question with Yes and any other box with OK, and keeps the texts shown.
class AnsweringPrompter : public prompter::Prompter
{
public:
    QStringList texts;

protected:
    int showMessageBox(const prompter::MessageBoxRequest& request) override
    {
        texts << request.text;
        const int buttons = request.buttons();
        return buttons == prompter::vbYesNo || buttons == prompter::vbYesNoCancel ? prompter::vbYes
                                                                                  : prompter::vbOK;
    }
    std::optional<QString> showInputBox(const prompter::InputBoxRequest&) override { return std::nullopt; }
    std::optional<QString> showFileDialog(const prompter::FileDialogRequest&) override
    {
        return std::nullopt;
    }
    std::optional<std::int32_t> showColorDialog(const prompter::ColorDialogRequest&) override
    {
        return std::nullopt;
    }
};

// A pane that reads its items from the panel: its node's text, its toolbar, and the closing line of
// its "uploadall" (none where the family's pane writes none).
struct PaneCase {
    const char* node;
    const char* toolbar;
    std::optional<const char*> closing;
};

// An item the project holds with a device, which the panel loses after the download: its entry (the
// key `key` of `section`, or every entry holding `code`), the pane that reads it, the cell of the grid
// that shows its code, and the line its read writes there.
struct LostItem {
    const char* section;
    const char* key;
    const char* code;
    const char* node;
    const char* toolbar;
    int row;
    int col;
    const char* paneLine;
};

struct FamilyCase {
    const char* name;
    int type;
    int address;
    QStringList downloadBoxes; // the controller page's "download"
    QStringList uploadBoxes; // every upload that reads the panel
    const char* wholeClosing; // the controller page's "upload" without a failure
    std::vector<PaneCase> panes;
    // The items the panel loses, and the whole upload's lines for them.
    std::vector<LostItem> lost;
    QStringList lostWholeLines;
    // The device pane's and the whole upload's line for the item whose reply came damaged (in the whole
    // upload: the second item of the first stage of more items, or of `damagedWholeStage` items).
    const char* damagedLine;
    const char* damagedWholeLine;
    std::optional<int> damagedWholeStage;
    // Slots the panel answers empty after the download (section, key, entry): an address without a
    // registered device, a free repeater and network node.
    std::vector<std::array<const char*, 3>> emptySlots;
    // The link reads item by item: a damaged reply fails that item alone (the batch link fetches every
    // definition at its first read).
    bool readsItemByItem;
};
void PrintTo(const FamilyCase& c, std::ostream* os)
{
    *os << c.name;
}

QStringList LogLines()
{
    QStringList lines = FrmMsgBox::Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines;
}

QStringList FailureLines()
{
    QStringList failures;
    for (const QString& line : LogLines())
        if (line.startsWith(kUploadFailure) || line.startsWith(kDownloadFailure))
            failures << line;
    return failures;
}

// Lines as one text, one a line, for the comparisons to show.
std::string Text(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

class FreeItemsUploadTest : public FamilyPanesFixture, public ::testing::WithParamInterface<FamilyCase>
{
protected:
    void TearDown() override
    {
        m_line.Disconnect(kPort);
        FamilyPanesFixture::TearDown();
    }

    // Controller 1 of the family at its panel address: loop 1 with four devices and an unregistered
    // address, loop 2 without any;
    // a hand-key panel of 64 keys (key 3 bound to device 1, the others free); a multi-line panel whose
    // points 1 and 2 drive devices, 3-12 are free (of type 0 and 3 alike) and 13-14 were never stored;
    // a broadcast and a telephone panel of 90 keys, the first keys bound; two equations; on a 310 two
    // repeaters and two network nodes, the second of each free. A TS4600 holds its devices only.
    void StartFamily(const FamilyCase& f)
    {
        const int id = 1;
        const bool unit = f.type == 200;
        const bool flatKeys = f.type == 220;
        // The 310's codes name its address, loop and device address.
        const QString prefix = flatKeys ? QStringLiteral("50100") : QStringLiteral("51010");
        QStringList seed;
        seed << Controller(id, f.type, f.address) << Loop(id, 1, "回路 001") << Loop(id, 2, "回路 002")
             << Zone(id, 1, "一区");
        const int types[] = { unit ? 101 : 7, unit ? 102 : 23, unit ? 101 : 3, unit ? 101 : 12 };
        const char* texts[] = { "烟感", "排烟阀", "前室", "广播模块" };
        for (int a = 1; a <= 4; ++a) {
            const QByteArray code = (prefix + QString::number(a)).toLatin1();
            const bool bound = !unit && a == 1;
            const int keyLoop = bound && !flatKeys ? 1 : 0;
            seed << DeviceRow(id,
                { 1, a, types[a - 1], 1, true, 1, code.constData(), texts[a - 1], keyLoop, keyLoop,
                    bound ? (flatKeys ? 1 : 3) : 0 });
        }
        const QByteArray unregistered = (prefix + QStringLiteral("5")).toLatin1();
        seed << DeviceRow(id, { 1, 5, types[2], 1, false, 1, unregistered.constData(), "空位" });
        if (unit) {
            Begin(seed);
            return;
        }
        const QString boundCode = prefix + QStringLiteral("1");
        for (int k = 1; k <= 64; ++k) {
            const bool bound = flatKeys ? k == 1 : k == 3;
            seed << QStringLiteral(
                "INSERT INTO KeyInfo(ID, ControllerID, DeviceNumber, DevAddress, Devtype, KeyNum, "
                "panelnum, loopnum, ZoneNum, KeyType, Description) "
                "VALUES (%1, %2, '%3', %4, %5, %1, %6, 1, 0, 2, '')")
                        .arg(k)
                        .arg(id)
                        .arg(bound ? boundCode : QStringLiteral("000000"))
                        .arg(bound ? 1 : 0)
                        .arg(bound ? 7 : (k % 2 == 0 ? 0 : 3))
                        .arg(flatKeys ? 0 : 1);
        }
        const QByteArray pointCode = (prefix + QStringLiteral("2")).toLatin1();
        const QByteArray lostCode = kPointCode.toLatin1();
        for (int k = 1; k <= 12; ++k)
            seed << MultiKz(id, 1, 1, k,
                k == 1       ? 23
                    : k == 2 ? 24
                             : (k % 2 == 0 ? 0 : 3),
                k == 1       ? pointCode.constData()
                    : k == 2 ? lostCode.constData()
                             : "000000",
                k == 1       ? "风机"
                    : k == 2 ? "水泵"
                             : "");
        for (int k = 1; k <= 90; ++k) {
            const QByteArray broadcast = QStringLiteral("6101%1").arg(k, 2, 10, QLatin1Char('0')).toLatin1();
            const QByteArray telephone = QStringLiteral("6201%1").arg(k, 2, 10, QLatin1Char('0')).toLatin1();
            seed << BroadCastKey(id, 1, 1, k, 12, k <= 3 ? broadcast.constData() : "000000")
                 << BroadCastKey(id, 1, 2, k, 14, k <= 2 ? telephone.constData() : "000000");
        }
        // A condition term is a device's code and type, an action term its code, type and delay.
        const auto term = [&prefix](int device, const char* rest) {
            return prefix + QString::number(device) + QString::fromLatin1(rest);
        };
        const QString number = f.type == 290 ? QStringLiteral("000") : QStringLiteral("00");
        seed << Equation(id, 1, 0,
            number + QStringLiteral("1\t") + term(1, "07") + QStringLiteral("\t+\t") + term(2, "23")
                + QStringLiteral("\t=x\t") + term(3, "0300"))
             << Equation(id, 2, 0,
                    number + QStringLiteral("2\t") + term(4, "12") + QStringLiteral("\t=\t")
                        + term(2, "2305"));
        if (flatKeys)
            seed << QStringLiteral(
                "INSERT INTO repeaterinfo(ControllerID, SerialNumber, DeviceNumber, Description) "
                "VALUES (1, 1, '501009', '一楼显示盘')")
                 << QStringLiteral(
                        "INSERT INTO netnodeinfo(ControllerID, SerialNumber, DeviceNumber, Description) "
                        "VALUES (1, 1, '000001', '网络一')")
                 << QStringLiteral(
                        "INSERT INTO repeaterinfo(ControllerID, SerialNumber, DeviceNumber, Description) "
                        "VALUES (1, 2, '000000', '')")
                 << QStringLiteral(
                        "INSERT INTO netnodeinfo(ControllerID, SerialNumber, DeviceNumber, Description) "
                        "VALUES (1, 2, '000000', '')");
        Begin(seed);
    }

    void Begin(const QStringList& seed)
    {
        Seed(seed);
        if (HasFatalFailure())
            return;
        m_main = new FrmMain;
        ASSERT_TRUE(m_main->Form_Load());
        const FamilyCase& f = GetParam();
        m_line.Connect(
            m_dir.path(), kPort, QELCOM_LIBRARY, ClsComm::ProtocolCode(f.type), f.address, kPollMs);
    }

    ui::TreeNode* Node(const QString& text) const
    {
        for (ui::TreeNode* node : NodesOf(1))
            if (node->Text() == text)
                return node;
        return nullptr;
    }

    // Shows the node's pane with a press on it and presses the button `key` of `toolbar`, with an empty
    // message window (`first` runs right before the button); answers every box and keeps their texts.
    void Press(
        const QString& node, const char* toolbar, const char* key, const std::function<void()>& first = {})
    {
        ui::TreeNode* shown = Node(node);
        ASSERT_NE(shown, nullptr) << node.toStdString();
        ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, shown), QString());
        ui::Toolbar* bar = m_main->PaneToolbar(QString::fromLatin1(toolbar));
        ASSERT_NE(bar, nullptr);
        FrmMsgBox::Unload();
        m_boxes.texts.clear();
        if (first)
            first();
        ASSERT_TRUE(userinput::PressToolbarButton(*bar, QString::fromLatin1(key))) << toolbar << " " << key;
        EXPECT_FALSE(ModPublic::g_bOperating);
    }

    // Whether the pane of `node` offers the button `key` of `toolbar`.
    bool Offers(const QString& node, const char* toolbar, const char* key)
    {
        ui::TreeNode* shown = Node(node);
        if (!shown || !userinput::PressTreeNode(*m_main->TVController, shown).isEmpty())
            return false;
        ui::Toolbar* bar = m_main->PaneToolbar(QString::fromLatin1(toolbar));
        const int index = bar ? bar->ButtonIndex(QString::fromLatin1(key)) : 0;
        if (index < 1 || index > bar->actions().size())
            return false;
        const QWidget* button = bar->widgetForAction(bar->actions()[index - 1]);
        return button && button->isVisible() && button->isEnabled();
    }

    // Every reply of the panel comes damaged (a wrong sum) from the moment the command's progress reaches
    // `from` in a stage of more items (of `stageMax` items where one is given) until the next item is
    // done: that item fails alone.
    void DamageOneItemAfter(int from, std::optional<int> stageMax = std::nullopt)
    {
        auto armedIn = std::make_shared<std::optional<double>>();
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection
            = QObject::connect(m_main->ProgressBar, &QProgressBar::valueChanged, m_main, [=, this](int) {
                  const ui::ProgressBar& bar = *m_main->ProgressBar;
                  if (!*armedIn) {
                      if (bar.Max() <= from || (stageMax && bar.Max() != *stageMax) || bar.Value() < from)
                          return;
                      *armedIn = bar.Max();
                      m_line.WithPanel([](panelsim::SimPanel& panel) {
                          panel.Faults().Arm(panelsim::Fault::BadChecksum, 0);
                          return 0;
                      });
                  } else if (bar.Value() > from || bar.Max() != **armedIn) {
                      m_line.WithPanel([](panelsim::SimPanel& panel) {
                          panel.Faults().Clear();
                          return 0;
                      });
                      QObject::disconnect(*connection);
                  }
              });
    }

    // The panel answers the family's free slots empty.
    void EmptySlots(const FamilyCase& f)
    {
        m_line.WithPanel([&f](panelsim::SimPanel& panel) {
            for (const auto& [section, key, entry] : f.emptySlots)
                panel.Store().Set(
                    QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(entry));
            return 0;
        });
    }

    // The panel loses the item's entry: it answers that item empty from now on. Answers how many entries
    // went.
    int Lose(const LostItem& item)
    {
        return m_line.WithPanel([&item](panelsim::SimPanel& panel) {
            int removed = 0;
            const QJsonObject root = panel.Store().Root();
            for (auto section = root.begin(); section != root.end(); ++section) {
                if (*item.section && section.key() != QString::fromLatin1(item.section))
                    continue;
                const QJsonObject entries = section.value().toObject();
                for (auto entry = entries.begin(); entry != entries.end(); ++entry)
                    if (*item.key ? entry.key() == QString::fromLatin1(item.key)
                                  : entry.value().toString().contains(QString::fromLatin1(item.code))) {
                        panel.Store().Remove(section.key(), entry.key());
                        ++removed;
                    }
            }
            return removed;
        });
    }

    SimPanelLine m_line;
    AnsweringPrompter m_boxes;
};
} // namespace

TEST_P(FreeItemsUploadTest, FreeItemsAgreeAndOnlyRealFailuresCount)
{
    const FamilyCase& f = GetParam();
    StartFamily(f);
    if (HasFatalFailure())
        return;
    prompter::ScopedPrompter answering(m_boxes);
    const QString page = QStringLiteral("主机");

    // The whole controller goes to the panel.
    Press(page, "TBLControllerInfor", "download");
    EXPECT_EQ(Text(m_boxes.texts), Text(f.downloadBoxes));
    EXPECT_EQ(Text(FailureLines()), "");
    EmptySlots(f);

    // Each pane read back at once: the free keys and points agree, the closing line follows.
    for (const PaneCase& pane : f.panes) {
        SCOPED_TRACE(std::string(pane.node) + " " + pane.toolbar);
        Press(QString::fromUtf8(pane.node), pane.toolbar, "uploadall");
        EXPECT_EQ(Text(LogLines()), pane.closing ? *pane.closing : "");
    }
    // Each pane's compare finds the free keys and points equal to the panel's empty answers.
    for (const PaneCase& pane : f.panes) {
        if (!Offers(QString::fromUtf8(pane.node), pane.toolbar, "compareall"))
            continue;
        SCOPED_TRACE(std::string(pane.node) + " " + pane.toolbar + " compareall");
        Press(QString::fromUtf8(pane.node), pane.toolbar, "compareall");
        for (const QString& line : LogLines())
            EXPECT_FALSE(line.contains(QStringLiteral("不同")) || line.contains(QStringLiteral("出错")))
                << line.toStdString();
    }
    Press(page, "TBLControllerInfor", "upload");
    EXPECT_EQ(Text(m_boxes.texts), Text(f.uploadBoxes));
    EXPECT_EQ(Text(LogLines()), f.wholeClosing);

    // A loop without devices: its empty row is passed over by the refresh and by the transfers.
    ui::FlexGrid* devices = m_main->MSFGridDevicesDetail;
    Press(QStringLiteral("回路 002"), "TLBDevicesDetail", "refresh");
    EXPECT_EQ(m_boxes.texts.size(), 1);
    EXPECT_EQ(Text(LogLines()), "");
    EXPECT_EQ(devices->Rows(), 2);
    for (const char* key : { "uploadall", "downloadall" }) {
        Press(QStringLiteral("回路 002"), "TLBDevicesDetail", key);
        for (const QString& line : LogLines())
            EXPECT_FALSE(line.contains(QStringLiteral("出错"))) << key << " " << line.toStdString();
    }

    // Items holding a device that the panel has lost: each empty answer is that item's failure, with
    // its line alone, and the item keeps its device; the whole upload counts them and no other.
    if (!f.lost.empty()) {
        for (const LostItem& item : f.lost)
            ASSERT_EQ(Lose(item), 1) << item.node;
        for (const LostItem& item : f.lost) {
            SCOPED_TRACE(item.node);
            Press(QString::fromUtf8(item.node), item.toolbar, "uploadall");
            EXPECT_EQ(Text(LogLines()), item.paneLine);
            const ui::FlexGrid* grid = QString::fromLatin1(item.toolbar) == QStringLiteral("TLBHandKeyDetail")
                ? m_main->MSFGridHandKeyDetail
                : m_main->MSFGridMultiKzDetail;
            const QString held = *item.key ? QStringLiteral("501001") : QString::fromLatin1(item.code);
            EXPECT_EQ(
                grid->TextMatrix(item.row, item.col).value_or(QString()).toStdString(), held.toStdString());
        }
        Press(page, "TBLControllerInfor", "upload");
        QStringList failures = FailureLines();
        failures.sort();
        QStringList expected = f.lostWholeLines;
        expected.sort();
        EXPECT_EQ(Text(failures), Text(expected));
        EXPECT_TRUE(
            LogLines().contains(QStringLiteral("上传 控制器完成，%1 项出错").arg(f.lostWholeLines.size())))
            << FrmMsgBox::Text().toStdString();
        Press(page, "TBLControllerInfor", "download");
        EXPECT_EQ(Text(FailureLines()), "");
        EmptySlots(f);
    }

    // A damaged reply: that device alone fails, in the pane and in the whole upload.
    if (f.readsItemByItem) {
        Press(QStringLiteral("回路 001"), "TLBDevicesDetail", "uploadall",
            [this] { DamageOneItemAfter(1, 5); });
        EXPECT_EQ(Text(LogLines()), f.damagedLine);
        Press(page, "TBLControllerInfor", "upload", [&] { DamageOneItemAfter(1, f.damagedWholeStage); });
        EXPECT_EQ(Text(FailureLines()), f.damagedWholeLine);
        EXPECT_TRUE(LogLines().contains(QStringLiteral("上传 控制器完成，1 项出错")))
            << FrmMsgBox::Text().toStdString();
    }
}

// Multi-line point 2 lost: the pane's point of row 2 keeps its code (column 5).
const LostItem kLostPoint { "", "", "520201", "多线制 1", "TLBMultiKzDetail", 2, 5,
    "上传出错: 多线制 2 - 水泵" };
const LostItem kLostPointOn310 { "", "", "520201", "多线制", "TLBMultiKzDetail", 2, 5,
    "上传出错: 多线制 2 - 水泵" };

INSTANTIATE_TEST_SUITE_P(Families, FreeItemsUploadTest,
    ::testing::Values(FamilyCase { .name = "F7400",
                          .type = 255,
                          .address = 1,
                          .downloadBoxes = { kQuestion },
                          .uploadBoxes = {},
                          .wholeClosing = "上传 控制器完成",
                          .panes = { { "回路 001", "TLBDevicesDetail", "上传 设备成功" },
                              { "手动盘 1", "TLBHandKeyDetail", "上传 手动盘成功" },
                              { "多线制 1", "TLBMultiKzDetail", "上传 多线制成功" },
                              { "消防广播盘 1", "TLBBroadCastDetail", "上传 消防广播成功" },
                              { "消防电话盘 2", "TLBTelDetail", "上传 消防电话成功" },
                              { "联动公式", "TLBEquationDetail", "上传 联动公式成功" } },
                          .lost = { kLostPoint },
                          .lostWholeLines = { "上传出错: 多线制 2-水泵 在回路 1 中多线制盘 1" },
                          .damagedLine = "上传出错: 设备 2 - 排烟阀",
                          .damagedWholeLine = "上传出错: 设备 510102",
                          .damagedWholeStage = std::nullopt,
                          .emptySlots = { { "devices", "01-05", "0105ffffffff" } },
                          .readsItemByItem = true },
        FamilyCase { .name = "F4600",
            .type = 290,
            .address = 5,
            .downloadBoxes = kBatchDownload,
            .uploadBoxes = kBatchUpload,
            .wholeClosing = "上传 控制器完成",
            .panes = { { "回路 001", "TLBDevicesDetail", std::nullopt },
                { "手动盘 1", "TLBHandKeyDetail", std::nullopt },
                { "多线制 1", "TLBMultiKzDetail", "上传 多线制成功" },
                { "消防广播盘 1", "TLBBroadCastDetail", "上传 消防广播成功" },
                { "消防电话盘 2", "TLBTelDetail", "上传 消防电话成功" },
                { "联动公式", "TLBEquationDetail", std::nullopt } },
            .lost = { kLostPoint },
            .lostWholeLines = { "上传出错: 多线制 2-水泵 在回路 1 中多线制盘 1" },
            .damagedLine = "",
            .damagedWholeLine = "",
            .damagedWholeStage = std::nullopt,
            .emptySlots = {},
            .readsItemByItem = false },
        FamilyCase { .name = "F310",
            .type = 220,
            .address = 5,
            .downloadBoxes = { kQuestion },
            .uploadBoxes = {},
            .wholeClosing = "上传 控制器成功",
            .panes = { { "回路 001", "TLBDevicesDetail", "上传  设备成功" },
                { "手动盘", "TLBHandKeyDetail", "上传  手动键成功" },
                { "多线制", "TLBMultiKzDetail", "上传 多线制成功" },
                { "消防广播盘 1", "TLBBroadCastDetail", "上传 消防广播成功" },
                { "消防电话盘 2", "TLBTelDetail", "上传 消防电话成功" },
                { "显示盘", "TLBRepeaterDetail", "上传  显示盘成功" },
                { "网络节点", "TLBNetNodeDetail", "上传  网络节点成功" },
                { "联动公式", "TLBEquationDetail", "上传 联动公式成功" } },
            // Key 1 starts device 1 (address 1): the panel answers "no device" for it.
            .lost = { kLostPointOn310,
                { "manualKeys", "1", "", "手动盘", "TLBHandKeyDetail", 1, 3, "上传出错: 手动键 1 -" } },
            .lostWholeLines = { "上传出错: 多线制 2 - 水泵", "上传出错: 手动键 1" },
            .damagedLine = "上传出错: 设备 2 - 排烟阀",
            .damagedWholeLine = "上传出错: 多线制 2 - 水泵",
            // The multi-line points (the repeaters before them are a stage of two).
            .damagedWholeStage = 14,
            // Repeater 2 and network node 2 (station 64 + 2): the address, then every byte 0xFF.
            .emptySlots = { { "stations", "2", "02FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF" },
                { "stations", "66", "42FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF" } },
            .readsItemByItem = true },
        FamilyCase { .name = "TS4600",
            .type = 200,
            .address = 2,
            .downloadBoxes = { kQuestion },
            .uploadBoxes = {},
            .wholeClosing = "上传 控制器成功",
            .panes = { { "回路 001", "TLBDevicesDetail", "上传 设备成功" } },
            .lost = {},
            .lostWholeLines = {},
            .damagedLine = "上传出错: 设备 2 - 排烟阀",
            .damagedWholeLine = "上传出错: 设备 510102",
            .damagedWholeStage = std::nullopt,
            .emptySlots = { { "devices", "01-05", "0105ffffffff" } },
            .readsItemByItem = true }),
    [](const ::testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.name); });
