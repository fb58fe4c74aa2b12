// The workbook layer and the sheet procedures without the dialog: a full 740 controller exported,
// written, read back and imported comes back the same; the equation sheet form; the reader's refusals.
#include "ClsControlInfoCh4600.h"
#include "ClsControlInfoVa310.h"
#include "ClsNetNodeInfoVa310.h"
#include "ClsRecordInfo.h"
#include "ClsRptInfoVa310.h"
#include "DataOpsFixture.h"
#include "DefineTemplate.h"
#include "EquationSheetForm.h"
#include "ExchangeFamily.h"
#include "FrmMsgBox.h"
#include "FullController.h"
#include "HandKeyBinding.h"
#include "RunFrame.h"
#include "WorkbookExport.h"
#include "WorkbookImport.h"
#include "XlsxFile.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <QFile>
#include <QProcess>
#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

class WorkbookExchangeTest : public DataOpsFixture
{
protected:
    Workbook Template()
    {
        QString error;
        std::optional<Workbook> t = DefineTemplate::Load(DefineTemplate::DefaultPath(), &error);
        EXPECT_TRUE(t.has_value()) << error.toStdString();
        return t ? *t : Workbook();
    }

    // The controller exported into a file made from the template (streamed as the export runs), and
    // the file read back.
    Workbook ExportAndReadBack(const ClsControlInfo& c)
    {
        QuietRunFrame frame;
        WorkbookExport exporter(frame, c);
        exporter.SetRecordSource([](int, int, ClsRecordInfo&) { return false; });
        bool cancelled = true;
        QString error;
        {
            XlsxWriter out(Template(), File("round.xlsx"));
            EXPECT_EQ(exporter.Run(out, cancelled), 0);
            EXPECT_FALSE(cancelled);
            EXPECT_TRUE(out.Commit(&error)) << error.toStdString();
        }
        std::optional<Workbook> read = XlsxFile::Read(File("round.xlsx"), &error);
        EXPECT_TRUE(read.has_value()) << error.toStdString();
        return read ? *read : Workbook();
    }

    // The controller an import of the workbook with the family's option creates, numbered 1.
    std::shared_ptr<ClsControlInfo> NewController(
        const Workbook& book, ExchangeFamily::Option option = ExchangeFamily::Option::F7400)
    {
        const ExchangeFamily& family = ExchangeFamily::Of(option);
        auto c = ControllerDrivers::Create(WorkbookImport::TypeFor(family, book));
        c->ID = 1;
        c->SetControllerID(1);
        c->SetControllerType(WorkbookImport::TypeFor(family, book));
        return c;
    }
};

TEST_F(WorkbookExchangeTest, AFull740ControllerComesBackTheSame)
{
    const auto original = FullController::Make740(8);
    const Workbook book = ExportAndReadBack(*original);
    ASSERT_EQ(book.Count(), 9);
    EXPECT_EQ(book.Sheet("设备定义")->Cell(1, 1), "设备定义（共1936条）联网");
    EXPECT_EQ(book.Sheet("联动公式定义")->Cell(1, 1), "联动公式（共20条）");
    EXPECT_EQ(book.Sheet("设备定义")->Cell(3, 4), "010001"); // the code keeps its leading zero
    EXPECT_EQ(book.Sheet("设备定义")->Cell(2, 2), "回路"); // the template's headings are there

    // Imported straight from the file, a row at a time.
    const auto imported = NewController(book);
    QuietRunFrame frame;
    QString error;
    const std::unique_ptr<XlsxReader> file = XlsxReader::Open(File("round.xlsx"), &error);
    ASSERT_NE(file, nullptr) << error.toStdString();
    WorkbookImport importer(frame, ExchangeFamily::Of(ExchangeFamily::Option::F7400), *imported);
    ASSERT_TRUE(importer.Check(*file));
    ASSERT_EQ(importer.Run(*file), WorkbookImport::Outcome::Done);
    EXPECT_EQ(FullController::Dump(*imported), FullController::Dump(*original));
    // The export changed nothing of the controller it read.
    EXPECT_EQ(FullController::Dump(*original), FullController::Dump(*FullController::Make740(8)));
    EXPECT_TRUE(m_prompter->shown().empty());
}

TEST_F(WorkbookExchangeTest, AWorkbookWrittenByAnotherProgramImportsTheSame)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (QProcess::execute(python, { "-c", "import openpyxl" }) != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/install-deps installs it)";
    const auto original = FullController::Make740(2);
    ExportAndReadBack(*original);
    // openpyxl reads the tool's file and writes its own (shared strings, its own sheet layout).
    QProcess rewrite;
    rewrite.start(python,
        { QStringLiteral(QEL_SOURCE_DIR "/tests/tool/dataops/rewrite_workbook.py"), File("round.xlsx"),
            File("other.xlsx") });
    ASSERT_TRUE(rewrite.waitForFinished(60000));
    ASSERT_EQ(rewrite.exitCode(), 0) << rewrite.readAllStandardError().toStdString();
    QString error;
    std::optional<Workbook> book = XlsxFile::Read(File("other.xlsx"), &error);
    ASSERT_TRUE(book.has_value()) << error.toStdString();
    const auto imported = NewController(*book);
    QuietRunFrame frame;
    WorkbookImport importer(frame, ExchangeFamily::Of(ExchangeFamily::Option::F7400), *imported);
    ASSERT_TRUE(importer.Check(*book));
    ASSERT_EQ(importer.Run(*book), WorkbookImport::Outcome::Done);
    EXPECT_EQ(FullController::Dump(*imported), FullController::Dump(*original));
}

