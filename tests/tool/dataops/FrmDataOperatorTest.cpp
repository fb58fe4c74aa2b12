// The data dialog driven as a user drives it: mouse clicks on its buttons and options, the file
// dialogs and message boxes answered by the scripted prompter.
#include "CloseBox.h"
#include "FrmDataOperator.h"

#include "ClsBroadCast.h"
#include "ClsControlInfoCh4600.h"
#include "ClsControlInfoVa310.h"
#include "ClsDatabase.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNodeType.h"
#include "CommandButton.h"
#include "DataOpsFixture.h"
#include "DefineTemplate.h"
#include "FamilyRecords.h"
#include "FrmMsgBox.h"
#include "FullController.h"
#include "StartupRegistries.h"
#include "Label.h"
#include "OptionButton.h"
#include "ProgressBar.h"
#include "RunFrame.h"
#include "Toolbar.h"
#include "ToolWindows.h"
#include "TreeView.h"
#include "UiControl.h"
#include "WorkbookExport.h"
#include "XlsxFile.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <tuple>
#include <typeinfo>

namespace
{

class FrmDataOperatorTest : public DataOpsFixture
{
protected:
    void SetUp() override
    {
        DataOpsFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_dialog = std::make_unique<FrmDataOperator>(m_main);
        m_dialog->show();
    }
    void TearDown() override
    {
        m_dialog.reset();
        FrmDataOperator::OldDbImport() = nullptr;
        DataOpsFixture::TearDown();
    }

    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // The texts of the dialogs shown since the last call.
    QStringList Shown()
    {
        QStringList texts = m_prompter->shownTexts().mid(m_seen);
        m_seen = m_prompter->shownTexts().size();
        return texts;
    }

    // A workbook of a one-loop 740 controller, changed by `edit`, written to `name`.
    QString Workbook740(const QString& name, const std::function<void(Workbook&)>& edit = {})
    {
        return WorkbookOf(*FullController::Make740(1, 4), name, edit);
    }

    // The workbook the export makes of `c`, changed by `edit`, written to `name`.
    QString WorkbookOf(
        const ClsControlInfo& c, const QString& name, const std::function<void(Workbook&)>& edit = {})
    {
        QString error;
        std::optional<Workbook> book = DefineTemplate::Load(DefineTemplate::DefaultPath(), &error);
        EXPECT_TRUE(book.has_value());
        QuietRunFrame frame;
        WorkbookExport exporter(frame, c);
        bool cancelled = false;
        exporter.Run(*book, cancelled);
        if (edit)
            edit(*book);
        EXPECT_TRUE(XlsxFile::Write(*book, File(name), &error)) << error.toStdString();
        return File(name);
    }

    // Imports the workbook at `path` with the family option chosen: the import must succeed. The new
    // controller.
    std::shared_ptr<ClsControlInfo> ImportSucceeds(const QString& path)
    {
        m_prompter->answerOpen(path).answerMsgBox(prompter::vbOK);
        Click(m_dialog->cmdImportExcel);
        const QStringList shown = Shown();
        EXPECT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
        EXPECT_TRUE(shown.value(1).startsWith("导入成功，共用时：")) << shown.value(1).toStdString();
        return ModPublic::g_curController;
    }

    // The project saved as the user saves it on the way out, the window kept open.
    void SaveProject()
    {
        m_prompter->answerMsgBox(QStringLiteral("是否保存修改过的数据定义?"), prompter::vbYes)
            .answerMsgBox(QStringLiteral("确定吗？"), prompter::vbNo);
        EXPECT_FALSE(m_main->Form_QueryUnload());
        Shown();
    }

    // The controller's tree nodes of the kinds given, each as "parent/text/number", in tree order.
    QStringList NodesOf(const std::shared_ptr<ClsControlInfo>& c, const QStringList& kinds) const
    {
        QStringList nodes;
        for (ui::TreeNode* n : m_main->TVController->NodesInOrder()) {
            const auto* tag = std::any_cast<std::shared_ptr<ClsNodeType>>(&n->Tag);
            if (tag && *tag && (*tag)->controller == c && kinds.contains((*tag)->nodetype) && n->Parent())
                nodes << n->Parent()->Text() + "/" + n->Text() + "/" + QString::number((*tag)->number);
        }
        return nodes;
    }

    std::unique_ptr<FrmDataOperator> m_dialog;
    int m_seen = 0;
};

TEST_F(FrmDataOperatorTest, OptionsChooseOneFamilyAndEveryOpeningStartsWith4600)
{
    EXPECT_TRUE(m_dialog->Op4600->Value());
    Click(m_dialog->Op310);
    EXPECT_TRUE(m_dialog->m_bFamily310);
    EXPECT_FALSE(m_dialog->m_bFamily4600 || m_dialog->m_bFamily7400);
    Click(m_dialog->Op7400);
    EXPECT_TRUE(m_dialog->m_bFamily7400);
    EXPECT_FALSE(m_dialog->Op310->Value() || m_dialog->Op4600->Value());
    EXPECT_EQ(m_dialog->ChosenFamily(), ExchangeFamily::Option::F7400);
    FrmDataOperator again(m_main);
    EXPECT_TRUE(again.Op4600->Value());
    EXPECT_TRUE(again.m_bFamily4600);
}

TEST_F(FrmDataOperatorTest, ExportThenImportMakesTheSameControllerAndAddsItToTheProject)
{
    const auto original = FullController::Make740(2);
    ModPublic::g_curController = original;
    const QString path = File("export.xlsx");
    // The name typed without an extension gets ".xlsx".
    m_prompter->answerSave(File("export")).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdExportExcel);
    EXPECT_TRUE(QFileInfo::exists(path));
    QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("导出成功，共用时：")) << shown[1].toStdString();
    EXPECT_EQ(m_prompter->shown().at(0).file.filter, "Excel (*.xlsx)|*.xlsx");
    EXPECT_EQ(m_prompter->shown().at(1).title, "提示");
    EXPECT_TRUE(m_dialog->cmdImportExcel->isEnabled());
    EXPECT_FALSE(m_dialog->ProgressBar1->isVisible());
    EXPECT_FALSE(ModPublic::g_bModified);

    ModPublic::g_curController.reset();
    Click(m_dialog->Op7400);
    m_prompter->answerOpen(path).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdImportExcel);
    shown = Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("导入成功，共用时：")) << shown[1].toStdString();
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 1);
    const std::shared_ptr<ClsControlInfo> created = *ModPublic::g_colControllers.Item(1);
    EXPECT_EQ(ModPublic::g_curController, created);
    EXPECT_EQ(created->ControllerName(), "01_QEL7400CH");
    EXPECT_EQ(created->ControllerType(), 250);
    EXPECT_EQ(created->ModifyFlag(), 1);
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_EQ(FullController::Dump(*created), FullController::Dump(*original));
    // The controller, its loops and their panels are in the tree.
    QStringList nodes;
    for (ui::TreeNode* n : m_main->TVController->NodesInOrder())
        nodes << n->Text();
    EXPECT_TRUE(nodes.contains("01_QEL7400CH"));
    EXPECT_TRUE(nodes.contains("回路 002"));
    EXPECT_TRUE(nodes.contains("手动盘 2"));
    EXPECT_TRUE(nodes.contains("消防电话盘 2"));
    EXPECT_TRUE(nodes.contains("多线制 2"));
}

// One controller of each family the options create, exported and imported again through the dialog's
// buttons, comes back field by field, made of its family's records and defaults.
struct FamilyCase {
    const char* option;
    FullController::Shape shape;
    QString name;
};

void PrintTo(const FamilyCase& c, std::ostream* os)
{
    *os << c.option;
}

class FamilyRoundTripTest : public FrmDataOperatorTest, public testing::WithParamInterface<FamilyCase>
{
protected:
    void SetUp() override
    {
        FrmDataOperatorTest::SetUp();
        ClsControlInfoCh4600::RegisterDriver();
        ClsControlInfoVa310::RegisterDriver();
    }
    void TearDown() override
    {
        FrmDataOperatorTest::TearDown();
        for (int type : { 190, 193, 290, 20, 220 })
            ControllerDrivers::Unregister(type);
    }
};

TEST_P(FamilyRoundTripTest, ExportThenImportGivesTheSameControllerOfTheFamily)
{
    const FamilyCase& c = GetParam();
    const auto original = FullController::Make(c.shape);
    const QStringList before = FullController::Dump(*original);
    ModPublic::g_curController = original;
    const QString path = File("family.xlsx");
    m_prompter->answerSave(path).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdExportExcel);
    QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("导出成功，共用时：")) << shown[1].toStdString();

    ModPublic::g_curController.reset();
    Click(ui::FindControl(m_dialog.get(), QString::fromLatin1(c.option)));
    m_prompter->answerOpen(path).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdImportExcel);
    shown = Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("导入成功，共用时：")) << shown[1].toStdString();
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 1);
    const std::shared_ptr<ClsControlInfo> created = *ModPublic::g_colControllers.Item(1);
    EXPECT_EQ(created->ControllerName(), c.name);
    EXPECT_EQ(typeid(*created), typeid(*original)); // the family's driver
    const QStringList after = FullController::Dump(*created);
    EXPECT_EQ(after.size(), before.size());
    for (int i = 0; i < std::min(after.size(), before.size()); ++i)
        if (after[i] != before[i]) {
            ADD_FAILURE() << "first difference at line " << i << ":\n  exported " << before[i].toStdString()
                          << "\n  imported " << after[i].toStdString();
            break;
        }
    // The items are made of the family's records.
    const auto& loop = *created->loops().Item(1);
    const auto& madeLoop = *original->loops().Item(1);
    EXPECT_EQ(typeid(*loop), typeid(*madeLoop));
    EXPECT_EQ(typeid(**loop->Devices().Item(1)), typeid(**madeLoop->Devices().Item(1)));
}

INSTANTIATE_TEST_SUITE_P(EveryImportedFamily, FamilyRoundTripTest,
    testing::Values(
        // Loop 63 is one of the 4600's short loops (128 slots of type 40).
        FamilyCase { "Op4600", { ClsControlInfo::kType4600New, { 1, 63 }, 6, false, 4 }, "01_QEL4600CH" },
        FamilyCase { "Op7400", { ClsControlInfo::kType740New, { 1, 2 }, 9, true, 3 }, "01_QEL7400CH" },
        // The 310 keeps its hand keys in one flat list and its multi-line points itself.
        FamilyCase { "Op310", { ClsControlInfo::kType310New, { 1 }, 6, false, 3 }, "01_QEL310CH" }),
    [](const testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.option); });

struct BadCase {
    const char* name;
    std::function<void(Workbook&)> edit; // empty: the file gets `bytes`
    QByteArray bytes;
    QStringList messages; // exact, or a prefix when it ends in "…"
    // A python expression of `sheet` (the device sheet's XML as written) that replaces it in the file.
    const char* damage = nullptr;
};