// A description goes to the panel: a character its code page lacks refuses the import with a message
// naming the row and the character.
TEST_F(WorkbookExchangeTest, ADescriptionWithACharacterThePanelLacksRefusesTheImport)
{
    const auto original = FullController::Make740(1);
    const Workbook clean = ExportAndReadBack(*original);
    const ExchangeFamily& family = ExchangeFamily::Of(ExchangeFamily::Option::F7400);
    struct Case {
        QString sheet;
        int row;
        int col;
        QString message;
    };
    const Case cases[] = {
        { QStringLiteral("设备定义"), 3, 7,
            QStringLiteral("设备定义导入出错，出错位置:3行")
                + clean.Sheet(QStringLiteral("设备定义"))->Cell(3, 4)
                + QStringLiteral("号设备\n第7列“一楼😀”：字符“😀”(U+1F600)不能下载到控制器: "
                                 "控制器的字符集中没有它") },
        { QStringLiteral("多线制定义"), 3, 8,
            QStringLiteral(
                "多线制定义导入出错，出错位置:3行\n第8列“一楼😀”：字符“😀”(U+1F600)不能下载到控制器: "
                "控制器的字符集中没有它") },
    };
    for (const Case& c : cases) {
        Workbook book = clean;
        ASSERT_NE(book.Sheet(c.sheet), nullptr) << c.sheet.toStdString();
        book.Sheet(c.sheet)->SetText(c.row, c.col, QStringLiteral("一楼😀"));
        const auto imported = NewController(book);
        QuietRunFrame frame;
        WorkbookImport importer(frame, family, *imported);
        ASSERT_TRUE(importer.Check(book));
        m_prompter->answerMsgBox(c.message, prompter::vbOK);
        EXPECT_EQ(importer.Run(book), WorkbookImport::Outcome::Failed) << c.sheet.toStdString();
    }
}

TEST_F(WorkbookExchangeTest, SevenSheetsKeepTheOlderStandardAndACancelStopsTheImport)
{
    const auto original = FullController::Make740(1);
    Workbook nine = ExportAndReadBack(*original);
    Workbook seven;
    for (const WorkbookSheet& s : nine.Sheets())
        if (s.Name() != "运行记录器" && s.Name() != "火警记录器")
            seven.AddSheet(s.Name()) = s;
    const ExchangeFamily& family = ExchangeFamily::Of(ExchangeFamily::Option::F7400);
    EXPECT_EQ(WorkbookImport::TypeFor(family, nine), 250);
    EXPECT_EQ(WorkbookImport::TypeFor(family, seven), 50);
    EXPECT_EQ(WorkbookImport::SheetsFor(family, 50),
        QStringList({ "设备定义", "手动键定义", "广播电话盘定义", "联动公式定义" }));

    const auto imported = NewController(nine);
    QuietRunFrame frame;
    frame.cancelAt = 3;
    WorkbookImport importer(frame, family, *imported);
    EXPECT_EQ(importer.Run(nine), WorkbookImport::Outcome::Cancelled);
}

TEST_F(WorkbookExchangeTest, ATypeTheCatalogueLacksIsReportedAndImportedAsUndefined)
{
    if (const std::optional<int> at = ModPublic::g_colDevTypes.IndexOf(NumberKey(99)))
        ModPublic::g_colDevTypes.Remove(*at);
    Workbook book = ExportAndReadBack(*FullController::Make740(1, 0));
    book.Sheet("设备定义")->SetText(3, 5, "99未知");
    // The 740's panel keeps seven characters of it, and so does the project: one line says so.
    book.Sheet("设备定义")->SetText(4, 7, "一二三四五六七八九十一二三四五六七八");
    const auto imported = NewController(book);
    QuietRunFrame frame;
    WorkbookImport importer(frame, ExchangeFamily::Of(ExchangeFamily::Option::F7400), *imported);
    m_prompter->answerMsgBox("请检查010001号设备定义或添加新的设备类型99", prompter::vbOK);
    ASSERT_EQ(importer.Run(book), WorkbookImport::Outcome::Done);
    EXPECT_EQ(m_prompter->shown().at(0).title, "导入有误");
    const auto& loop = *imported->loops().Item(1);
    EXPECT_EQ((*loop->Devices().Item(NumberKey(1)))->DeviceType(), 0);
    EXPECT_EQ((*loop->Devices().Item(NumberKey(2)))->Description(), "一二三四五六七");
    EXPECT_TRUE(FrmMsgBox::Text().contains(
        "设备定义第4行的描述“一二三四五六七八九十一二三四五六七八”超过7个字符，已截为“一二三四五六七”"))
        << FrmMsgBox::Text().toStdString();
}

TEST_F(WorkbookExchangeTest, EventRecordsOfThe4600FamilyComeFromTheRecordSource)
{
    auto c = FullController::Make740(0, 0);
    c->SetControllerType(ClsControlInfo::kType4600Batch);
    Workbook book = Template();
    QuietRunFrame frame;
    WorkbookExport exporter(frame, *c);
    // Three run records, no operation records, one fire record with the gas-free "**" type.
    exporter.SetRecordSource([](int kind, int index, ClsRecordInfo& r) {
        if (kind == ClsRecordInfo::kRunRecord && index < 3) {
            r.SetRunType("火警");
            r.SetOccurTime("2026-01-02 03:04:05");
            r.SetDeviceNumber(QStringList({ "01000303", "01000490", "010005**" })[index]);
            r.SetDescription(QString("记录%1").arg(index));
            return true;
        }
        if (kind == ClsRecordInfo::kFireAlarmRecord && index == 0) {
            r.SetOccurTime("t");
            r.SetDeviceNumber("010009**");
            r.SetDescription("d");
            return true;
        }
        return false;
    });
    bool cancelled = false;
    EXPECT_EQ(exporter.Run(book, cancelled), 0);
    const WorkbookSheet* run = book.Sheet("运行记录器");
    EXPECT_EQ(run->Cell(1, 1), "运行记录（共3条）");
    EXPECT_EQ(run->Cell(3, 4), "010003");
    EXPECT_EQ(run->Cell(3, 5), FullController::TypeName(3));
    EXPECT_EQ(run->Cell(4, 5), "主电故障");
    EXPECT_EQ(run->Cell(5, 5), "");
    EXPECT_EQ(book.Sheet("火警记录器")->Cell(3, 4), "初始化未定义");
    EXPECT_EQ(book.Sheet("操作记录器")->Cell(1, 1), "操作记录"); // the template's caption stays
}