TEST_F(FrmDataOperatorTest, BadWorkbooksAreRefusedAndTheProjectStaysAsItWas)
{
    const auto cell = [](const char* sheet, int r, int c, const char* text) {
        return
            [=](Workbook& b) { b.Sheet(QString::fromUtf8(sheet))->SetText(r, c, QString::fromUtf8(text)); };
    };
    const QString failed = "导入未完成，项目没有改变，共用时：…";
    const BadCase cases[] = {
        { "number.xlsx", cell("设备定义", 5, 3, "三"), {},
            { "设备定义导入出错，出错位置:5行010003号设备\n第3列“三”：一次码应为1-242", failed } },
        // An address the loop has no slot for, as the device grid has no row for it.
        { "onecode-zero.xlsx", cell("设备定义", 3, 3, "0"), {},
            { "设备定义导入出错，出错位置:3行010001号设备\n第3列“0”：一次码应为1-242", failed } },
        { "onecode-high.xlsx", cell("设备定义", 4, 3, "243"), {},
            { "设备定义导入出错，出错位置:4行010002号设备\n第3列“243”：一次码应为1-242", failed } },
        { "range.xlsx", cell("设备定义", 4, 2, "100"), {},
            { "设备定义导入出错，出错位置:4行010002号设备\n第2列“100”：回路号应为1-99", failed } },
        { "handkey.xlsx", cell("手动键定义", 3, 4, "65"), {},
            { "手动键定义导入出错，出错位置:3行\n第4列“65”：键号应为1-64", failed } },
        { "equation.xlsx", cell("联动公式定义", 4, 2, " "), {},
            { "导入联动公式出错，出错原因:第4行的联动公式为空", failed } },
        { "multikz.xlsx", cell("多线制定义", 17, 6, "xx"), {},
            { "多线制定义导入出错，出错位置:17行\n第6列“xx”：设备类型应以两位数字开头", failed } },
        { "text.xlsx", {}, QByteArray("这不是工作簿"),
            { "不能读取Excel文件%1：文件不是Excel工作簿(.xlsx)" } },
        { "empty.xlsx", {}, QByteArray(), { "不能读取Excel文件%1：文件不是Excel工作簿(.xlsx)" } },
        // A loop the device sheet does not name is made; a number no loop can have is refused.
        { "noloop.xlsx", cell("手动键定义", 3, 2, "100"), {},
            { "手动键定义导入出错，出错位置:3行\n设备定义中没有回路100", failed } },
        { "bckey.xlsx", cell("广播电话盘定义", 4, 4, "91"), {},
            { "广播电话盘定义导入出错，出错位置:4行\n第4列“91”：键号应为1-90", failed } },
        // Row 17 begins the second block and names panel 1 again.
        { "mkzpanel.xlsx", cell("多线制定义", 17, 3, "1"), {},
            { "多线制定义导入出错，出错位置:17行\n与第3行重复：回路1多线制盘1", failed } },
        // Cells the grid editors would refuse: the refusal names the row, the column and the value.
        { "code-emoji.xlsx", cell("设备定义", 3, 4, "51🔥01"), {},
            { "设备定义导入出错，出错位置:3行51🔥01号设备\n第4列“51🔥01”：设备编码应为6位数字", failed } },
        { "code-long.xlsx", cell("设备定义", 3, 4, "1234567890123456789012"), {},
            { "设备定义导入出错，出错位置:3行1234567890123456789012号设备\n"
              "第4列“1234567890123456789012”：设备编码应为6位数字",
                failed } },
        { "code-letters.xlsx", cell("设备定义", 4, 4, "abc"), {},
            { "设备定义导入出错，出错位置:4行abc号设备\n第4列“abc”：设备编码应为6位数字", failed } },
        { "code-empty.xlsx", cell("设备定义", 3, 4, ""), {},
            { "设备定义导入出错，出错位置:3行号设备\n第4列“”：登记的设备应有设备编码", failed } },
        { "property.xlsx", cell("设备定义", 3, 6, "-5"), {},
            { "设备定义导入出错，出错位置:3行010001号设备\n第6列“-5”：设备属性应为0-6", failed } },
        // A type above 10 takes the grid's flag 0 or 1, or the 2 an older database's import stores.
        { "property-flag-type.xlsx",
            [](Workbook& b) {
                b.Sheet(QStringLiteral("设备定义"))->SetText(3, 5, QStringLiteral("23"));
                b.Sheet(QStringLiteral("设备定义"))->SetText(3, 6, QStringLiteral("3"));
            },
            {}, { "设备定义导入出错，出错位置:3行010001号设备\n第6列“3”：设备属性应为0-2", failed } },
        { "type-fraction.xlsx", cell("设备定义", 3, 5, "7.5"), {},
            { "设备定义导入出错，出错位置:3行010001号设备\n第5列“7.5”：设备类型应以两位数字开头", failed } },
        { "type-negative.xlsx", cell("设备定义", 3, 5, "-5"), {},
            { "设备定义导入出错，出错位置:3行010001号设备\n第5列“-5”：设备类型应以两位数字开头", failed } },
        // A type of three digits (a TS4600's) is no type of the family, in whichever sheet it stands.
        { "type-three-digits.xlsx", cell("设备定义", 3, 5, "101漏电探测器"), {},
            { "设备定义导入出错，出错位置:3行010001号设备\n第5列“101漏电探测器”：设备类型应为0-99", failed } },
        { "type-number.xlsx", cell("设备定义", 4, 5, "100"), {},
            { "设备定义导入出错，出错位置:4行010002号设备\n第5列“100”：设备类型应为0-99", failed } },
        { "key-type.xlsx", cell("手动键定义", 4, 6, "101漏电探测器"), {},
            { "手动键定义导入出错，出错位置:4行\n第6列“101漏电探测器”：设备类型应为0-99", failed } },
        { "bc-type.xlsx", cell("广播电话盘定义", 3, 6, "112广播"), {},
            { "广播电话盘定义导入出错，出错位置:3行\n第6列“112广播”：设备类型应为0-99", failed } },
        { "mkz-type.xlsx", cell("多线制定义", 5, 6, "0107"), {},
            { "多线制定义导入出错，出错位置:5行\n第6列“0107”：设备类型应为0-99", failed } },
        { "key-code.xlsx", cell("手动键定义", 3, 5, "0100😀1"), {},
            { "手动键定义导入出错，出错位置:3行\n第5列“0100😀1”：设备编码应为6位数字", failed } },
        { "key-panel.xlsx", cell("手动键定义", 3, 3, "32767"), {},
            { "手动键定义导入出错，出错位置:3行\n盘号应为1-4", failed } },
        { "bc-panel.xlsx", cell("广播电话盘定义", 3, 3, "3"), {},
            { "广播电话盘定义导入出错，出错位置:3行\n盘号应为1-2", failed } },
        // A point's property as the multi-line pane takes it: typed up to 99 for a type up to 10 (row 3,
        // type 02), picked as 0 or 1 for a higher type (row 12, type 11).
        { "mkz-property-list.xlsx", cell("多线制定义", 12, 7, "9"), {},
            { "多线制定义导入出错，出错位置:12行\n第7列“9”：属性应为0-1", failed } },
        { "mkz-property-typed.xlsx", cell("多线制定义", 3, 7, "100"), {},
            { "多线制定义导入出错，出错位置:3行\n第7列“100”：属性应为0-99", failed } },
        { "mkz-property-negative.xlsx", cell("多线制定义", 4, 7, "-1"), {},
            { "多线制定义导入出错，出错位置:4行\n第7列“-1”：属性应为0-99", failed } },
        { "mkz-code.xlsx", cell("多线制定义", 5, 5, "abc"), {},
            { "多线制定义导入出错，出错位置:5行\n第5列“abc”：设备编码应为6位数字", failed } },
        { "mkz-panel.xlsx", cell("多线制定义", 17, 3, "5"), {},
            { "多线制定义导入出错，出错位置:17行\n盘号应为1-4", failed } },
        // A block whose rows carry their keys: each key once, 1-14, on every row.
        { "mkz-key-repeat.xlsx", cell("多线制定义", 5, 4, "1"), {},
            { "多线制定义导入出错，出错位置:5行\n与第3行重复：回路1多线制盘1键1", failed } },
        { "mkz-key-high.xlsx", cell("多线制定义", 6, 4, "15"), {},
            { "多线制定义导入出错，出错位置:6行\n第4列“15”：键号应为1-14", failed } },
        { "mkz-key-zero.xlsx", cell("多线制定义", 17, 4, "0"), {},
            { "多线制定义导入出错，出错位置:17行\n第4列“0”：键号应为1-14", failed } },
        { "mkz-key-empty.xlsx", cell("多线制定义", 7, 4, ""), {},
            { "多线制定义导入出错，出错位置:7行\n第4列“”：键号应为1-14", failed } },
        { "equation-emoji.xlsx", cell("联动公式定义", 3, 2, "0100😀01"), {},
            { "导入联动公式出错，出错原因:第3行\n第2列“0100😀01”：字符“😀”(U+1F600)不能下载到控制器: "
              "控制器的字符集中没有它",
                failed } },
        // Texts the equation editor refuses: a condition code cut short, no relation mark, a letter.
        { "equation-short.xlsx", cell("联动公式定义", 4, 2, "0100100 = 0100200501"), {},
            { "导入联动公式出错，出错原因:第4行\n第2列“0100100=0100200501”：联动公式无效", failed } },
        { "equation-mark.xlsx", cell("联动公式定义", 4, 2, "01001003 0100200501"), {},
            { "导入联动公式出错，出错原因:第4行\n第2列“010010030100200501”：联动公式无效", failed } },
        { "equation-letter.xlsx", cell("联动公式定义", 3, 2, "0100100Q= 0100200501"), {},
            { "导入联动公式出错，出错原因:第3行\n第2列“0100100Q=0100200501”：联动公式无效", failed } },
        // More equations of one list than their three digits number: the thousandth normal one.
        { "equations.xlsx",
            [](Workbook& b) {
                WorkbookSheet& sheet = *b.Sheet(QStringLiteral("联动公式定义"));
                const QString text = sheet.Cell(3, 2);
                for (int row = 3; row <= 1002; ++row) {
                    sheet.SetNumber(row, 1, row - 2);
                    sheet.SetText(row, 2, text);
                }
            },
            {}, { "导入联动公式出错，出错原因:第1002行：联动公式的条数超出了编号的范围(1-999)", failed } },
        // A sheet larger than any controller's is refused before anything is read.
        { "huge.xlsx", [](Workbook&) {}, {}, { "不能读取Excel文件中的设备定义表单：Excel工作簿过大" },
            "b' ' * (65 * 1024 * 1024)" },
        // The device sheet ends in the middle of a row: the rows before it are no complete import.
        { "cut.xlsx", [](Workbook&) {}, {},
            { "不能读取Excel文件中的设备定义表单：Excel工作簿已损坏", failed },
            "sheet[: len(sheet) * 2 // 3]" },
    };
    Click(m_dialog->Op7400);
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString path;
        if (c.edit) {
            path = Workbook740(c.name, c.edit);
        } else {
            path = File(c.name);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        if (c.damage) {
            const QString script
                = QStringLiteral("import zipfile\n"
                                 "src = zipfile.ZipFile('%1')\n"
                                 "parts = {n: src.read(n) for n in src.namelist()}\n"
                                 "src.close()\n"
                                 "sheet = parts['xl/worksheets/sheet1.xml']\n"
                                 "parts['xl/worksheets/sheet1.xml'] = %2\n"
                                 "with zipfile.ZipFile('%1', 'w', zipfile.ZIP_DEFLATED) as out:\n"
                                 "    for n, data in parts.items():\n"
                                 "        out.writestr(n, data)\n")
                      .arg(path, QString::fromUtf8(c.damage));
            ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"), { "-c", script }), 0);
        }
        m_prompter->answerOpen(path);
        for (int i = 0; i < c.messages.size(); ++i)
            m_prompter->answerMsgBox(prompter::vbOK);
        Click(m_dialog->cmdImportExcel);
        const QStringList shown = Shown().mid(1);
        ASSERT_EQ(shown.size(), c.messages.size()) << shown.join(" | ").toStdString();
        for (int i = 0; i < shown.size(); ++i) {
            const QString expected = c.messages[i].contains("%1") ? c.messages[i].arg(path) : c.messages[i];
            if (expected.endsWith("…"))
                EXPECT_TRUE(shown[i].startsWith(expected.chopped(1))) << shown[i].toStdString();
            else
                EXPECT_EQ(shown[i], expected);
        }
        EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
        EXPECT_FALSE(ModPublic::g_bModified);
        EXPECT_EQ(m_main->TVController->NodesInOrder().size(), 1u);
        EXPECT_TRUE(m_dialog->cmdImportExcel->isEnabled());
    }
}

// Every family's type cells go through one check with the family's limit: a type of three digits, or
// a number the family's catalogue cannot hold, refuses the workbook naming its row and cell, and the
// project stays as it was.
TEST_F(FrmDataOperatorTest, ATypeTheFamilyCannotHoldIsRefusedInEveryFamily)
{
    ClsControlInfoCh4600::RegisterDriver();
    ClsControlInfoVa310::RegisterDriver();
    struct Case {
        const char* name;
        ui::OptionButton* option;
        FullController::Shape shape;
        const char* sheet;
        int row;
        int col;
        const char* cell;
        QString refusal;
    };
    const FullController::Shape f4600 { ClsControlInfo::kType4600New, { 1 }, 3, false, 4 };
    const FullController::Shape f310 { ClsControlInfo::kType310New, { 1 }, 3, false, 3 };
    const Case cases[] = {
        { "4600-device.xlsx", m_dialog->Op4600, f4600, "设备定义", 3, 5, "101漏电探测器",
            "设备定义导入出错，出错位置:3行010001号设备\n第5列“101漏电探测器”：设备类型应为0-99" },
        { "4600-multiline.xlsx", m_dialog->Op4600, f4600, "多线制定义", 4, 6, "150",
            "多线制定义导入出错，出错位置:4行\n第6列“150”：设备类型应为0-99" },
        { "310-device.xlsx", m_dialog->Op310, f310, "设备定义", 5, 5, "100",
            "设备定义导入出错，出错位置:5行010003号设备\n第5列“100”：设备类型应为0-99" },
        { "310-handkey.xlsx", m_dialog->Op310, f310, "手动键定义", 3, 6, "101漏电探测器",
            "手动键定义导入出错，出错位置:3行\n第6列“101漏电探测器”：设备类型应为0-99" },
        { "310-broadcast.xlsx", m_dialog->Op310, f310, "广播电话盘定义", 3, 6, "112广播",
            "广播电话盘定义导入出错，出错位置:3行\n第6列“112广播”：设备类型应为0-99" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WorkbookOf(*FullController::Make(c.shape), c.name, [&](Workbook& b) {
            b.Sheet(QString::fromUtf8(c.sheet))->SetText(c.row, c.col, QString::fromUtf8(c.cell));
        });
        Click(c.option);
        m_prompter->answerOpen(path).answerMsgBox(prompter::vbOK).answerMsgBox(prompter::vbOK);
        Click(m_dialog->cmdImportExcel);
        const QStringList shown = Shown().mid(1);
        ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
        EXPECT_EQ(shown[0], c.refusal);
        EXPECT_TRUE(shown[1].startsWith("导入未完成，项目没有改变，共用时：")) << shown[1].toStdString();
        EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
    }
    for (int type : { 190, 193, 290, 20, 220 })
        ControllerDrivers::Unregister(type);
}

// A 310's panel takes an equation's device codes as digits: an equation row holding a group or special
// term ("G" or "S", either case, in a condition or an action code) is refused naming its row, and the
// project stays as it was.
TEST_F(FrmDataOperatorTest, A310EquationWithAGroupOrSpecialTermIsRefusedNamingItsRow)
{
    ClsControlInfoVa310::RegisterDriver();
    const FullController::Shape f310 { ClsControlInfo::kType310New, { 1 }, 3, false, 3 };
    struct Case {
        const char* name;
        const char* text;
        const char* refusal;
    };
    const Case cases[] = {
        { "310-special-action.xlsx", "01001003= S010050705",
            "导入联动公式出错，出错原因:第3行\n第2列“01001003=S010050705”：设备编码中有G或S，不能下载到控制器" },
        { "310-group-condition.xlsx", "g0100103+ 01001003= 0100200501",
            "导入联动公式出错，出错原因:第3行\n第2列“g0100103+01001003=0100200501”：设备编码中有G或S，不能下载到控制器" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto edit = [&](Workbook& b) {
            b.Sheet(QStringLiteral("联动公式定义"))->SetNumber(3, 1, 1);
            b.Sheet(QStringLiteral("联动公式定义"))->SetText(3, 2, QString::fromUtf8(c.text));
        };
        const QString path = WorkbookOf(*FullController::Make(f310), c.name, edit);
        Click(m_dialog->Op310);
        m_prompter->answerOpen(path).answerMsgBox(prompter::vbOK).answerMsgBox(prompter::vbOK);
        Click(m_dialog->cmdImportExcel);
        const QStringList shown = Shown().mid(1);
        ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
        EXPECT_EQ(shown[0], QString::fromUtf8(c.refusal));
        EXPECT_TRUE(shown[1].startsWith("导入未完成，项目没有改变，共用时：")) << shown[1].toStdString();
        EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
        EXPECT_FALSE(ModPublic::g_bModified);
    }
    for (int type : { 20, 220 })
        ControllerDrivers::Unregister(type);
}

// A workbook holding none of the definition sheets (another program's list) is no definition
// workbook: with every option it is refused before anything is made, naming the sheets it lacks, and
// the project stays as it was.
TEST_F(FrmDataOperatorTest, AWorkbookWithoutAnyDefinitionSheetIsRefusedWithEveryOption)
{
    ClsControlInfoCh4600::RegisterDriver();
    ClsControlInfoVa310::RegisterDriver();
    Workbook book;
    book.AddSheet(QStringLiteral("设备")).SetText(1, 1, QStringLiteral("编码"));
    book.AddSheet(QStringLiteral("Loops")).SetText(1, 1, QStringLiteral("1"));
    QString error;
    ASSERT_TRUE(XlsxFile::Write(book, File("other.xlsx"), &error)) << error.toStdString();
    struct Case {
        ui::OptionButton* option;
        const char* sheets; // the sheets the option reads from a workbook of this many sheets
    };
    const Case cases[] = {
        { m_dialog->Op7400, "设备定义、手动键定义、广播电话盘定义、联动公式定义" },
        { m_dialog->Op4600, "设备定义、手动键定义、广播电话盘定义、联动公式定义" },
        { m_dialog->Op310, "设备定义、手动键定义、广播电话盘定义、联动公式定义、显示盘和网络节点" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option->objectName().toStdString());
        Click(c.option);
        m_prompter->answerOpen(File("other.xlsx")).answerMsgBox(prompter::vbOK).answerMsgBox(prompter::vbOK);
        Click(m_dialog->cmdImportExcel);
        const QStringList shown = Shown().mid(1);
        ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
        EXPECT_EQ(shown[0],
            QStringLiteral("Excel文件中没有") + QString::fromUtf8(c.sheets)
                + QStringLiteral("中的任何一个表单，不是控制器的定义文件，不能导入"));
        EXPECT_TRUE(shown[1].startsWith("导入未完成，项目没有改变，共用时：")) << shown[1].toStdString();
        EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
        EXPECT_FALSE(ModPublic::g_bModified);
        EXPECT_EQ(m_main->TVController->NodesInOrder().size(), 1u);
    }
    for (int type : { 190, 193, 290, 20, 220 })
        ControllerDrivers::Unregister(type);
}

// Loop 2 has no registered device, so only a later sheet names it: here a hand key bound to one of
// the default devices the loop is made with. The import makes loop 2 between the device sheet's loops
// 1 and 3, as the project lists its loops, and the key binds that device.
TEST_F(FrmDataOperatorTest, ALoopALaterSheetMakesTakesItsPlaceAndItsDevicesTakeTheKeys)
{
    const auto original = FullController::Make({ ClsControlInfo::kType740New, { 1, 3 }, 4, true, 3 });
    const int defaultType = FamilyRecords::ForType(ClsControlInfo::kType740New).newDevice()->DeviceType();
    // Row 3 is key 1 of loop 1's hand-key panel 1: it becomes key 1 of loop 2's panel 1, bound to
    // address 5 of loop 2 as the new controller (address 1) numbers it.
    const QString path = WorkbookOf(*original, "middle.xlsx", [&](Workbook& b) {
        WorkbookSheet& keys = *b.Sheet(QStringLiteral("手动键定义"));
        ASSERT_EQ(keys.Cell(3, 2), "1");
        keys.SetNumber(3, 2, 2);
        keys.SetText(3, 5, QStringLiteral("102005"));
        keys.SetText(3, 6, CellValue::Digits(defaultType, 2) + FullController::TypeName(defaultType));
    });
    Click(m_dialog->Op7400);
    const std::shared_ptr<ClsControlInfo> created = ImportSucceeds(path);
    ASSERT_TRUE(created);
    ASSERT_EQ(created->ID, 1);
    QList<int> order;
    for (const auto& loop : created->loops())
        order << loop->LoopNumber();
    EXPECT_EQ(order, QList<int>({ 1, 2, 3 }));
    const auto* loop2 = created->loops().Item(NumberKey(2));
    ASSERT_TRUE(loop2 && *loop2);
    const auto& device = *(*loop2)->Devices().Item(NumberKey(5));
    EXPECT_EQ(device->DeviceNumber(), "102005");
    EXPECT_EQ(std::tuple(device->trayroad(), device->traynum(), device->traycode()), std::tuple(2, 1, 1));
    EXPECT_FALSE(device->RegisteredFlag());
    // Only the hand-key panel its row names: loop 1 was the first loop and has its own.
    EXPECT_EQ((*loop2)->handkeys().Count(), 1);
}

// With no loop in the device and hand-key sheets, the broadcast or the multi-line sheet makes loop 1:
// it holds the family's default devices and the panels its rows name, without the empty hand-key and
// multi-line panels a first loop added by hand gets, which the workbook did not carry.
TEST_F(FrmDataOperatorTest, ALoopTheBroadcastOrMultiLineSheetMakesHoldsOnlyThePanelsItsRowsName)
{
    struct Case {
        const char* name;
        QStringList emptied; // sheets whose data are cut off at their first row
        int multiKzPanels;
        int broadCastPanels;
    };
    const Case cases[] = {
        { "broadcast.xlsx", { "设备定义", "手动键定义", "多线制定义" }, 0, 2 },
        { "multiline.xlsx", { "设备定义", "手动键定义", "广播电话盘定义" }, 2, 0 },
    };
    Click(m_dialog->Op7400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Workbook740(c.name, [&](Workbook& b) {
            for (const QString& sheet : c.emptied)
                b.Sheet(sheet)->SetText(3, 1, QString());
        });
        const std::shared_ptr<ClsControlInfo> created = ImportSucceeds(path);
        ASSERT_TRUE(created);
        ASSERT_EQ(created->loops().Count(), 1);
        ClsLoopInfo& loop = **created->loops().Item(NumberKey(1));
        EXPECT_EQ(loop.Devices().Count(), FamilyRecords::kDefaultSlots);
        EXPECT_EQ(loop.handkeys().Count(), 0);
        EXPECT_EQ(loop.MultiKzs() ? loop.MultiKzs()->Count() : 0, c.multiKzPanels);
        EXPECT_EQ(loop.BroadCasts().Count(), c.broadCastPanels);
        EXPECT_EQ(NodesOf(created, { "HANDKEYS" }), QStringList());
    }
}

// Cells as another program writes them (openpyxl): a true/false or a number where "是"/"否" belong, a
// true/false where a type belongs, a date where a text belongs and a control character in a text are
// refused naming the column and the value; the escapes a spreadsheet writes for characters are read as
// those characters.
TEST_F(FrmDataOperatorTest, CellsAnotherProgramWroteAreReadAsThatProgramMeantThem)
{
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), { "-c", "import openpyxl" }) != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/install-deps installs it)";
    const QString failed = "导入未完成，项目没有改变，共用时：…";
    const QString row3 = "设备定义导入出错，出错位置:3行010001号设备\n";
    struct Case {
        const char* name;
        const char* python; // statements on `ws`, the device sheet
        QStringList messages; // exact, or a prefix when it ends in "…"
    };
    const Case cases[] = {
        { "true.xlsx", "ws.cell(3, 8).value = True", { row3 + "第8列“TRUE”：注册应为“是”或“否”", failed } },
        { "one.xlsx", "ws.cell(3, 8).value = 1", { row3 + "第8列“1”：注册应为“是”或“否”", failed } },
        { "typebool.xlsx", "ws.cell(3, 5).value = True",
            { row3 + "第5列“TRUE”：设备类型应以两位数字开头", failed } },
        { "date.xlsx", "ws.cell(3, 7).value = datetime.datetime(2024, 1, 1)",
            { row3 + "第7列“45292”：描述是日期，应为文字", failed } },
        { "tab.xlsx", "ws.cell(3, 7).value = '一\\t楼'",
            { row3 + "第7列“一\t楼”：含有控制字符(U+0009)，不能下载到控制器", failed } },
        { "del.xlsx", "ws.cell(3, 7).value = '一楼\\x7f'",
            { row3 + "第7列“一楼\x7f”：含有控制字符(U+007F)，不能下载到控制器", failed } },
    };
    Click(m_dialog->Op7400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Workbook740(c.name);
        const QString script = QStringLiteral("import datetime, openpyxl\n"
                                              "book = openpyxl.load_workbook('%1')\n"
                                              "ws = book['设备定义']\n%2\n"
                                              "book.save('%1')\n")
                                   .arg(path, QString::fromUtf8(c.python));
        ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"), { "-c", script }), 0);
        m_prompter->answerOpen(path);
        for (int i = 0; i < c.messages.size(); ++i)
            m_prompter->answerMsgBox(prompter::vbOK);
        Click(m_dialog->cmdImportExcel);
        const QStringList shown = Shown().mid(1);
        ASSERT_EQ(shown.size(), c.messages.size()) << shown.join(" | ").toStdString();
        for (int i = 0; i < shown.size(); ++i) {
            if (c.messages[i].endsWith("…"))
                EXPECT_TRUE(shown[i].startsWith(c.messages[i].chopped(1))) << shown[i].toStdString();
            else
                EXPECT_EQ(shown[i], c.messages[i]);
        }
        EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
    }

    // The escapes: "_x0041_" is an A, "_x005F_" the "_" of a text that reads "_x0042_" itself.
    const QString path = Workbook740("escapes.xlsx", [](Workbook& b) {
        b.Sheet(QStringLiteral("设备定义"))->SetText(3, 7, QStringLiteral("一_x0041_"));
        b.Sheet(QStringLiteral("设备定义"))->SetText(4, 7, QStringLiteral("_x005F_x0042_"));
    });
    const auto created = ImportSucceeds(path);
    ASSERT_NE(created, nullptr);
    ClsLoopInfo& loop = **created->loops().Item(1);
    EXPECT_EQ((*loop.Devices().Item(NumberKey(1)))->Description(), "一A");
    EXPECT_EQ((*loop.Devices().Item(NumberKey(2)))->Description(), "_x0042_");
}