// No option imports a TS4600 or an NB4600, but both export: the three basic sheets only, device types
// of three digits whole, and the NB4600's hand keys from the flat list it keeps them in. A key's type
// is named from the family's own catalogue as the device sheet names it: a TS4600 key holds the panel's
// code (1 for type 101), an NB4600 key the whole type. The device sheet's title names the family, for
// the import to refuse the workbook.
TEST_F(WorkbookExchangeTest, TheTS4600AndTheNB4600ExportTheirBasicSheets)
{
    struct Case {
        int type;
        int deviceType; // of device 1 of loop 1, the device of the first key row
        QString deviceTitle;
        QString handKeyTitle;
        QString firstKeyRow; // columns 2-6 of row 3
    };
    const Case cases[] = {
        { ClsControlInfo::kTypeTS4600, 101, "设备定义（共242条）联网（TS4600电气火灾监控设备）", "手动键定义(共1条)",
            "1|1|1|010001|101漏电探测器" },
        { ClsControlInfo::kTypeNB4600, 203, "设备定义（共242条）联网（NB4600可燃气体控制器）", "手动键定义(共4条)",
            "1|0|1|010001|203点型感烟" },
    };
    const Workbook templ = Template();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto controller = FullController::Make({ c.type, { 1 }, 3, false, 3 });
        const auto& loop = *controller->loops().Item(1);
        const auto& device = *loop->Devices().Item(NumberKey(1));
        device->SetDeviceType(c.deviceType);
        const int keyType = c.type == ClsControlInfo::kTypeTS4600 ? c.deviceType % 100 : c.deviceType;
        if (c.type == ClsControlInfo::kTypeTS4600) {
            // The TS4600's loops hold no panels here: one panel whose first key is bound to the device.
            auto key = FamilyRecords::ForType(c.type).newHandKey();
            key->SetID(1);
            key->SetKeyNum(1);
            key->Setpanelnum(1);
            key->Setloopnum(1);
            key->SetDeviceNumber(device->DeviceNumber());
            key->SetDevtype(keyType);
            auto panel = std::make_shared<KeyPanel>();
            panel->Add(key, NumberKey(1));
            loop->handkeys().Add(panel);
        } else {
            const auto& key = *controller->handkeys().Item(NumberKey(1));
            ASSERT_EQ(key->DeviceNumber(), device->DeviceNumber());
            key->SetDevtype(keyType);
        }
        Workbook book = templ;
        QuietRunFrame frame;
        WorkbookExport exporter(frame, *controller);
        bool cancelled = true;
        EXPECT_EQ(exporter.Run(book, cancelled), 0);
        EXPECT_EQ(
            WorkbookExport::SheetsFor(c.type), QStringList({ "设备定义", "手动键定义", "联动公式定义" }));
        const WorkbookSheet& devices = *book.Sheet("设备定义");
        EXPECT_EQ(devices.Cell(1, 1), c.deviceTitle);
        EXPECT_TRUE(devices.Cell(3, 5).startsWith(QString::number(c.deviceType)))
            << devices.Cell(3, 5).toStdString();
        const WorkbookSheet& keys = *book.Sheet("手动键定义");
        EXPECT_EQ(keys.Cell(1, 1), c.handKeyTitle);
        const QString row = keys.Cell(3, 1).isEmpty()
            ? QString()
            : QStringList(
                { keys.Cell(3, 2), keys.Cell(3, 3), keys.Cell(3, 4), keys.Cell(3, 5), keys.Cell(3, 6) })
                  .join('|');
        EXPECT_EQ(row, c.firstKeyRow) << row.toStdString();
        EXPECT_EQ(book.Sheet("联动公式定义")->Cell(1, 1), "联动公式（共3条）");
        // The sheets the type does not fill stay as the template has them.
        for (const char* untouched : { "广播电话盘定义", "多线制定义", "显示盘和网络节点", "运行记录器" })
            EXPECT_EQ(book.Sheet(untouched)->Cell(1, 1), templ.Sheet(untouched)->Cell(1, 1)) << untouched;
    }
}

TEST_F(WorkbookExchangeTest, RepeatersAndNodesComeBackAlsoWhenThereAreMoreNodes)
{
    // The 310 family's defaults: repeaters 1-64 and nodes 1-32, unnumbered.
    const auto defaults = [] {
        auto c = std::make_shared<ClsControlInfo>();
        c->SetControllerType(ClsControlInfo::kType310);
        for (int n = 1; n <= 64; ++n) {
            auto r = std::make_shared<ClsRptInfoVa310>();
            r->SetSerialNumber(n);
            c->Repeaters().Add(r, NumberKey(n));
        }
        for (int n = 1; n <= 32; ++n) {
            auto node = std::make_shared<ClsNetNodeInfoVa310>();
            node->SetSerialNumber(n);
            c->NetNodes().Add(node, NumberKey(n));
        }
        return c;
    };
    const auto original = defaults();
    (*original->Repeaters().Item(3))->SetDeviceNumber("000301");
    (*original->Repeaters().Item(3))->SetDescription("三楼");
    for (int n : { 2, 5, 7 }) {
        (*original->NetNodes().Item(n))->SetDeviceNumber(QString("00%1").arg(n, 4, 10, QChar('0')));
        (*original->NetNodes().Item(n))->SetDescription(QString("节点%1").arg(n));
    }
    Workbook book = Template();
    QuietRunFrame frame;
    WorkbookExport exporter(frame, *original);
    ASSERT_TRUE(exporter.ExportRepeaterNodeSheet(*book.Sheet("显示盘和网络节点")));
    const WorkbookSheet& sheet = *book.Sheet("显示盘和网络节点");
    EXPECT_EQ(sheet.Cell(4, 1), "3");
    EXPECT_EQ(sheet.Cell(5, 1), "");
    EXPECT_EQ(sheet.Cell(6, 4), "7");
    EXPECT_EQ(sheet.Cell(2, 1), "显示盘"); // the template's rows stay

    const auto imported = defaults();
    WorkbookImport importer(frame, ExchangeFamily::Of(ExchangeFamily::Option::F310), *imported);
    ASSERT_TRUE(importer.ImportRepeaterNodeSheet(sheet));
    const auto dump = [](ClsControlInfo& c) {
        QStringList out;
        for (const auto& r : c.Repeaters())
            out << QString("r%1 %2 %3").arg(r->SerialNumber()).arg(r->DeviceNumber(), r->Description());
        for (const auto& n : c.NetNodes())
            out << QString("n%1 %2 %3").arg(n->SerialNumber()).arg(n->DeviceNumber(), n->Description());
        return out;
    };
    EXPECT_EQ(dump(*imported), dump(*original));

    // A controller being imported holds no repeaters or nodes yet: those of a new 310 controller are
    // made first, and the sheet's rows describe them.
    auto bare = std::make_shared<ClsControlInfo>();
    bare->SetControllerType(ClsControlInfo::kType310);
    WorkbookImport intoNew(frame, ExchangeFamily::Of(ExchangeFamily::Option::F310), *bare);
    ASSERT_TRUE(intoNew.ImportRepeaterNodeSheet(sheet));
    EXPECT_EQ(dump(*bare), dump(*original));
}

// A repeater's or network node's number or text holding a character no panel takes (a control
// character, one outside the panels' code page) goes to the sheet without it, each change named in the
// message window; the 310 import takes the sheet back, and the exported controller keeps its texts.
TEST_F(WorkbookExchangeTest, RepeaterAndNodeTextsGoOutAsAPanelTakesThem)
{
    const auto make = [] {
        auto c = std::make_shared<ClsControlInfo>();
        c->SetControllerType(ClsControlInfo::kType310);
        for (int n = 1; n <= 2; ++n) {
            auto r = std::make_shared<ClsRptInfoVa310>();
            r->SetSerialNumber(n);
            c->Repeaters().Add(r, NumberKey(n));
            auto node = std::make_shared<ClsNetNodeInfoVa310>();
            node->SetSerialNumber(n);
            c->NetNodes().Add(node, NumberKey(n));
        }
        return c;
    };
    const auto original = make();
    (*original->Repeaters().Item(1))->SetDeviceNumber("000101");
    (*original->Repeaters().Item(1))->SetDescription(QString::fromUtf8("三\n楼"));
    (*original->NetNodes().Item(2))->SetDeviceNumber(QString::fromUtf8("000\t002"));
    (*original->NetNodes().Item(2))->SetDescription(QString::fromUtf8("节点🔥二"));
    FrmMsgBox::Unload();
    Workbook book = Template();
    QuietRunFrame frame;
    WorkbookExport exporter(frame, *original);
    ASSERT_TRUE(exporter.ExportRepeaterNodeSheet(*book.Sheet("显示盘和网络节点")));
    const WorkbookSheet& sheet = *book.Sheet("显示盘和网络节点");
    EXPECT_EQ(sheet.Cell(4, 3), "三楼");
    // The two lists go side by side: node 2, the first numbered one, shares row 4 with repeater 1.
    EXPECT_EQ(sheet.Cell(4, 5), "000002");
    EXPECT_EQ(sheet.Cell(4, 6), "节点二");
    const QString log = FrmMsgBox::Text();
    for (const char* line : {
             "火灾显示盘/网络节点定义第4行的显示盘描述含有控制字符(U+000A)，不能下载到控制器，"
             "已删去不能下载的字符，改为“三楼”",
             "火灾显示盘/网络节点定义第4行的网络节点编号含有控制字符(U+0009)，不能下载到控制器，"
             "已删去不能下载的字符，改为“000002”",
             "火灾显示盘/网络节点定义第4行的网络节点描述字符“🔥”(U+1F525)不能下载到控制器: "
             "控制器的字符集中没有它，已删去不能下载的字符，改为“节点二”",
         })
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("已删去不能下载的字符")), 3) << log.toStdString();
    EXPECT_EQ((*original->Repeaters().Item(1))->Description(), QString::fromUtf8("三\n楼"));

    const auto imported = make();
    WorkbookImport importer(frame, ExchangeFamily::Of(ExchangeFamily::Option::F310), *imported);
    ASSERT_TRUE(importer.ImportRepeaterNodeSheet(sheet));
    EXPECT_EQ((*imported->Repeaters().Item(1))->Description(), "三楼");
    EXPECT_EQ((*imported->NetNodes().Item(2))->DeviceNumber(), "000002");
    EXPECT_EQ((*imported->NetNodes().Item(2))->Description(), "节点二");
}