// A multi-line sheet of blocks of 14 rows, one block for each (loop, panel) given, in that order: the
// loop and panel on a block's first row, the code of key k of panel p 500000 + p * 100 + k.
std::function<void(Workbook&)> MultiKzBlocks(const QList<std::pair<int, int>>& panels)
{
    return [=](Workbook& b) {
        WorkbookSheet& sheet = *b.Sheet(QStringLiteral("多线制定义"));
        for (int row = 3; !sheet.Cell(row, 1).isEmpty(); ++row)
            for (int col = 1; col <= 8; ++col)
                sheet.SetText(row, col, QString());
        int row = 3;
        for (const auto& [loop, p] : panels)
            for (int k = 1; k <= 14; ++k, ++row) {
                sheet.SetNumber(row, 1, row - 2);
                if (k == 1) {
                    sheet.SetNumber(row, 2, loop);
                    sheet.SetNumber(row, 3, p);
                    sheet.SetNumber(row, 4, 9); // not the key: the key is the row's place
                }
                sheet.SetText(row, 5, CellValue::Digits(500000 + p * 100 + k, 6));
                sheet.SetText(row, 6, QStringLiteral("03"));
                sheet.SetNumber(row, 7, k % 2);
                sheet.SetText(row, 8, QStringLiteral("点%1").arg(k));
            }
    };
}

// The multi-line sheet in blocks of 14 rows: the loop and panel on a block's first row only, the key
// the row's place in its block. Each block is a panel of its loop; the points reach the database with
// their keys.
TEST_F(FrmDataOperatorTest, TheMultiLineSheetIsReadInBlocksOfFourteenRowsAndSavedWithItsKeys)
{
    const auto blocks = [](int count, int loop) {
        QList<std::pair<int, int>> panels;
        for (int p = 1; p <= count; ++p)
            panels.append({ loop, p });
        return MultiKzBlocks(panels);
    };
    const auto savedPoints = [this](int controller) {
        return std::make_pair(
            Value("select count(*) as n from MultiKzinfo where ControllerID = ?", "n", { controller })
                .toInt(),
            Value("select count(*) as n from (select distinct LoopNumber, PanelNo, KeyNo from MultiKzinfo "
                  "where ControllerID = ?)",
                "n", { controller })
                .toInt());
    };

    // A 740 of the newer standard: two blocks are panels 1 and 2 of loop 1.
    Click(m_dialog->Op7400);
    m_prompter->answerOpen(Workbook740("mkz740.xlsx", blocks(2, 1))).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdImportExcel);
    QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("导入成功，共用时：")) << shown[1].toStdString();
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 1);
    const std::shared_ptr<ClsControlInfo> c740 = ModPublic::g_curController;
    const MultiKzPanels* panels = (*c740->loops().Item(NumberKey(1)))->MultiKzs();
    ASSERT_NE(panels, nullptr);
    ASSERT_EQ(panels->Count(), 2);
    for (int p = 1; p <= 2; ++p)
        for (int k = 1; k <= 14; ++k) {
            const auto* point = (*panels->Item(p))->Item(NumberKey(k));
            ASSERT_TRUE(point && *point) << p << "/" << k;
            EXPECT_EQ((*point)->KeyNo(), k);
            EXPECT_EQ((*point)->PanelNo(), p);
            EXPECT_EQ((*point)->MultiKzNumber(), CellValue::Digits(500000 + p * 100 + k, 6));
        }
    QStringList nodes;
    for (ui::TreeNode* n : m_main->TVController->NodesInOrder())
        nodes << n->Text();
    EXPECT_TRUE(nodes.contains("多线制 2"));

    // A 310 of the newer standard keeps its one panel itself, its points under their keys.
    ClsControlInfoVa310::RegisterDriver();
    const auto c310 = FullController::Make({ ClsControlInfo::kType310New, { 1 }, 6, false, 3 });
    Click(m_dialog->Op310);
    m_prompter->answerOpen(WorkbookOf(*c310, "mkz310.xlsx", blocks(1, 1))).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdImportExcel);
    shown = Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("导入成功，共用时：")) << shown[1].toStdString();
    const std::shared_ptr<ClsControlInfo> imported310 = ModPublic::g_curController;
    ASSERT_EQ(imported310->ControllerType(), ClsControlInfo::kType310New);
    EXPECT_EQ(imported310->MultiKzs().Count(), 14);
    for (int k = 1; k <= 14; ++k) {
        const auto* point = imported310->MultiKzs().Item(NumberKey(k));
        ASSERT_TRUE(point && *point) << k;
        EXPECT_EQ((*point)->MultiKzNumber(), CellValue::Digits(500100 + k, 6));
    }
    // A second block would be a second panel, which the controller does not have.
    m_prompter->answerOpen(WorkbookOf(*c310, "mkz310x2.xlsx", blocks(2, 1)))
        .answerMsgBox(prompter::vbOK)
        .answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdImportExcel);
    shown = Shown().mid(1);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "多线制定义导入出错，出错位置:17行\n控制器只有一个多线制盘(14行)");
    EXPECT_TRUE(shown[1].startsWith("导入未完成，项目没有改变")) << shown[1].toStdString();
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 2);
    // A repeater's and a node's number goes to the panel as digits.
    for (const int col : { 2, 5 }) {
        m_prompter
            ->answerOpen(WorkbookOf(*c310, "rptcode310.xlsx",
                [col](Workbook& b) {
                    b.Sheet(QStringLiteral("显示盘和网络节点"))->SetText(4, col - 1, QStringLiteral("1"));
                    b.Sheet(QStringLiteral("显示盘和网络节点"))->SetText(4, col, QStringLiteral("abc"));
                }))
            .answerMsgBox(prompter::vbOK)
            .answerMsgBox(prompter::vbOK);
        Click(m_dialog->cmdImportExcel);
        shown = Shown().mid(1);
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[0],
            QStringLiteral("导入火灾显示盘导入出错，出错位置:4行\n第%1列“abc”：编号应为1-6位数字").arg(col));
        EXPECT_EQ(ModPublic::g_colControllers.Count(), 2);
    }
    ControllerDrivers::Unregister(ClsControlInfo::kType310);
    ControllerDrivers::Unregister(ClsControlInfo::kType310New);

    SaveProject();
    EXPECT_EQ(savedPoints(c740->ControllerID()), std::make_pair(28, 28));
    EXPECT_EQ(Value("select MultiKzNumber from MultiKzinfo where ControllerID = ? and LoopNumber = 1 and "
                    "PanelNo = 2 and KeyNo = 14",
                  "MultiKzNumber", { c740->ControllerID() })
                  .toString(),
        "500214");
    EXPECT_EQ(savedPoints(imported310->ControllerID()), std::make_pair(14, 14));
}