// A cancel while the repeater and network-node sheet is written ends it with the progress pair hidden,
// as every other way out of a sheet does: at a repeater and at a network node.
TEST_F(WorkbookExchangeTest, ACancelledRepeaterSheetHidesItsProgress)
{
    class ShownFrame : public QuietRunFrame
    {
    public:
        void ShowProgress(bool shown) override { this->shown = shown; }
        bool shown = false;
    };
    auto c = std::make_shared<ClsControlInfo>();
    c->SetControllerType(ClsControlInfo::kType310New);
    auto repeater = std::make_shared<ClsRptInfoVa310>();
    repeater->SetSerialNumber(1);
    repeater->SetDeviceNumber("00000101");
    c->Repeaters().Add(repeater, NumberKey(1));
    auto node = std::make_shared<ClsNetNodeInfoVa310>();
    node->SetSerialNumber(1);
    node->SetDeviceNumber("00000201");
    c->NetNodes().Add(node, NumberKey(1));
    struct Case {
        const char* at;
        int cancelAt; // polls answered before the cancel
        QString repeaterCell;
    };
    const Case cases[] = { { "repeater", 0, "" }, { "network node", 1, "1" } };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.at);
        Workbook book = Template();
        ShownFrame frame;
        frame.cancelAt = k.cancelAt;
        WorkbookExport exporter(frame, *c);
        EXPECT_TRUE(exporter.ExportRepeaterNodeSheet(*book.Sheet("显示盘和网络节点")));
        EXPECT_TRUE(frame.Cancelled());
        EXPECT_FALSE(frame.shown);
        EXPECT_EQ(book.Sheet("显示盘和网络节点")->Cell(4, 1), k.repeaterCell);
        EXPECT_EQ(book.Sheet("显示盘和网络节点")->Cell(4, 4), "");
    }
}

// A row of the hand-key, broadcast or multi-line sheet may name a loop the device sheet did not, as an
// exported loop without a registered device is named in those sheets alone: the import makes the loop
// as the device sheet makes one, every address of it unregistered, and reads the row into it. A loop
// number no loop can have, and any loop but the first in a family of one loop, still refuse the import.
TEST_F(WorkbookExchangeTest, ALoopOnlyALaterSheetNamesIsMadeAndAnImpossibleOneRefused)
{
    using CT = ClsControlInfo;
    struct Case {
        const char* name;
        ExchangeFamily::Option option;
        FullController::Shape shape;
        QString sheet;
        int loop; // written into column 2 of the sheet's first data row
        QString refusal; // "" when the import is complete
    };
    const FullController::Shape f740 { CT::kType740New, { 1 }, 3, true, 3 };
    const FullController::Shape f4600 { CT::kType4600New, { 1 }, 3, false, 4 };
    const FullController::Shape f310 { CT::kType310New, { 1 }, 3, false, 3 };
    const Case cases[] = {
        { "hand key, 740", ExchangeFamily::Option::F7400, f740, "手动键定义", 2, "" },
        { "broadcast, 740", ExchangeFamily::Option::F7400, f740, "广播电话盘定义", 99, "" },
        { "multi-line, 740", ExchangeFamily::Option::F7400, f740, "多线制定义", 7, "" },
        { "short loop, 4600", ExchangeFamily::Option::F4600, f4600, "多线制定义", 64, "" },
        { "hand key, loop 100", ExchangeFamily::Option::F7400, f740, "手动键定义", 100,
            "手动键定义导入出错，出错位置:3行\n设备定义中没有回路100" },
        { "broadcast, loop 0", ExchangeFamily::Option::F7400, f740, "广播电话盘定义", 0,
            "广播电话盘定义导入出错，出错位置:3行\n设备定义中没有回路0" },
        { "multi-line, loop -1", ExchangeFamily::Option::F4600, f4600, "多线制定义", -1,
            "多线制定义导入出错，出错位置:3行\n设备定义中没有回路-1" },
        { "broadcast, 310 loop 2", ExchangeFamily::Option::F310, f310, "广播电话盘定义", 2,
            "广播电话盘定义导入出错，出错位置:3行\n设备定义中没有回路2" },
    };
    ClsControlInfoCh4600::RegisterDriver();
    ClsControlInfoVa310::RegisterDriver();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Workbook book = ExportAndReadBack(*FullController::Make(k.shape));
        ASSERT_NE(book.Sheet(k.sheet), nullptr);
        book.Sheet(k.sheet)->SetNumber(3, 2, k.loop);
        const ExchangeFamily& family = ExchangeFamily::Of(k.option);
        const auto c = NewController(book, k.option);
        const int type = c->ControllerType();
        QuietRunFrame frame;
        WorkbookImport importer(frame, family, *c);
        if (!k.refusal.isEmpty()) {
            m_prompter->answerMsgBox(k.refusal, prompter::vbOK);
            EXPECT_EQ(importer.Run(book), WorkbookImport::Outcome::Failed);
            EXPECT_EQ(m_prompter->shownTexts(), QStringList { k.refusal });
            m_prompter->clear();
            continue;
        }
        ASSERT_EQ(importer.Run(book), WorkbookImport::Outcome::Done);
        EXPECT_TRUE(m_prompter->shown().empty());
        const auto* made = c->loops().Item(NumberKey(k.loop));
        ASSERT_TRUE(made && *made);
        ClsLoopInfo& loop = **made;
        EXPECT_EQ(loop.Description(), QStringLiteral("回路 ") + CellValue::Digits(k.loop, 3));
        EXPECT_EQ(loop.Devices().Count(), FamilyRecords::ForType(type).SlotsPerLoop(k.loop));
        for (const auto& d : loop.Devices())
            EXPECT_FALSE(d->RegisteredFlag()) << d->onecode();
        // The row's item is in the loop.
        if (k.sheet == "手动键定义")
            EXPECT_EQ((*(*loop.handkeys().Item(1))->Item(NumberKey(1)))->DeviceNumber(),
                book.Sheet(k.sheet)->Cell(3, 5));
        else if (k.sheet == "广播电话盘定义")
            EXPECT_EQ((*(*loop.BroadCasts().Item(1))->Item(NumberKey(1)))->BroadCastNumber(),
                book.Sheet(k.sheet)->Cell(3, 5));
        else
            EXPECT_EQ((*(*loop.MultiKzs()->Item(1))->Item(NumberKey(1)))->MultiKzNumber(),
                book.Sheet(k.sheet)->Cell(3, 5));
    }
    for (int type : { 190, 193, 290, 20, 220 })
        ControllerDrivers::Unregister(type);
}