// Each block is placed at its panel's number, whatever the order of the blocks: a block of panel 2
// before the one of panel 1 keeps both, and panel 2 of a loop without panel 1 is the loop's second
// panel, its node "多线制 2" numbered loop x 10 + 2. The points reach the database under their panels.
TEST_F(FrmDataOperatorTest, MultiLineBlocksArePlacedByTheirPanelNumber)
{
    struct Case {
        const char* name;
        QList<std::pair<int, int>> blocks; // (loop, panel) in sheet order
        int loop; // the loop looked at
        QList<int> panels; // the panels of that loop the sheet fills
        QStringList nodes; // the loop's multi-line nodes: text and number
    };
    const Case cases[] = {
        { "two-then-one", { { 2, 2 }, { 2, 1 } }, 2, { 1, 2 }, { "回路 002/多线制 1/21", "回路 002/多线制 2/22" } },
        { "only-two", { { 3, 2 } }, 3, { 2 }, { "回路 003/多线制 1/31", "回路 003/多线制 2/32" } },
    };
    Click(m_dialog->Op7400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<ClsControlInfo> created = ImportSucceeds(WorkbookOf(
            *FullController::Make740(3, 4), QString::fromLatin1(c.name) + ".xlsx", MultiKzBlocks(c.blocks)));
        ASSERT_TRUE(created);
        const MultiKzPanels* panels = (*created->loops().Item(NumberKey(c.loop)))->MultiKzs();
        ASSERT_NE(panels, nullptr);
        for (int p : c.panels)
            for (int k = 1; k <= 14; ++k) {
                const auto* panel = panels->Item(p);
                ASSERT_TRUE(panel && *panel) << p;
                const auto* point = (*panel)->Item(NumberKey(k));
                ASSERT_TRUE(point && *point) << p << "/" << k;
                EXPECT_EQ((*point)->MultiKzNumber(), CellValue::Digits(500000 + p * 100 + k, 6));
                EXPECT_EQ((*point)->PanelNo(), p);
                EXPECT_EQ((*point)->LoopNumber(), c.loop);
            }
        QStringList nodes
            = NodesOf(created, { "MULTIKZ" }).filter(QRegularExpression("^回路 " + CellValue::Digits(c.loop, 3) + "/"));
        nodes.sort();
        EXPECT_EQ(nodes, c.nodes);

        SaveProject();
        for (int p : c.panels)
            EXPECT_EQ(Value("select MultiKzNumber from MultiKzinfo where ControllerID = ? and LoopNumber = ? "
                            "and PanelNo = ? and KeyNo = 14",
                          "MultiKzNumber", { created->ControllerID(), c.loop, p })
                          .toString(),
                CellValue::Digits(500000 + p * 100 + 14, 6))
                << p;
    }
}