// The hand-key sheet binds a key as every other path does: a row whose device an earlier row's key has
// taken is named in the message window and its key left free (one device, one key); a 310 key names a
// device of the first loop by its address, so a row naming a loop-2 device gives the key the code alone
// and binds no device.
TEST_F(WorkbookExchangeTest, AHandKeyRowBindsOnlyAFreeDeviceTheKeyCanName)
{
    using CT = ClsControlInfo;
    struct Case {
        const char* name;
        ExchangeFamily::Option option;
        FullController::Shape shape;
        int loop, onecode; // the device row 4 is given (row 3 names loop 1's device 1)
        QString line; // the message window's line, "" for none
    };
    const QString taken = QStringLiteral(
        "手动键定义第4行的设备“010001”已由其他手动键启动，已改为空闲编码“000000”");
    const Case cases[] = {
        { "740, a device row 3 took", ExchangeFamily::Option::F7400, { CT::kType740New, { 1 }, 3, true, 3 }, 1,
            1, taken },
        { "4600, a device row 3 took", ExchangeFamily::Option::F4600, { CT::kType4600New, { 1 }, 3, false, 4 },
            1, 1, taken },
        { "310, a loop-2 device", ExchangeFamily::Option::F310, { CT::kType310New, { 1, 2 }, 3, false, 3 }, 2, 1,
            "" },
    };
    ClsControlInfoCh4600::RegisterDriver();
    ClsControlInfoVa310::RegisterDriver();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FrmMsgBox::Unload();
        const auto original = FullController::Make(k.shape);
        Workbook book = ExportAndReadBack(*original);
        WorkbookSheet* keys = book.Sheet("手动键定义");
        ASSERT_NE(keys, nullptr);
        const ClsDevInfo& named = **(*original->loops().Item(NumberKey(k.loop)))->Devices().Item(NumberKey(k.onecode));
        keys->SetText(4, 5, named.DeviceNumber());
        keys->SetText(4, 6, CellValue::Digits(named.DeviceType(), 2) + FullController::TypeName(named.DeviceType()));
        const auto c = NewController(book, k.option);
        QuietRunFrame frame;
        WorkbookImport importer(frame, ExchangeFamily::Of(k.option), *c);
        ASSERT_EQ(importer.Run(book), WorkbookImport::Outcome::Done);
        const bool flat = k.shape.type == CT::kType310New;
        const auto keyOfRow = [&](int number) {
            if (flat)
                return *c->handkeys().Item(NumberKey(number));
            return *(*(*c->loops().Item(NumberKey(1)))->handkeys().Item(1))->Item(NumberKey(number));
        };
        const auto device = [&](int loop, int onecode) {
            return *(*c->loops().Item(NumberKey(loop)))->Devices().Item(NumberKey(onecode));
        };
        // Row 3: key 1 and loop 1's device 1 name each other.
        EXPECT_EQ(keyOfRow(1)->DeviceNumber(), QStringLiteral("010001"));
        EXPECT_EQ(keyOfRow(1)->DevAddress(), 1);
        EXPECT_EQ(device(1, 1)->traycode(), 1);
        // Row 4: key 2 binds no device; the device it named before the sheet was changed holds no key.
        EXPECT_EQ(keyOfRow(2)->DevAddress(), 0);
        EXPECT_EQ(keyOfRow(2)->DeviceNumber(), k.line.isEmpty() ? named.DeviceNumber() : QStringLiteral("000000"));
        EXPECT_EQ(device(k.loop, k.onecode)->traycode(), k.loop == 1 ? 1 : 0);
        const HandKeyBinding binding(*c);
        for (const auto& d : binding.Devices())
            EXPECT_FALSE(binding.DeviceNames(*d, *keyOfRow(2)))
                << "device " << d->DeviceNumber().toStdString() << " of loop " << d->LoopNumber() << " holds key 2";
        EXPECT_TRUE(binding.Disagreements().empty());
        if (k.line.isEmpty())
            EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("手动键定义"))) << FrmMsgBox::Text().toStdString();
        else
            EXPECT_TRUE(FrmMsgBox::Text().contains(k.line)) << FrmMsgBox::Text().toStdString();
    }
    for (int type : { 190, 193, 290, 20, 220 })
        ControllerDrivers::Unregister(type);
}

// A type cell is read as the export writes it: the code in two digits or more, then the catalogue's
// name or the new-standard name, either of which may begin with a digit. A cell that matches no entry
// keeps the reading by its digits.
TEST(TypeCellTest, TheCodeTheExportWroteIsReadBack)
{
    const std::map<int, QStringList> catalogue { { 0, { "未定义" } }, { 7, { "2线制" } }, { 10, { "感烟" } },
        { 14, { "感温", "4总线" } }, { 17, { "3线制" } }, { 101, { "漏电探测器" } }, { 150, { "0区" } } };
    const CellValue::TypeNameOf nameOf = [&](int code) {
        const auto found = catalogue.find(code);
        return found == catalogue.end() ? QStringList() : found->second;
    };
    struct Case {
        const char* cell;
        int highest;
        std::optional<int> code;
    };
    const Case cases[] = {
        // Names beginning with a digit.
        { "072线制", 99, 7 },
        { " 173线制 ", 99, 17 },
        { "173线制", 199, 17 },
        { "1500区", 199, 150 },
        { "10感烟", 99, 10 },
        // A new-standard name beginning with a digit.
        { "144总线", 99, 14 },
        { "144总线", 199, 14 },
        { "14感温", 199, 14 },
        // Three-digit types: read whole, past a family of two-digit types (which refuses them).
        { "101漏电探测器", 199, 101 },
        { "101漏电探测器", 99, 101 },
        { "1500区", 99, 1500 },
        { "0107", 99, 107 },
        { "100", 99, 100 },
        // Types the catalogue lacks (or a name it does not hold): a zero and further digits before a
        // name are a two-digit code, as no longer code is written with a leading zero; else every digit.
        { "052线制", 99, 5 },
        { "052线制", 199, 5 },
        { "252线制", 99, 252 },
        { "102感烟", 199, 102 },
        { "07手报", 99, 7 },
        { "07", 99, 7 },
        { "7", 99, 7 },
        // No type.
        { "5感烟", 99, std::nullopt },
        { "7.5", 99, std::nullopt },
        { "-5", 99, std::nullopt },
        { "", 99, std::nullopt },
        { "感烟", 99, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " up to " + std::to_string(c.highest));
        EXPECT_EQ(CellValue::TypeCode(QString::fromUtf8(c.cell), c.highest, nameOf), c.code);
    }
}

// A type cell as the export writes it reads back as its code in any project, whether the importing
// project's catalogue holds the name or names the type otherwise: a name that begins with a digit is
// set off by "-", so its digits do not run on into the code (type 14 "3线制" is not read as 143).
TEST(TypeCellTest, TheExportsTypeCellReadsBackInAnyProject)
{
    const std::map<int, QString> catalogue { { 0, "未定义" }, { 7, "2线制" }, { 10, "感烟" }, { 14, "3线制" },
        { 101, "漏电探测器" }, { 150, "0区" } };
    const CellValue::TypeNameOf holdsNames = [&](int code) {
        const auto found = catalogue.find(code);
        return found == catalogue.end() ? QStringList() : QStringList { found->second };
    };
    const CellValue::TypeNameOf namesOtherwise = [](int) { return QStringList { QStringLiteral("其他") }; };
    for (const auto& [code, name] : catalogue) {
        const QString cell = CellValue::TypeText(code, name);
        SCOPED_TRACE(cell.toStdString());
        EXPECT_EQ(cell, CellValue::Digits(code, 2) + (name.at(0).isDigit() ? "-" : "") + name);
        EXPECT_EQ(CellValue::TypeCode(cell, 199, holdsNames), code);
        EXPECT_EQ(CellValue::TypeCode(cell, 199, namesOtherwise), code);
    }
    EXPECT_EQ(CellValue::TypeText(14, "3线制"), "14-3线制");
    EXPECT_EQ(CellValue::TypeText(7, "感烟"), "07感烟");
}

TEST(EquationSheetFormTest, PiecesResultPartAndGasTest)
{
    const QString c1 = "C1aaaaaa", c2 = "C2bbbbbb", c3 = "C3cccccc", a1 = "A1dddd3705", a2 = "A2eeeeeeee";
    EXPECT_EQ(EquationSheetForm::FromRealContent(c1 + "+" + c2 + "x" + c3 + "==x" + a1 + a2),
        c1 + "+ " + c2 + "x " + c3 + "==x " + a1 + " " + a2);
    EXPECT_EQ(EquationSheetForm::FromRealContent(c1 + "=" + a1), c1 + "= " + a1);
    EXPECT_EQ(EquationSheetForm::FromRealContent(c1 + "=x" + a1), c1 + "=x " + a1);
    EXPECT_EQ(EquationSheetForm::FromRealContent(c1 + "==" + a1), c1 + "== " + a1);
    EXPECT_EQ(EquationSheetForm::ResultPartOf("001\tC1\t=\tA1"), "\tA1");
    EXPECT_EQ(EquationSheetForm::ResultPartOf("abcX"), "");
    const QString gas = "\t" + QString("0100033705") + "\t \t";
    EXPECT_TRUE(EquationSheetForm::IsGasEquation("01000103\t=" + gas));
    EXPECT_FALSE(EquationSheetForm::IsGasEquation("01000137\t=\t0100031605\t \t"));
}