// A workbook's multi-line panels come back as the workbook held them and no more: the first loop the
// import makes keeps its hand-key panel but gets no multi-line panel of its own, so the new
// controller's export and its saved rows count the sheet's points alone.
TEST_F(FrmDataOperatorTest, AnImportedControllerExportsTheMultiLinePointsItsWorkbookHeld)
{
    ClsControlInfoCh4600::RegisterDriver();
    struct Case {
        const char* name;
        ui::OptionButton* option;
        std::shared_ptr<ClsControlInfo> original;
        QList<std::pair<int, int>> blocks; // (loop, panel) in sheet order
        int firstLoopPanels;
    };
    const Case cases[] = {
        { "740-none", m_dialog->Op7400, FullController::Make740(2, 4), {}, 0 },
        { "740-loop2", m_dialog->Op7400, FullController::Make740(2, 4), { { 2, 1 } }, 0 },
        { "740-loop1", m_dialog->Op7400, FullController::Make740(2, 4), { { 1, 1 }, { 2, 1 } }, 1 },
        { "4600-loop2", m_dialog->Op4600,
            FullController::Make({ ClsControlInfo::kType4600New, { 1, 2 }, 2, false, 4 }), { { 2, 1 } }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(c.option);
        const std::shared_ptr<ClsControlInfo> created = ImportSucceeds(
            WorkbookOf(*c.original, QString::fromLatin1(c.name) + ".xlsx", MultiKzBlocks(c.blocks)));
        ASSERT_TRUE(created);
        ClsLoopInfo& first = **created->loops().Item(NumberKey(1));
        EXPECT_GE(first.handkeys().Count(), 1);
        EXPECT_EQ(first.MultiKzs() ? first.MultiKzs()->Count() : 0, c.firstLoopPanels);
        const int points = static_cast<int>(c.blocks.size()) * 14;

        const QString path = File(QString::fromLatin1(c.name) + "-again.xlsx");
        m_prompter->answerSave(path).answerMsgBox(prompter::vbOK);
        Click(m_dialog->cmdExportExcel);
        ASSERT_TRUE(Shown().value(1).startsWith("导出成功，共用时："));
        QString error;
        const std::optional<Workbook> book = XlsxFile::Read(path, &error);
        ASSERT_TRUE(book.has_value()) << error.toStdString();
        EXPECT_EQ(book->Sheet(QStringLiteral("多线制定义"))->Cell(1, 1),
            QStringLiteral("多线制定义（共%1条）").arg(points));

        SaveProject();
        EXPECT_EQ(Value("select count(*) as n from MultiKzinfo where ControllerID = ? and RegisteredFlag = 1",
                      "n", { created->ControllerID() })
                      .toInt(),
            points);
    }
    for (int type : { 190, 193, 290 })
        ControllerDrivers::Unregister(type);
}

// Two rows that name one item (a device's slot, a hand key, a broadcast or telephone key, a multi-line
// panel or point, a repeater, a network node) would replace each other: the workbook is refused naming
// both rows, and the project stays as it was.
TEST_F(FrmDataOperatorTest, TwoRowsForOneItemRefuseTheWorkbookNamingBoth)
{
    ClsControlInfoVa310::RegisterDriver();
    const auto c310 = FullController::Make({ ClsControlInfo::kType310New, { 1 }, 6, false, 3 });
    const auto c740 = FullController::Make740(1, 4);
    const auto cells = [](const char* sheet, QList<std::tuple<int, int, const char*>> edits) {
        return [=](Workbook& b) {
            for (const auto& [r, c, text] : edits)
                b.Sheet(QString::fromUtf8(sheet))->SetText(r, c, QString::fromUtf8(text));
        };
    };
    const struct {
        const char* name;
        ui::OptionButton* option;
        const ClsControlInfo* controller;
        std::function<void(Workbook&)> edit;
        QString message;
    } cases[] = {
        // Two devices, 510101 "甲" and 519999 "乙", both at loop 1, address 1.
        { "devices.xlsx", m_dialog->Op7400, c740.get(),
            cells("设备定义", { { 3, 4, "510101" }, { 3, 7, "甲" }, { 6, 3, "1" }, { 6, 4, "519999" }, { 6, 7, "乙" } }),
            "设备定义导入出错，出错位置:6行519999号设备\n与第3行重复：回路1一次码1" },
        { "keys.xlsx", m_dialog->Op7400, c740.get(), cells("手动键定义", { { 4, 4, "1" } }),
            "手动键定义导入出错，出错位置:4行\n与第3行重复：回路1手动盘1键1" },
        { "broadcast.xlsx", m_dialog->Op7400, c740.get(), cells("广播电话盘定义", { { 5, 4, "1" } }),
            "广播电话盘定义导入出错，出错位置:5行\n与第3行重复：回路1广播电话盘1键1" },
        { "devices310.xlsx", m_dialog->Op310, c310.get(), cells("设备定义", { { 4, 3, "1" } }),
            "设备定义导入出错，出错位置:4行010002号设备\n与第3行重复：回路1一次码1" },
        { "keys310.xlsx", m_dialog->Op310, c310.get(), cells("手动键定义", { { 5, 4, "1" } }),
            "手动键定义导入出错，出错位置:5行\n与第3行重复：手动键1" },
        { "repeaters310.xlsx", m_dialog->Op310, c310.get(), cells("显示盘和网络节点", { { 5, 1, "2" } }),
            "导入火灾显示盘导入出错，出错位置:5行\n与第4行重复：显示盘2" },
        { "nodes310.xlsx", m_dialog->Op310, c310.get(), cells("显示盘和网络节点", { { 6, 4, "1" } }),
            "导入火灾显示盘导入出错，出错位置:6行\n与第4行重复：网络节点1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Click(c.option);
        m_prompter->answerOpen(WorkbookOf(*c.controller, QString::fromLatin1(c.name), c.edit))
            .answerMsgBox(prompter::vbOK)
            .answerMsgBox(prompter::vbOK);
        Click(m_dialog->cmdImportExcel);
        const QStringList shown = Shown().mid(1);
        ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
        EXPECT_EQ(shown[0], c.message);
        EXPECT_TRUE(shown[1].startsWith("导入未完成，项目没有改变，共用时：")) << shown[1].toStdString();
        EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
        EXPECT_FALSE(ModPublic::g_bModified);
        EXPECT_EQ(m_main->TVController->NodesInOrder().size(), 1u);
    }
    ControllerDrivers::Unregister(ClsControlInfo::kType310);
    ControllerDrivers::Unregister(ClsControlInfo::kType310New);
}

// A multi-line point's description keeps what its panel keeps: the packed text field of seven characters
// on the 740 and the 310, twenty bytes of the panel's code page on the 4600 (a Chinese character two, a
// letter one). A longer one in the workbook is cut there, with one line in the message window for each
// cut; the project saves what was kept.
TEST_F(FrmDataOperatorTest, AMultiLineDescriptionKeepsWhatItsPanelKeeps)
{
    ClsControlInfoCh4600::RegisterDriver();
    ClsControlInfoVa310::RegisterDriver();
    const QString hundred = QString(100, QChar(0x697C)); // 100 × "楼"
    const struct {
        const char* name;
        ui::OptionButton* option;
        std::shared_ptr<ClsControlInfo> controller;
        QString description;
        QString kept;
        const char* limit;
    } cases[] = {
        { "740", m_dialog->Op7400, FullController::Make740(1, 4), hundred, QString(7, QChar(0x697C)), "7个字符" },
        { "4600", m_dialog->Op4600, FullController::Make({ ClsControlInfo::kType4600New, { 1 }, 2, false, 4 }),
            "FLOOR2-ROOM201-EAST-WING", "FLOOR2-ROOM201-EAST-", "20个字节" },
        { "4600 Chinese", m_dialog->Op4600,
            FullController::Make({ ClsControlInfo::kType4600New, { 1 }, 2, false, 4 }),
            "二楼ROOM201东侧走廊尽头", "二楼ROOM201东侧走廊", "20个字节" },
        // The 310's grid keeps eight, its panel seven.
        { "310", m_dialog->Op310, FullController::Make({ ClsControlInfo::kType310New, { 1 }, 2, false, 3 }),
            "一二三四五六七八九", "一二三四五六七", "7个字符" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrmMsgBox::Unload();
        Click(c.option);
        const std::shared_ptr<ClsControlInfo> created
            = ImportSucceeds(WorkbookOf(*c.controller, QStringLiteral("long-%1.xlsx").arg(c.name), [&](Workbook& b) {
                  b.Sheet(QStringLiteral("多线制定义"))->SetText(3, 8, c.description);
              }));
        ASSERT_TRUE(created);
        const std::shared_ptr<ClsMultiKz>* point = created->ControllerType() == ClsControlInfo::kType310New
            ? created->MultiKzs().Item(NumberKey(1))
            : (*(*created->loops().Item(NumberKey(1)))->MultiKzs()->Item(1))->Item(NumberKey(1));
        ASSERT_TRUE(point && *point);
        EXPECT_EQ((*point)->Description(), c.kept);
        const QString line = QStringLiteral("多线制定义第3行的描述“%1”超过%2，已截为“%3”")
                                 .arg(c.description, QString::fromUtf8(c.limit), c.kept);
        EXPECT_TRUE(FrmMsgBox::Text().contains(line)) << FrmMsgBox::Text().toStdString();
        EXPECT_EQ(FrmMsgBox::Text().count(QStringLiteral("已截为")), 1);
        SaveProject();
        EXPECT_EQ(Value("select Description from MultiKzinfo where ControllerID = ? and LoopNumber = 1 and "
                        "PanelNo = 1 and KeyNo = 1",
                      "Description", { created->ControllerID() })
                      .toString(),
            c.kept);
    }
    for (int type : { 190, 193, 290, 20, 220 })
        ControllerDrivers::Unregister(type);
}

// A 310 repeater's or network node's number keeps the code box's six digits, its text what the panel
// keeps, seven characters: a longer one in the workbook is cut there, as a device description is, with
// one line in the message window; one that fits comes in with none. The project saves what was kept.
TEST_F(FrmDataOperatorTest, ARepeaterOrNodeKeepsWhatItsCodeBoxAndPanelKeep)
{
    ClsControlInfoVa310::RegisterDriver();
    const auto c310 = FullController::Make({ ClsControlInfo::kType310New, { 1 }, 2, false, 3 });
    const QString where = QStringLiteral("火灾显示盘/网络节点定义第4行的");
    const struct {
        const char* name;
        int col; // of row 4: 2 and 3 repeater 1's number and text, 5 and 6 node 1's
        QString cell;
        QString kept;
        QString line; // empty: none
    } cases[] = {
        { "repeater text", 3, QStringLiteral("一号显示盘东侧走廊"), QStringLiteral("一号显示盘东侧"),
            where + QStringLiteral("显示盘的描述“一号显示盘东侧走廊”超过7个字符，已截为“一号显示盘东侧”") },
        { "node text", 6, QStringLiteral("RABCDEFGHIJ"), QStringLiteral("RABCDEF"),
            where + QStringLiteral("网络节点的描述“RABCDEFGHIJ”超过7个字符，已截为“RABCDEF”") },
        { "repeater number", 2, QStringLiteral("12345678"), QStringLiteral("123456"),
            where + QStringLiteral("显示盘的编号“12345678”不是1-6位数字，已改为“123456”") },
        { "node number", 5, QStringLiteral("0000012"), QStringLiteral("000001"),
            where + QStringLiteral("网络节点的编号“0000012”不是1-6位数字，已改为“000001”") },
        { "fitting", 2, QStringLiteral("654321"), QStringLiteral("654321"), QString() },
        { "empty number", 5, QString(), QStringLiteral("000000"), QString() },
    };
    Click(m_dialog->Op310);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrmMsgBox::Unload();
        const std::shared_ptr<ClsControlInfo> created
            = ImportSucceeds(WorkbookOf(*c310, QStringLiteral("rpt-%1.xlsx").arg(c.col), [&](Workbook& b) {
                  WorkbookSheet& sheet = *b.Sheet(QStringLiteral("显示盘和网络节点"));
                  const QStringList row { QStringLiteral("1"), QStringLiteral("000101"), QStringLiteral("一号盘"),
                      QStringLiteral("1"), QStringLiteral("000201"), QStringLiteral("一号节点") };
                  for (int col = 1; col <= 6; ++col)
                      sheet.SetText(4, col, col == c.col ? c.cell : row[col - 1]);
              }));
        ASSERT_TRUE(created);
        const auto* repeater = created->Repeaters().Item(NumberKey(1));
        const auto* node = created->NetNodes().Item(NumberKey(1));
        ASSERT_TRUE(repeater && *repeater && node && *node);
        const QString held[] = { {}, {}, (*repeater)->DeviceNumber(), (*repeater)->Description(), {},
            (*node)->DeviceNumber(), (*node)->Description() };
        EXPECT_EQ(held[c.col], c.kept);
        const QString log = FrmMsgBox::Text();
        if (c.line.isEmpty()) {
            EXPECT_FALSE(log.contains(where)) << log.toStdString();
        } else {
            EXPECT_TRUE(log.contains(c.line)) << log.toStdString();
            EXPECT_EQ(log.count(where), 1) << log.toStdString();
        }
        SaveProject();
        const bool isRepeater = c.col <= 3;
        const QString table = isRepeater ? QStringLiteral("repeaterinfo") : QStringLiteral("netnodeinfo");
        const char* column = c.col == 2 || c.col == 5 ? "DeviceNumber" : "Description";
        EXPECT_EQ(Value(QStringLiteral("select %1 from %2 where ControllerID = ? and SerialNumber = 1")
                            .arg(QString::fromLatin1(column), table),
                      column, { created->ControllerID() })
                      .toString(),
            c.kept);
    }
    for (int type : { 20, 220 })
        ControllerDrivers::Unregister(type);
}

// A broadcast or telephone key bound to a pattern (the device picker's fuzzy pick) goes into the
// workbook as the grid shows it and comes back the same key.
TEST_F(FrmDataOperatorTest, ABroadcastKeyBoundToAPatternComesBackAsItWas)
{
    const auto original = FullController::Make740(1, 4);
    const auto& panels = (*original->loops().Item(NumberKey(1)))->BroadCasts();
    (*(*panels.Item(1))->Item(NumberKey(2)))->SetBroadCastNumber(QStringLiteral("5*****"));
    (*(*panels.Item(2))->Item(NumberKey(4)))->SetBroadCastNumber(QStringLiteral("01&#**"));
    const QStringList before = FullController::Dump(*original);
    ModPublic::g_curController = original;
    const QString path = File("fuzzy.xlsx");
    m_prompter->answerSave(path).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdExportExcel);
    ASSERT_TRUE(Shown().value(1).startsWith("导出成功，共用时："));
    ModPublic::g_curController.reset();
    Click(m_dialog->Op7400);
    const std::shared_ptr<ClsControlInfo> created = ImportSucceeds(path);
    ASSERT_TRUE(created);
    EXPECT_EQ(FullController::Dump(*created), before);
    SaveProject();
    EXPECT_EQ(Value("select BroadCastNumber from BroadCastinfo where ControllerID = ? and LoopNumber = 1 and "
                    "PanelNo = 1 and KeyNo = 2",
                  "BroadCastNumber", { created->ControllerID() })
                  .toString(),
        "5*****");
}

// The multi-line sheet names each point's type as the catalogue does, also for points read back from
// the project database at a start; an empty code cell is the free code, which binds nothing.
TEST_F(FrmDataOperatorTest, TheMultiLineSheetNamesTheCatalogueTypeAndAnEmptyCodeIsTheFreeCode)
{
    Click(m_dialog->Op7400);
    const std::shared_ptr<ClsControlInfo> created = ImportSucceeds(WorkbookOf(
        *FullController::Make740(1, 4), "types.xlsx",
        [](Workbook& b) { b.Sheet(QStringLiteral("多线制定义"))->SetText(4, 5, QString()); }));
    ASSERT_TRUE(created);
    const auto point = [](ClsControlInfo& c, int p, int k) {
        return *(*(*c.loops().Item(NumberKey(1)))->MultiKzs()->Item(p))->Item(NumberKey(k));
    };
    EXPECT_EQ(point(*created, 1, 2)->MultiKzNumber(), "000000");
    SaveProject();
    const int id = created->ControllerID();
    EXPECT_EQ(Value("select MultiKzNumber from MultiKzinfo where ControllerID = ? and LoopNumber = 1 and "
                    "PanelNo = 1 and KeyNo = 2",
                  "MultiKzNumber", { id })
                  .toString(),
        "000000");

    // The program started again on the saved project.
    ModPublic::g_colControllers.Clear();
    ModPublic::g_curController.reset();
    ModPublic::LoadControllers();
    const std::shared_ptr<ClsControlInfo> loaded = *ModPublic::g_colControllers.Item(NumberKey(id));
    ASSERT_TRUE(loaded);
    ModPublic::g_curController = loaded;
    const QString path = File("loaded.xlsx");
    m_prompter->answerSave(path).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdExportExcel);
    ASSERT_TRUE(Shown().value(1).startsWith("导出成功，共用时："));
    QString error;
    const std::optional<Workbook> book = XlsxFile::Read(path, &error);
    ASSERT_TRUE(book.has_value()) << error.toStdString();
    const WorkbookSheet& sheet = *book->Sheet(QStringLiteral("多线制定义"));
    int rows = 0;
    for (int row = 3; !sheet.Cell(row, 1).isEmpty(); ++row, ++rows) {
        const int type = point(*loaded, sheet.Cell(row, 3).toInt(), sheet.Cell(row, 4).toInt())->MultiKzType();
        EXPECT_EQ(sheet.Cell(row, 6), CellValue::Digits(type, 2) + FullController::TypeName(type)) << row;
    }
    EXPECT_EQ(rows, 28);
    EXPECT_EQ(sheet.Cell(4, 5), "000000");
}