TEST(XlsxFileTest, RefusesWhatIsNoWorkbook)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "empty.xlsx", QByteArray() },
        { "text.xlsx", QByteArray("not a workbook at all") },
        // A zip without the workbook's parts.
        { "zip.xlsx", QByteArray::fromHex("504b0506000000000000000000000000000000000000") },
    };
    for (const auto& c : cases) {
        QFile f(dir.filePath(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        QString error;
        EXPECT_FALSE(XlsxFile::Read(f.fileName(), &error).has_value()) << c.name;
        EXPECT_EQ(error, "文件不是Excel工作簿(.xlsx)") << c.name;
    }
}

// The streamed writer takes rows from the top down only (a row above the one in hand fails the
// workbook, and nothing is written); the streamed reader gives the cells of any row, also going back up.
TEST(XlsxFileTest, StreamedRowsGoDownAndAreReadInAnyOrder)
{
    QTemporaryDir dir;
    Workbook layout;
    WorkbookSheet& sheet = layout.AddSheet("表");
    sheet.SetText(1, 1, "标题");
    sheet.SetText(2, 2, "表头");
    sheet.SetTextColumn(3);
    {
        XlsxWriter writer(layout, dir.filePath("up.xlsx"));
        SheetOutput* out = writer.OutputSheet("表");
        ASSERT_NE(out, nullptr);
        out->SetText(5, 1, "五");
        out->SetText(3, 1, "三");
        QString error;
        EXPECT_FALSE(writer.Commit(&error));
        EXPECT_EQ(error,
            "不能写入文件 " + QDir::toNativeSeparators(dir.filePath("up.xlsx"))
                + "：表单表的第3行写在了第5行之后");
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    const QString path = dir.filePath("down.xlsx");
    {
        XlsxWriter writer(layout, path);
        SheetOutput* out = writer.OutputSheet("表");
        out->SetText(1, 1, "新标题"); // replaces the layout's cell
        for (int r = 3; r <= 2000; ++r) {
            out->SetNumber(r, 1, r);
            out->SetText(r, 3, QString("%1").arg(r, 6, 10, QChar('0')));
        }
        QString error;
        ASSERT_TRUE(writer.Commit(&error)) << error.toStdString();
    }
    QString error;
    const std::unique_ptr<XlsxReader> reader = XlsxReader::Open(path, &error);
    ASSERT_NE(reader, nullptr) << error.toStdString();
    EXPECT_EQ(reader->Count(), 1);
    EXPECT_EQ(reader->InputSheet("无"), nullptr);
    const SheetInput* in = reader->InputSheet("表");
    ASSERT_NE(in, nullptr);
    const struct {
        int row;
        int col;
        const char* text;
    } reads[] = { { 1, 1, "新标题" }, { 2, 2, "表头" }, { 1500, 3, "001500" }, { 1500, 1, "1500" },
        { 1501, 2, "" }, { 1540, 1, "1540" }, { 1480, 3, "001480" }, { 1477, 1, "1477" }, { 4, 3, "000004" },
        { 2000, 1, "2000" }, { 2001, 1, "" }, { 3, 1, "3" } };
    for (const auto& r : reads)
        EXPECT_EQ(in->Cell(r.row, r.col), QString::fromUtf8(r.text)) << r.row << "," << r.col;
    EXPECT_EQ(reader->ReadError(), "");
}

// Writes `rows` rows of text into the one sheet of a new workbook at `path`.
bool WriteRows(const QString& path, int rows, QString* error)
{
    Workbook layout;
    layout.AddSheet("设备定义");
    XlsxWriter writer(layout, path);
    SheetOutput* out = writer.OutputSheet("设备定义");
    if (!out)
        return false;
    for (int r = 1; r <= rows; ++r)
        out->SetText(
            r, 1, QStringLiteral("设备%1，一层东侧走廊的感烟探测器").arg(r, 6, 10, QLatin1Char('0')));
    return writer.Commit(error);
}

// While files may not grow past a size (as on a full disk), the parts of a large sheet are cut: the
// workbook's own check passes, but the sheet read back is not what was written. The old file stays,
// and the message names the file and says what went wrong.
TEST(XlsxFileTest, AWorkbookThatDoesNotReadBackAsWrittenIsRefusedAndTheOldFileKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("full.xlsx");
    QString error;
    ASSERT_TRUE(WriteRows(path, 3, &error)) << error.toStdString();
    const QByteArray good = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(good.isEmpty());

    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small { 512 * 1024, saved.rlim_max };
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteRows(path, 20000, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_TRUE(error.startsWith("不能写入文件 " + QDir::toNativeSeparators(path) + "："))
        << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), good) << "the old workbook is kept";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ "full.xlsx" }))
        << "nothing is left behind";
}

// A new workbook gets the mode of any new file under the umask; a replaced one keeps its mode. A target
// that cannot be replaced is named, with the reason in Chinese.
TEST(XlsxFileTest, TheWorkbookGetsTheModeOfANewFileOrOfTheFileItReplaces)
{
    QTemporaryDir dir;
    const mode_t savedMask = ::umask(022);
    QString error;
    const QString fresh = dir.filePath("new.xlsx");
    const bool written = WriteRows(fresh, 5, &error);
    ::umask(savedMask);
    ASSERT_TRUE(written) << error.toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), 0640), 0);
    ASSERT_TRUE(WriteRows(fresh, 6, &error)) << error.toStdString();
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    const QString folder = dir.filePath("folder.xlsx");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(WriteRows(folder, 2, &error));
    EXPECT_EQ(error, "不能写入文件 " + QDir::toNativeSeparators(folder) + "：目标是一个文件夹");
}

// A close of the workbook that fails (the zip cannot be written whole: files may not grow past a few
// kilobytes, as on a full disk) is said, naming the file and the reason; the old file stays and nothing
// is left behind.
TEST(XlsxFileTest, AFailedCloseIsSaidAndTheOldFileKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("close.xlsx");
    QString error;
    ASSERT_TRUE(WriteRows(path, 3, &error)) << error.toStdString();
    const QByteArray good = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_GT(good.size(), 4096);

    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small { 4096, saved.rlim_max };
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteRows(path, 3, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, "不能写入文件 " + QDir::toNativeSeparators(path) + "：写入工作簿的文件时出错（磁盘空间不足）");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), good) << "the old workbook is kept";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ "close.xlsx" }));
}

TEST(XlsxFileTest, AFailedWriteLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.xlsx");
    Workbook book;
    book.AddSheet("设备定义").SetText(1, 1, "old");
    QString error;
    ASSERT_TRUE(XlsxFile::Write(book, path, &error));
    Workbook bad;
    bad.AddSheet("a[b]"); // no sheet may be named so
    EXPECT_FALSE(XlsxFile::Write(bad, path, &error));
    const std::optional<Workbook> read = XlsxFile::Read(path, &error);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Sheet("设备定义")->Cell(1, 1), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "keep.xlsx" }));
}

} // namespace