// What a controller holds that the workbook cannot carry goes out as the import takes it, or is left
// out, and the message window says so; the workbook then comes back whole. A device's type cell names
// its type as the device grid does, whatever name the device holds (an empty one, another type's).
TEST_F(FrmDataOperatorTest, TheExportWritesWhatTheGridShowsAndNamesWhatTheImportWouldNotTake)
{
    struct Case {
        const char* name;
        int controllerType;
        QString type60Cell; // the cell of a type-60 device whose stored name is empty
    };
    // Type 60: "空压机" in the catalogue, "光束感烟" by the newer standard.
    const Case cases[] = {
        { "older-standard", ClsControlInfo::kType740, QStringLiteral("60空压机") },
        { "newer-standard", ClsControlInfo::kType740New, QStringLiteral("60光束感烟") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto controller = FullController::Make740(1, 4);
        controller->SetControllerType(c.controllerType);
        ClsLoopInfo& loop = **controller->loops().Item(NumberKey(1));
        const auto device = [&](int a) { return *loop.Devices().Item(NumberKey(a)); };
        device(1)->SetDeviceType(60);
        device(1)->SetDeviceTypeName(QString());
        device(2)->SetDeviceType(2);
        device(2)->SetDeviceTypeName(QStringLiteral("点型感烟"));
        // A registered device at an address the loop has no slot for.
        const auto stray = FamilyRecords::ForType(c.controllerType).newDevice();
        stray->SetLoopNumber(1);
        stray->Setonecode(0);
        stray->SetDeviceNumber(QStringLiteral("010000"));
        stray->SetRegisteredFlag(true);
        loop.Devices().Add(stray, NumberKey(0));
        // Texts the sheets have no column for: a hand key's, two broadcast keys' and a telephone key's.
        (*(*loop.handkeys().Item(1))->Item(NumberKey(1)))->SetDescription(QStringLiteral("一号键"));
        (*(*loop.BroadCasts().Item(1))->Item(NumberKey(1)))->SetDescription(QStringLiteral("广播一"));
        (*(*loop.BroadCasts().Item(1))->Item(NumberKey(2)))->SetDescription(QStringLiteral("广播二"));
        (*(*loop.BroadCasts().Item(2))->Item(NumberKey(3)))->SetDescription(QStringLiteral("电话三"));
        // A property of 9 on multi-line point 10 of panel 1 (type 11, whose property is picked as 0 or 1).
        const auto point = *(*loop.MultiKzs()->Item(1))->Item(NumberKey(10));
        ASSERT_GT(point->MultiKzType(), 10);
        point->SetmkzProperty(9);

        ModPublic::g_curController = controller;
        FrmMsgBox::Unload();
        const QString path = File(QStringLiteral("%1.xlsx").arg(c.name));
        m_prompter->answerSave(path).answerMsgBox(prompter::vbOK);
        Click(m_dialog->cmdExportExcel);
        ASSERT_TRUE(Shown().value(1).startsWith("导出成功，共用时："));
        const QString log = FrmMsgBox::Text();
        EXPECT_TRUE(log.contains(QStringLiteral("回路1一次码0的设备：一次码应为1-242，没有导出"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("手动键的描述1条、广播电话盘键的描述3条：Excel文件中没有它们的列，没有导出")))
            << log.toStdString();
        QString error;
        const std::optional<Workbook> book = XlsxFile::Read(path, &error);
        ASSERT_TRUE(book.has_value()) << error.toStdString();
        const WorkbookSheet& devices = *book->Sheet(QStringLiteral("设备定义"));
        EXPECT_EQ(devices.Cell(1, 1), QStringLiteral("设备定义（共242条）联网"));
        EXPECT_EQ(devices.Cell(3, 5), c.type60Cell);
        EXPECT_EQ(devices.Cell(4, 5), QStringLiteral("02点型感温"));
        if (c.controllerType == ClsControlInfo::kType740New) {
            EXPECT_TRUE(log.contains(QStringLiteral("多线制定义第12行的属性 9 超出范围(0-1)，已改为 1"))) << log.toStdString();
            EXPECT_EQ(book->Sheet(QStringLiteral("多线制定义"))->Cell(12, 7), QStringLiteral("1"));
        }

        // The workbook comes back whole.
        Click(m_dialog->Op7400);
        const std::shared_ptr<ClsControlInfo> created = ImportSucceeds(path);
        ASSERT_TRUE(created);
        ClsLoopInfo& back = **created->loops().Item(NumberKey(1));
        EXPECT_EQ((*back.Devices().Item(NumberKey(1)))->DeviceType(), 60);
        EXPECT_EQ((*back.Devices().Item(NumberKey(2)))->DeviceType(), 2);
        EXPECT_FALSE(back.Devices().Contains(NumberKey(0)));
    }
}

// The 4600's loops 63-66 take devices of type 40 only (the panel keeps nothing else there): a workbook
// row giving another type there comes in at type 40 with one line naming it, the rest of the workbook
// as it was; the project's save stores it so.
TEST_F(FrmDataOperatorTest, A4600ShortLoopRowOfAnotherTypeComesInAtTheLoopsType)
{
    ClsControlInfoCh4600::RegisterDriver();
    const auto original = FullController::Make({ ClsControlInfo::kType4600New, { 1, 63 }, 6, false, 4 });
    int changedRow = 0;
    const QString path = WorkbookOf(*original, "short-loop.xlsx", [&changedRow](Workbook& b) {
        WorkbookSheet& sheet = *b.Sheet(QStringLiteral("设备定义"));
        for (int row = 3; !sheet.Cell(row, 1).isEmpty(); ++row)
            if (sheet.Cell(row, 2) == "63" && sheet.Cell(row, 3) == "5") {
                sheet.SetText(row, 4, QStringLiteral("630005"));
                sheet.SetText(row, 5, QStringLiteral("07") + FullController::TypeName(7));
                changedRow = row;
            }
    });
    ASSERT_GT(changedRow, 0);
    FrmMsgBox::Unload();
    Click(m_dialog->Op4600);
    const std::shared_ptr<ClsControlInfo> created = ImportSucceeds(path);
    ASSERT_TRUE(created);
    const auto& loop63 = *created->loops().Item(NumberKey(63));
    const auto& device = *loop63->Devices().Item(NumberKey(5));
    EXPECT_EQ(device->DeviceNumber(), "630005");
    EXPECT_EQ(device->DeviceType(), 40);
    EXPECT_EQ(device->DeviceTypeName(), FullController::TypeName(40));
    EXPECT_EQ(FrmMsgBox::Text().split(QStringLiteral("\r\n")).filter(QStringLiteral("只能用类型")),
        QStringList { QStringLiteral("设备定义第%1行630005号设备的类型 07 已改为 40：回路 63 只能用类型 40 的设备")
                          .arg(changedRow) })
        << FrmMsgBox::Text().toStdString();
    SaveProject();
    EXPECT_EQ(Value("select DeviceType from deviceinfo where ControllerID = ? and LoopNumber = 63 and onecode = 5",
                  "DeviceType", { created->ControllerID() })
                  .toInt(),
        40);
    EXPECT_EQ(Value("select count(*) as n from deviceinfo where ControllerID = ? and LoopNumber = 63 and "
                    "DeviceType <> 40",
                  "n", { created->ControllerID() })
                  .toInt(),
        0);
    for (int type : { 190, 193, 290 })
        ControllerDrivers::Unregister(type);
}

// A 310 the project holds with devices on two loops, exported and imported through the dialog, comes
// back whole: each device on its loop, its panels, keys and peripherals as they were; and it is saved so.
TEST_F(FrmDataOperatorTest, A310WithDevicesOnTwoLoopsComesBackWhole)
{
    ClsControlInfoVa310::RegisterDriver();
    const auto original = FullController::Make({ ClsControlInfo::kType310New, { 1, 2 }, 6, false, 3 });
    const QStringList before = FullController::Dump(*original);
    ModPublic::g_curController = original;
    const QString path = File("two-loops.xlsx");
    m_prompter->answerSave(path).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdExportExcel);
    ASSERT_TRUE(Shown().value(1).startsWith("导出成功，共用时："));
    ModPublic::g_curController.reset();
    Click(m_dialog->Op310);
    const std::shared_ptr<ClsControlInfo> created = ImportSucceeds(path);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->ControllerType(), ClsControlInfo::kType310New);
    EXPECT_EQ(FullController::Dump(*created), before);
    SaveProject();
    EXPECT_EQ(Value("select DeviceNumber from deviceinfo where ControllerID = ? and LoopNumber = 2 and onecode = 1",
                  "DeviceNumber", { created->ControllerID() })
                  .toString(),
        FullController::Code(2, 1));
    ControllerDrivers::Unregister(ClsControlInfo::kType310);
    ControllerDrivers::Unregister(ClsControlInfo::kType310New);
}

// A 310 of the newer standard keeps its broadcast and telephone panels on loop 1 and shows them under
// its own node: an imported one shows them at once, each under its number and kind.
TEST_F(FrmDataOperatorTest, AnImported220ShowsItsBroadcastAndTelephonePanels)
{
    ClsControlInfoVa310::RegisterDriver();
    const auto c310 = FullController::Make({ ClsControlInfo::kType310New, { 1 }, 6, false, 3 });
    Click(m_dialog->Op310);
    const std::shared_ptr<ClsControlInfo> created = ImportSucceeds(WorkbookOf(*c310, "panels220.xlsx"));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->ControllerType(), ClsControlInfo::kType310New);
    EXPECT_EQ(NodesOf(created, { "BROADCAST", "TELEPHONE" }),
        QStringList({ "01_QEL310CH/消防广播盘 1/11", "01_QEL310CH/消防电话盘 2/12" }));
    ControllerDrivers::Unregister(ClsControlInfo::kType310);
    ControllerDrivers::Unregister(ClsControlInfo::kType310New);
}

// A workbook whose heading rows differ from the template (another program's, or none at all) is read by
// its data rows; an empty code cell of a key or an unregistered device is the free code, which binds
// nothing.
TEST_F(FrmDataOperatorTest, HeadingRowsAreNotJudgedAndAnEmptyKeyCodeIsTheFreeCode)
{
    int keyLoop = 0;
    int keyPanel = 0;
    int keyNumber = 0;
    const QString path = Workbook740("headings.xlsx", [&](Workbook& b) {
        for (WorkbookSheet* sheet :
            { b.Sheet(QStringLiteral("设备定义")), b.Sheet(QStringLiteral("手动键定义")) })
            for (int col = 1; col <= 8; ++col)
                sheet->SetText(2, col, QStringLiteral("列%1").arg(col));
        WorkbookSheet& keys = *b.Sheet(QStringLiteral("手动键定义"));
        keyLoop = keys.Cell(3, 2).toInt();
        keyPanel = keys.Cell(3, 3).toInt();
        keyNumber = keys.Cell(3, 4).toInt();
        keys.SetText(3, 5, QString());
        // A device without a code, of the key's type: the free code binds it to no key.
        WorkbookSheet& devices = *b.Sheet(QStringLiteral("设备定义"));
        devices.SetText(4, 4, QString());
        devices.SetText(4, 5, keys.Cell(3, 6));
        devices.SetText(4, 8, QStringLiteral("否"));
    });
    Click(m_dialog->Op7400);
    m_prompter->answerOpen(path).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdImportExcel);
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("导入成功，共用时：")) << shown[1].toStdString();
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 1);
    const auto& loop = *ModPublic::g_curController->loops().Item(NumberKey(keyLoop));
    const auto& key = *(*loop->handkeys().Item(keyPanel))->Item(NumberKey(keyNumber));
    EXPECT_EQ(key->DeviceNumber(), "000000");
    const auto& device
        = *(*ModPublic::g_curController->loops().Item(NumberKey(1)))->Devices().Item(NumberKey(2));
    EXPECT_EQ(device->DeviceNumber(), "000000");
    EXPECT_FALSE(device->RegisteredFlag());
    EXPECT_EQ(device->traycode(), 0);
}

// Thirty rows of a type the catalogue lacks: one message names them, the rows come in as type 0.
TEST_F(FrmDataOperatorTest, RowsOfUnknownTypesAreNamedInOneMessage)
{
    if (const std::optional<int> at = ModPublic::g_colDevTypes.IndexOf(NumberKey(99)))
        ModPublic::g_colDevTypes.Remove(*at);
    const QString path = Workbook740("types.xlsx", [](Workbook& b) {
        for (int row = 3; row < 33; ++row)
            b.Sheet(QStringLiteral("设备定义"))->SetText(row, 5, QStringLiteral("99未知"));
    });
    Click(m_dialog->Op7400);
    m_prompter->answerOpen(path).answerMsgBox(prompter::vbOK).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdImportExcel);
    const QStringList shown = Shown().mid(1);
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown[0].startsWith("请检查以下30个设备定义或添加新的设备类型（已按类型0导入）：\n"
                                    "第3行010001号设备(类型99)\n"))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith("……等30个设备")) << shown[0].toStdString();
    EXPECT_EQ(m_prompter->shown().at(m_prompter->shown().size() - 2).title, "导入有误");
    EXPECT_TRUE(shown[1].startsWith("导入成功，共用时：")) << shown[1].toStdString();
    const auto& loop = *ModPublic::g_curController->loops().Item(NumberKey(1));
    EXPECT_EQ((*loop->Devices().Item(NumberKey(30)))->DeviceType(), 0);
}

// With controllers at addresses 1, 3 and 4 (record numbers 1-3) and rows of number 4 left in the
// database, the new controller gets the free address 2 and the record number 5, and its name follows
// the address.
TEST_F(FrmDataOperatorTest, AnImportTakesAFreeAddressAndARecordNumberNoTableUses)
{
    const int addresses[] = { 1, 3, 4 };
    for (int n = 1; n <= 3; ++n) {
        auto c = std::make_shared<ClsControlInfo>();
        c->SetControllerID(n);
        c->ID = addresses[n - 1];
        ModPublic::g_colControllers.Add(c, NumberKey(n));
    }
    Exec("insert into loopinfo (ControllerID, LoopNumber, Description) values (4, 1, '留下的')");
    Click(m_dialog->Op7400);
    m_prompter->answerOpen(Workbook740("numbers.xlsx")).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdImportExcel);
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 4);
    const std::shared_ptr<ClsControlInfo> created = ModPublic::g_curController;
    EXPECT_EQ(created->ID, 2);
    EXPECT_EQ(created->ControllerID(), 5);
    EXPECT_EQ(created->ControllerName(), "02_QEL7400CH");
    EXPECT_EQ(created->Description(), "02_QEL7400CH");
}

TEST_F(FrmDataOperatorTest, CommandsThatCannotStartSayWhy)
{
    // No current controller; a cancelled save or open dialog; a missing file; a family without driver.
    m_prompter->answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdExportExcel);
    ModPublic::g_curController = FullController::Make740(1, 1);
    m_prompter->cancelFile().answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdExportExcel);
    m_prompter->cancelFile().answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdImportExcel);
    m_prompter->answerOpen(File("nothing.xlsx")).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdImportExcel);
    m_prompter->answerOpen(Workbook740("good.xlsx")).answerMsgBox(prompter::vbOK);
    Click(m_dialog->Op4600);
    Click(m_dialog->cmdImportExcel);
    m_prompter->answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdImportOldDB);
    EXPECT_EQ(m_prompter->shownTexts(),
        QStringList({ "请选择需要到处数据的控制器", "", "请选择要导出的Excel文件名称", "",
            "请选择要导入的Excel文件名称", "", "要导入的Excel文件不存在", "",
            "QEL4600控制器的配置功能尚未提供，不能导入为该型号的控制器", "导入旧版数据库的功能尚未提供" }));
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
}

TEST_F(FrmDataOperatorTest, ControllerNumbersOfThreeDigitsKeepThemAndAFullProjectIsRefused)
{
    for (int n = 1; n <= 99; ++n) {
        auto c = std::make_shared<ClsControlInfo>();
        c->SetControllerID(n);
        c->ID = n;
        ModPublic::g_colControllers.Add(c, NumberKey(n));
    }
    const QString path = Workbook740("good.xlsx");
    Click(m_dialog->Op7400);
    m_prompter->answerOpen(path).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdImportExcel);
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 100);
    EXPECT_EQ(ModPublic::g_curController->ControllerName(), "100_QEL7400CH");
    EXPECT_EQ(ModPublic::g_curController->ID, 100);

    for (int n = 101; n <= 255; ++n) {
        auto c = std::make_shared<ClsControlInfo>();
        c->SetControllerID(n);
        c->ID = n;
        ModPublic::g_colControllers.Add(c, NumberKey(n));
    }
    Shown();
    m_prompter->answerOpen(path).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdImportExcel);
    EXPECT_EQ(Shown().mid(1), QStringList({ "控制器编号1-255都已使用，不能再导入控制器" }));
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 255);
}

TEST_F(FrmDataOperatorTest, TheExitButtonCancelsARunningImportOrExportAndNothingIsLeftBehind)
{
    const QString path = Workbook740("big.xlsx", {});
    Click(m_dialog->Op7400);
    // "退出", Escape and the close box end the dialog alike, also while a command runs.
    std::vector<userinput::UserClose> exits { { "退出", [this](QWidget&) { Click(m_dialog->Command3); } } };
    exits.insert(exits.end(), std::begin(userinput::kUserCloses), std::end(userinput::kUserCloses));
    for (const userinput::UserClose& exit : exits) {
        SCOPED_TRACE(exit.name);
        ModPublic::g_curController = nullptr;
        m_dialog->show();
        m_dialog->cmdImportExcel->setFocus();
        // The user leaves while the command serves the window's events at its first step.
        QTimer::singleShot(0, m_dialog.get(), [&] { exit.act(*m_dialog); });
        m_prompter->answerOpen(path).answerMsgBox(prompter::vbOK);
        Click(m_dialog->cmdImportExcel);
        QStringList shown = Shown();
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(shown[1].startsWith("导入已取消，项目没有改变，共用时：")) << shown[1].toStdString();
        EXPECT_FALSE(m_dialog->isVisible());
        EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);

        m_dialog->show();
        m_dialog->cmdExportExcel->setFocus();
        ModPublic::g_curController = FullController::Make740(1);
        QTimer::singleShot(0, m_dialog.get(), [&] { exit.act(*m_dialog); });
        m_prompter->answerSave(File("cancelled.xlsx")).answerMsgBox(prompter::vbOK);
        Click(m_dialog->cmdExportExcel);
        shown = Shown();
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(shown[1].startsWith("导出已取消，没有写入文件，共用时：")) << shown[1].toStdString();
        EXPECT_FALSE(QFile::exists(File("cancelled.xlsx")));
        EXPECT_FALSE(m_dialog->isVisible());
    }
}

TEST_F(FrmDataOperatorTest, BackupAndRestoreRoundTripAndADamagedBackupIsRefused)
{
    Exec("insert into zoneinfo (ControllerID, ZoneNumber, Description) values (1, 1, '备份时')");
    const QString backup = File("b.db");
    m_prompter->answerMsgBox("保存当前的定义吗?", prompter::vbNo)
        .answerSave(backup)
        .answerMsgBox("数据库备份成功!", prompter::vbOK);
    Click(m_dialog->cmdBackupDB);
    EXPECT_FALSE(m_dialog->isVisible()); // the dialog closes after the backup
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);

    Exec("update zoneinfo set Description = '备份后'");
    // A damaged copy of the backup is refused and the project keeps what it holds.
    QFile::copy(backup, File("damaged.db"));
    {
        QFile f(File("damaged.db"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(100);
        f.write(QByteArray(4000, '\x5a'));
    }
    m_dialog->show();
    m_prompter->answerMsgBox(prompter::vbNo).answerOpen(File("damaged.db")).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdRestoreDB);
    EXPECT_TRUE(
        m_prompter->shownTexts().last().startsWith("数据库选择错误，选择的文件不是有效的项目数据库！"));
    EXPECT_EQ(Value("select * from zoneinfo", "Description").toString(), "备份后");

    m_dialog->show();
    m_prompter->answerMsgBox(prompter::vbNo).answerOpen(backup).answerMsgBox(prompter::vbOK);
    Click(m_dialog->cmdRestoreDB);
    // The message names where the replaced project was kept.
    EXPECT_TRUE(m_prompter->shownTexts().last().startsWith("数据库已经恢复，项目已从恢复的数据库重新载入!\n"));
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(Value("select * from zoneinfo", "Description").toString(), "备份时");
}

TEST_F(FrmDataOperatorTest, TheOlderDatabaseImportRunsInTheDialogsFrame)
{
    bool ran = false;
    FrmDataOperator::OldDbImport() = [&](FrmDataOperator& d) {
        d.BeginRun();
        EXPECT_FALSE(d.cmdImportExcel->isEnabled());
        d.OldDbFrame().ShowProgress(true);
        d.OldDbFrame().Step("导入设备:(", 1);
        EXPECT_EQ(d.Label2->text(), "导入设备:(1)");
        EXPECT_TRUE(d.ProgressBar2->isVisible());
        d.EndRun();
        ran = true;
    };
    Click(m_dialog->cmdImportOldDB);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(m_dialog->cmdImportExcel->isEnabled());
    EXPECT_FALSE(m_dialog->ProgressBar2->isVisible());
}

TEST_F(FrmDataOperatorTest, TheMainToolbarsDatabaseButtonOpensTheDialog)
{
    m_dialog.reset();
    ToolWindows::InstallDataOperator();
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* shown = dynamic_cast<FrmDataOperator*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        caption = shown->windowTitle();
        Click(shown->Command3);
    });
    EXPECT_TRUE(m_main->Toolbar->clickButton("database"));
    EXPECT_EQ(caption, "数据库操作");
    FrmMain::Hooks().dataOperator = nullptr;
}

} // namespace
