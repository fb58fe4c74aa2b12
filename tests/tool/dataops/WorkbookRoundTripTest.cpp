// A full controller of every family and standard exported into a definition workbook and imported
// again comes back the same: from the tool's own .xlsx, from the same workbook rewritten by another
// program (openpyxl), and from a workbook of the older format (.xls, written by xlwt). Workbooks of the
// older standard have seven sheets. The TS4600 and the NB4600, which no option imports, write rows
// that read back as the controller holds its items. And the data dialog opens an .xls workbook.
#include "ClsControlInfoCh4600.h"
#include "ClsControlInfoVa310.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsRecordInfo.h"
#include "CommandButton.h"
#include "DataOpsFixture.h"
#include "DefineTemplate.h"
#include "ExchangeFamily.h"
#include "FrmDataOperator.h"
#include "FrmMsgBox.h"
#include "FullController.h"
#include "OptionButton.h"
#include "RunFrame.h"
#include "UiControl.h"
#include "WorkbookExport.h"
#include "WorkbookFiles.h"
#include "WorkbookImport.h"
#include "XlsFile.h"
#include "XlsxFile.h"
#include "XlsxWriter.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <array>

namespace
{

const QString kPython = QStringLiteral("/usr/bin/python3");

enum class Writer { Tool, OpenPyXl, Xlwt };

class WorkbookRoundTripTest : public DataOpsFixture
{
protected:
    void SetUp() override
    {
        DataOpsFixture::SetUp();
        if (HasFatalFailure())
            return;
        ClsControlInfoCh4600::RegisterDriver();
        ClsControlInfoVa310::RegisterDriver();
    }
    void TearDown() override
    {
        DataOpsFixture::TearDown();
        for (int type : { 190, 193, 290, 20, 220 })
            ControllerDrivers::Unregister(type);
    }

    Workbook Template()
    {
        QString error;
        std::optional<Workbook> t = DefineTemplate::Load(DefineTemplate::DefaultPath(), &error);
        EXPECT_TRUE(t.has_value()) << error.toStdString();
        return t ? *t : Workbook();
    }

    // The controller exported into `path` (no event records), as the dialog's export writes it.
    void Export(const ClsControlInfo& c, const QString& path)
    {
        QuietRunFrame frame;
        WorkbookExport exporter(frame, c);
        exporter.SetRecordSource([](int, int, ClsRecordInfo&) { return false; });
        XlsxWriter out(Template(), path);
        bool cancelled = true;
        EXPECT_EQ(exporter.Run(out, cancelled), 0);
        EXPECT_FALSE(cancelled);
        QString error;
        EXPECT_TRUE(out.Commit(&error)) << error.toStdString();
    }

    // The workbook at `path` without the sheets named (a workbook of the older standard).
    void DropSheets(const QString& path, const QStringList& names)
    {
        QString error;
        std::optional<Workbook> book = XlsxFile::Read(path, &error);
        ASSERT_TRUE(book.has_value()) << error.toStdString();
        Workbook kept;
        for (const WorkbookSheet& s : book->Sheets())
            if (!names.contains(s.Name()))
                kept.AddSheet(s.Name()) = s;
        ASSERT_TRUE(XlsxFile::Write(kept, path, &error)) << error.toStdString();
    }

    // The workbook rewritten by a python fixture generator; false when its module is not installed.
    bool Rewrite(const char* script, const char* module, const QString& from, const QString& to)
    {
        if (QProcess::execute(kPython, { "-c", QStringLiteral("import %1").arg(module) }) != 0)
            return false;
        QProcess rewrite;
        rewrite.start(kPython,
            { QStringLiteral(QEL_SOURCE_DIR "/tests/tool/dataops/") + QString::fromLatin1(script), from,
                to });
        EXPECT_TRUE(rewrite.waitForFinished(60000));
        EXPECT_EQ(rewrite.exitCode(), 0) << rewrite.readAllStandardError().toStdString();
        return true;
    }

    // The workbook imported as a new controller of the family, numbered 1, as the dialog imports it.
    std::shared_ptr<ClsControlInfo> Import(const QString& path, ExchangeFamily::Option option)
    {
        QString error;
        const std::unique_ptr<WorkbookInput> book = WorkbookFiles::OpenForReading(path, &error);
        EXPECT_NE(book, nullptr) << error.toStdString();
        if (!book)
            return nullptr;
        const ExchangeFamily& family = ExchangeFamily::Of(option);
        const int type = WorkbookImport::TypeFor(family, *book);
        auto c = ControllerDrivers::Create(type);
        c->ID = 1;
        c->SetControllerID(1);
        c->SetControllerType(type);
        QuietRunFrame frame;
        WorkbookImport importer(frame, family, *c);
        EXPECT_TRUE(WorkbookFiles::OlderFormat(path) || importer.Check(*book));
        EXPECT_EQ(importer.Run(*book), WorkbookImport::Outcome::Done);
        return c;
    }
};

void ExpectSameDump(const QStringList& exported, const QStringList& imported)
{
    EXPECT_EQ(imported.size(), exported.size());
    for (int i = 0; i < std::min(imported.size(), exported.size()); ++i)
        if (imported[i] != exported[i]) {
            ADD_FAILURE() << "first difference at line " << i << ":\n  exported " << exported[i].toStdString()
                          << "\n  imported " << imported[i].toStdString();
            return;
        }
}

struct TripCase {
    const char* name;
    ExchangeFamily::Option option;
    FullController::Shape shape;
    Writer writer;
};

void PrintTo(const TripCase& c, std::ostream* os)
{
    *os << c.name;
}

class FamilyTripTest : public WorkbookRoundTripTest, public testing::WithParamInterface<TripCase>
{
protected:
    bool OlderStandard() const { return GetParam().shape.type < ClsControlInfo::kNewStandardThreshold; }

    // The case's controller; broadcast and telephone panels go into the workbook of the newer
    // standard only.
    std::shared_ptr<ClsControlInfo> Original() const
    {
        const auto original = FullController::Make(GetParam().shape);
        if (OlderStandard())
            for (const auto& loop : original->loops())
                loop->SetBroadCasts(std::make_shared<BroadCastPanels>());
        return original;
    }

    // `original` exported, written again by the case's writer and imported with the case's option;
    // nullptr with m_skipped saying why when the writer is not installed.
    std::shared_ptr<ClsControlInfo> Trip(const ClsControlInfo& original)
    {
        const TripCase& c = GetParam();
        const QString path = File("trip.xlsx");
        Export(original, path);
        // A workbook of the older standard has seven sheets, without the newer standard's panels.
        if (OlderStandard())
            DropSheets(path, { "广播电话盘定义", "多线制定义" });
        QString imported = path;
        if (c.writer == Writer::OpenPyXl) {
            imported = File("other.xlsx");
            if (!Rewrite("rewrite_workbook.py", "openpyxl", path, imported)) {
                m_skipped = "python3-openpyxl is not installed (scripts/install-deps installs it)";
                return nullptr;
            }
        } else if (c.writer == Writer::Xlwt) {
            imported = File("older.xls");
            if (!Rewrite("rewrite_workbook_xls.py", "xlwt", path, imported)) {
                m_skipped = "python3-xlwt is not installed (scripts/install-deps installs it)";
                return nullptr;
            }
            EXPECT_TRUE(XlsFile::IsXls(imported));
        }
        // The older standard's workbook lacks the broadcast sheet, which every import looks for.
        if (OlderStandard())
            m_prompter->answerMsgBox("Excel文件中不包含广播电话盘定义信息", prompter::vbOK);
        return Import(imported, GetParam().option);
    }

    // The messages an import of the case shows.
    QStringList ImportMessages() const
    {
        return OlderStandard() ? QStringList { "Excel文件中不包含广播电话盘定义信息" } : QStringList {};
    }

    std::string m_skipped;
};

TEST_P(FamilyTripTest, ExportThenImportGivesTheSameController)
{
    const auto original = Original();
    const QStringList before = FullController::Dump(*original);
    const auto created = Trip(*original);
    if (!m_skipped.empty())
        GTEST_SKIP() << m_skipped;
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->ControllerType(), GetParam().shape.type);
    EXPECT_EQ(typeid(*created), typeid(*original)); // the family's driver
    ExpectSameDump(before, FullController::Dump(*created));
    EXPECT_EQ(m_prompter->shownTexts(), ImportMessages());
}

// The dump with each unregistered device reduced to its address: such a device is not written, and
// the import gives its address the family's default device, unregistered.
QStringList RegisteredDump(ClsControlInfo& c)
{
    QStringList lines = FullController::Dump(c);
    int at = 0;
    for (const auto& loop : c.loops())
        for (const auto& d : loop->Devices()) {
            while (at < lines.size() && !lines[at].startsWith(QStringLiteral("dev ")))
                ++at;
            if (at == lines.size())
                return lines;
            if (!d->RegisteredFlag())
                lines[at] = QStringLiteral("dev %1 %2 unregistered").arg(d->LoopNumber()).arg(d->onecode());
            ++at;
        }
    return lines;
}

// Devices stored unregistered are not written. Imported back, each address comes back unregistered,
// also every address of a loop that holds no registered device, whose hand-key, broadcast and
// multi-line panels name it in their own sheets alone; the registered devices come back as they were,
// and no other device is registered.
TEST_P(FamilyTripTest, UnregisteredDevicesComeBackUnregisteredAndALoopWithoutThemWithItsPanels)
{
    const TripCase& c = GetParam();
    const auto original = Original();
    // Addresses 3 and 5 of the first loop, and every address of the last loop of several.
    const int first = c.shape.loops.first();
    const int last = c.shape.loops.size() > 1 ? c.shape.loops.last() : 0;
    for (const auto& loop : original->loops())
        for (const auto& d : loop->Devices())
            if (loop->LoopNumber() == last
                || (loop->LoopNumber() == first && (d->onecode() == 3 || d->onecode() == 5)))
                d->SetRegisteredFlag(false);
    const auto created = Trip(*original);
    if (!m_skipped.empty())
        GTEST_SKIP() << m_skipped;
    ASSERT_NE(created, nullptr);
    // A 310 keeps no panel on a loop after its first, nor does a 4600 hand-key panels on a short loop
    // (63-66): such a loop without a registered device or a panel is in no sheet and does not come back.
    const auto* lastLoop = last != 0 ? original->loops().Item(NumberKey(last)) : nullptr;
    const bool noPanel = lastLoop && *lastLoop && (*lastLoop)->handkeys().Count() == 0
        && (*lastLoop)->BroadCasts().Count() == 0
        && (!(*lastLoop)->MultiKzs() || (*lastLoop)->MultiKzs()->Count() == 0);
    if (last != 0
        && (FamilyRecords::ForType(c.shape.type).handKeys == FamilyRecords::HandKeyStorage::FlatList || noPanel))
        original->loops().Remove(NumberKey(last));
    ExpectSameDump(RegisteredDump(*original), RegisteredDump(*created));
    EXPECT_EQ(m_prompter->shownTexts(), ImportMessages());
}

using CT = ClsControlInfo;
const TripCase kTrips[] = {
    { "F4600New", ExchangeFamily::Option::F4600, { CT::kType4600New, { 1, 63 }, 6, false, 4 }, Writer::Tool },
    { "F4600NewOpenPyXl", ExchangeFamily::Option::F4600, { CT::kType4600New, { 2, 64 }, 5, false, 4 },
        Writer::OpenPyXl },
    { "F4600NewXls", ExchangeFamily::Option::F4600, { CT::kType4600New, { 1 }, 4, false, 4 }, Writer::Xlwt },
    { "F4600", ExchangeFamily::Option::F4600, { CT::kType4600, { 1, 3 }, 5, false, 4 }, Writer::Tool },
    { "F4600OpenPyXl", ExchangeFamily::Option::F4600, { CT::kType4600, { 1, 63 }, 5, false, 4 },
        Writer::OpenPyXl },
    { "F4600Xls", ExchangeFamily::Option::F4600, { CT::kType4600, { 4 }, 3, false, 4 }, Writer::Xlwt },
    { "F740New", ExchangeFamily::Option::F7400, { CT::kType740New, { 1, 2 }, 9, true, 3 }, Writer::Tool },
    { "F740NewOpenPyXl", ExchangeFamily::Option::F7400, { CT::kType740New, { 1, 5 }, 9, true, 3 },
        Writer::OpenPyXl },
    { "F740NewXls", ExchangeFamily::Option::F7400, { CT::kType740New, { 3 }, 8, true, 3 }, Writer::Xlwt },
    { "F740", ExchangeFamily::Option::F7400, { CT::kType740, { 1, 2 }, 9, true, 3 }, Writer::Tool },
    { "F740Xls", ExchangeFamily::Option::F7400, { CT::kType740, { 2 }, 8, true, 3 }, Writer::Xlwt },
    { "F310New", ExchangeFamily::Option::F310, { CT::kType310New, { 1 }, 6, false, 3 }, Writer::Tool },
    { "F310NewOpenPyXl", ExchangeFamily::Option::F310, { CT::kType310New, { 1 }, 6, false, 3 },
        Writer::OpenPyXl },
    { "F310NewXls", ExchangeFamily::Option::F310, { CT::kType310New, { 1 }, 6, false, 3 }, Writer::Xlwt },
    { "F310", ExchangeFamily::Option::F310, { CT::kType310, { 1 }, 6, false, 3 }, Writer::Tool },
    { "F310OpenPyXl", ExchangeFamily::Option::F310, { CT::kType310, { 1 }, 6, false, 3 }, Writer::OpenPyXl },
    // A 310 the project holds with devices on several loops (its panels on loop 1).
    { "F310NewTwoLoops", ExchangeFamily::Option::F310, { CT::kType310New, { 1, 2 }, 6, false, 3 }, Writer::Tool },
    { "F310TwoLoops", ExchangeFamily::Option::F310, { CT::kType310, { 1, 3 }, 6, false, 3 }, Writer::Tool },
    { "F310NewTwoLoopsXls", ExchangeFamily::Option::F310, { CT::kType310New, { 1, 2 }, 6, false, 3 },
        Writer::Xlwt },
};

INSTANTIATE_TEST_SUITE_P(EveryFamilyAndWriter, FamilyTripTest, testing::ValuesIn(kTrips),
    [](const testing::TestParamInfo<TripCase>& info) { return std::string(info.param.name); });

// Multi-line points stored unregistered are not written, so the blocks of their panels are shorter than
// 14 rows; each written point comes back under its own key, exported and imported through the data
// dialog: every point, the unregistered ones included, as it was.
struct GapCase {
    const char* name;
    const char* option; // the dialog's option button
    FullController::Shape shape;
    QList<std::array<int, 3>> unregistered; // loop, panel, key; loop 0 for the controller's own panel
    // A third panel on each loop, of registered points like the others.
    bool thirdPanel = false;
};

// Appends to every loop's multi-line panels one more panel of registered points.
void AddThirdPanels(ClsControlInfo& c)
{
    const FamilyRecords& records = FamilyRecords::ForType(c.ControllerType());
    for (const auto& loop : c.loops()) {
        auto panel = std::make_shared<MultiKzPanel>();
        for (int k = 1; k <= 14; ++k) {
            auto point = records.newMultiKzPoint();
            point->SetKeyNo(k);
            point->SetPanelNo(3);
            point->SetLoopNumber(loop->LoopNumber());
            point->SetMultiKzNumber(CellValue::Digits(loop->LoopNumber() * 100 + 60 + k, 6));
            point->SetMultiKzType(3);
            point->SetmkzProperty(1);
            point->SetDescription(QStringLiteral("三盘%1").arg(k));
            point->SetRegisteredFlag(true);
            panel->Add(point, NumberKey(k));
        }
        loop->MultiKzs()->Add(panel);
    }
}

TEST_F(WorkbookRoundTripTest, MultiLinePointsComeBackUnderTheirKeysWhateverIsUnregistered)
{
    const GapCase cases[] = {
        { "740-middle", "Op7400", { CT::kType740New, { 1, 2 }, 3, true, 3 }, { { 1, 1, 3 } } },
        { "740-gaps", "Op7400", { CT::kType740New, { 1, 2 }, 3, true, 3 },
            { { 1, 1, 1 }, { 1, 2, 7 }, { 1, 2, 8 }, { 1, 2, 14 }, { 2, 2, 2 } } },
        // A panel written as one row: key 9 alone.
        { "740-one-left", "Op7400", { CT::kType740New, { 1 }, 3, true, 3 },
            { { 1, 2, 1 }, { 1, 2, 2 }, { 1, 2, 3 }, { 1, 2, 4 }, { 1, 2, 5 }, { 1, 2, 6 }, { 1, 2, 7 },
                { 1, 2, 8 }, { 1, 2, 10 }, { 1, 2, 11 }, { 1, 2, 12 }, { 1, 2, 13 }, { 1, 2, 14 } } },
        { "4600-middle", "Op4600", { CT::kType4600New, { 1, 63 }, 3, false, 4 }, { { 63, 2, 5 } } },
        { "310-middle", "Op310", { CT::kType310New, { 1 }, 3, false, 3 }, { { 0, 1, 3 } } },
        { "310-first-and-last", "Op310", { CT::kType310New, { 1 }, 3, false, 3 },
            { { 0, 1, 1 }, { 0, 1, 14 } } },
        // Panels 1 and 3 of registered points, panel 2 between them of none: the sheet holds no row of
        // panel 2, which comes back of free points.
        { "740-middle-panel-free", "Op7400", { CT::kType740New, { 1 }, 3, true, 3 },
            { { 1, 2, 1 }, { 1, 2, 2 }, { 1, 2, 3 }, { 1, 2, 4 }, { 1, 2, 5 }, { 1, 2, 6 }, { 1, 2, 7 },
                { 1, 2, 8 }, { 1, 2, 9 }, { 1, 2, 10 }, { 1, 2, 11 }, { 1, 2, 12 }, { 1, 2, 13 }, { 1, 2, 14 } },
            true },
        { "4600-middle-panel-free", "Op4600", { CT::kType4600New, { 2 }, 3, false, 4 },
            { { 2, 2, 1 }, { 2, 2, 2 }, { 2, 2, 3 }, { 2, 2, 4 }, { 2, 2, 5 }, { 2, 2, 6 }, { 2, 2, 7 },
                { 2, 2, 8 }, { 2, 2, 9 }, { 2, 2, 10 }, { 2, 2, 11 }, { 2, 2, 12 }, { 2, 2, 13 }, { 2, 2, 14 } },
            true },
    };
    FrmDataOperator dialog(m_main);
    dialog.show();
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto original = FullController::Make(c.shape);
        if (c.thirdPanel)
            AddThirdPanels(*original);
        for (const auto& [l, p, k] : c.unregistered) {
            const std::shared_ptr<ClsMultiKz>* point = l == 0
                ? original->MultiKzs().Item(NumberKey(k))
                : (*(*original->loops().Item(NumberKey(l)))->MultiKzs()->Item(p))->Item(NumberKey(k));
            ASSERT_TRUE(point && *point);
            (*point)->SetRegisteredFlag(false);
        }
        const QStringList before = FullController::Dump(*original);
        ModPublic::g_curController = original;
        const QString path = File(QStringLiteral("gaps-%1.xlsx").arg(c.name));
        m_prompter->answerSave(path).answerMsgBox(prompter::vbOK);
        click(dialog.cmdExportExcel);
        ASSERT_TRUE(m_prompter->shownTexts().last().startsWith("导出成功，共用时："))
            << m_prompter->shownTexts().last().toStdString();

        ModPublic::g_curController.reset();
        click(ui::FindControl(&dialog, QString::fromLatin1(c.option)));
        m_prompter->answerOpen(path).answerMsgBox(prompter::vbOK);
        click(dialog.cmdImportExcel);
        ASSERT_TRUE(m_prompter->shownTexts().last().startsWith("导入成功，共用时："))
            << m_prompter->shownTexts().last().toStdString();
        ASSERT_NE(ModPublic::g_curController, nullptr);
        ExpectSameDump(before, FullController::Dump(*ModPublic::g_curController));
    }
}

// A device description as long as the family keeps it, typed in its grid or read from its panel,
// comes back whole from the workbook: the 4600's panel and grid keep twenty bytes of the code page
// (twenty letters, signs or blanks, ten Chinese characters, or a mix), the 740's and the 310's seven
// characters.
struct LongestCase {
    const char* name;
    ExchangeFamily::Option option;
    FullController::Shape shape;
    QStringList descriptions;
};

TEST_F(WorkbookRoundTripTest, ADescriptionAsLongAsThePanelKeepsComesBackWhole)
{
    const QStringList f4600 { "FLOOR2-ROOM201-EAST1", "一二三四五六七八九十", "ABCDEFGHIJKLMNOPQR区", "B1 泵房 东侧",
        "Smoke 12" };
    const QStringList sevens { "一二三四五六七", "ABCDEFG", "B1 泵房东" };
    const LongestCase cases[] = {
        { "4600", ExchangeFamily::Option::F4600, { CT::kType4600, { 1, 2 }, 2, false, 4 }, f4600 },
        { "4600New", ExchangeFamily::Option::F4600, { CT::kType4600New, { 1 }, 2, false, 4 }, f4600 },
        { "740", ExchangeFamily::Option::F7400, { CT::kType740, { 1 }, 2, true, 3 }, sevens },
        { "740New", ExchangeFamily::Option::F7400, { CT::kType740New, { 1 }, 2, true, 3 }, sevens },
        { "310", ExchangeFamily::Option::F310, { CT::kType310, { 1 }, 2, false, 3 }, sevens },
        { "310New", ExchangeFamily::Option::F310, { CT::kType310New, { 1 }, 2, false, 3 }, sevens },
    };
    for (const LongestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto original = FullController::Make(c.shape);
        const bool olderStandard = c.shape.type < ClsControlInfo::kNewStandardThreshold;
        if (olderStandard)
            for (const auto& loop : original->loops())
                loop->SetBroadCasts(std::make_shared<BroadCastPanels>());
        const auto& devices = (*original->loops().Item(NumberKey(1)))->Devices();
        for (int i = 0; i < c.descriptions.size(); ++i)
            (*devices.Item(NumberKey(i + 1)))->SetDescription(c.descriptions[i]);
        const QStringList before = FullController::Dump(*original);
        const QString path = File(QStringLiteral("longest-%1.xlsx").arg(c.name));
        Export(*original, path);
        if (olderStandard) {
            DropSheets(path, { "广播电话盘定义", "多线制定义" });
            m_prompter->answerMsgBox("Excel文件中不包含广播电话盘定义信息", prompter::vbOK);
        }
        FrmMsgBox::Unload();
        const auto created = Import(path, c.option);
        ASSERT_NE(created, nullptr);
        ExpectSameDump(before, FullController::Dump(*created));
        EXPECT_FALSE(FrmMsgBox::Text().contains("已截为")) << FrmMsgBox::Text().toStdString();
    }
}

// A longer description in a 4600 workbook is cut to the twenty bytes its panel keeps, on a character's
// edge, with one line for each cut.
TEST_F(WorkbookRoundTripTest, A4600DescriptionIsCutToTheTwentyBytesItsPanelKeeps)
{
    struct Cut {
        const char* cell;
        const char* kept;
    };
    const Cut cuts[] = {
        { "FLOOR2-ROOM201-EAST12", "FLOOR2-ROOM201-EAST1" },
        { "一二三四五六七八九十一", "一二三四五六七八九十" },
        { "ABCDEFGHIJKLMNOPQRS区", "ABCDEFGHIJKLMNOPQRS" },
        { "A一二三四五六七八九十", "A一二三四五六七八九" },
    };
    const QString path = File("cut.xlsx");
    Export(*FullController::Make({ CT::kType4600New, { 1 }, 2, false, 4 }), path);
    QString error;
    std::optional<Workbook> book = XlsxFile::Read(path, &error);
    ASSERT_TRUE(book.has_value()) << error.toStdString();
    for (int i = 0; i < int(std::size(cuts)); ++i)
        book->Sheet("设备定义")->SetText(3 + i, 7, QString::fromUtf8(cuts[i].cell));
    ASSERT_TRUE(XlsxFile::Write(*book, path, &error)) << error.toStdString();
    FrmMsgBox::Unload();
    const auto created = Import(path, ExchangeFamily::Option::F4600);
    ASSERT_NE(created, nullptr);
    const auto& devices = (*created->loops().Item(NumberKey(1)))->Devices();
    for (int i = 0; i < int(std::size(cuts)); ++i) {
        SCOPED_TRACE(cuts[i].cell);
        EXPECT_EQ((*devices.Item(NumberKey(i + 1)))->Description(), QString::fromUtf8(cuts[i].kept));
        EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("设备定义第%1行的描述“%2”超过20个字节，已截为“%3”")
                                                   .arg(3 + i)
                                                   .arg(QString::fromUtf8(cuts[i].cell), QString::fromUtf8(cuts[i].kept))))
            << FrmMsgBox::Text().toStdString();
    }
}

// The rows of a sheet read back from the file, columns 2.. of each data row joined by "|".
QStringList Rows(const Workbook& book, const QString& sheet, int columns)
{
    QStringList rows;
    const WorkbookSheet* s = book.Sheet(sheet);
    for (int r = 3; s && !s->Cell(r, 1).isEmpty(); ++r) {
        QStringList cells;
        for (int c = 2; c <= columns; ++c)
            cells << s->Cell(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QString TypeText(int type)
{
    return CellValue::Digits(type, 2) + FullController::TypeName(type);
}

// A device's type cell as the export writes it: the type and the name the device grid shows for it in a
// controller of `controllerType` (these families name types by the catalogue's name), whatever name the
// device holds; the type alone where the family's catalogue lacks it.
QString GridTypeText(int controllerType, int type)
{
    const std::shared_ptr<ClsDevType> entry = ClsDevInfo::FamilyCatalogueEntry(controllerType, type);
    return CellValue::TypeText(type, entry ? entry->mDeviceTypeName : QString());
}

// No option imports a TS4600 or an NB4600; what their export writes reads back from the file as the
// controller holds it: every registered device, every bound hand key (the NB4600's flat list), every
// equation in its sheet form.
TEST_F(WorkbookRoundTripTest, TheTS4600AndTheNB4600ReadBackAsTheyHoldTheirItems)
{
    for (const int type : { CT::kTypeTS4600, CT::kTypeNB4600 }) {
        SCOPED_TRACE(type);
        const auto c = FullController::Make({ type, { 1, 2 }, 4, false, 3 });
        // A TS4600 device type of three digits is written whole.
        const auto& typed = *(*c->loops().Item(1))->Devices().Item(NumberKey(5));
        typed->SetDeviceType(101);
        QStringList devices;
        for (const auto& loop : c->loops())
            for (const auto& d : loop->Devices())
                if (d->RegisteredFlag())
                    devices << QStringList(
                        { QString::number(d->LoopNumber()), QString::number(d->onecode()), d->DeviceNumber(),
                            GridTypeText(type, d->DeviceType()),
                            QString::number(d->DevProperty()), d->Description(), "是" })
                                   .join('|');
        QStringList keys;
        const auto addKey = [&](const ClsKeyInfo& k) {
            if (k.DeviceNumber() != "000000")
                keys << QStringList(
                    { QString::number(k.loopnum()), QString::number(k.panelnum()),
                        QString::number(k.KeyNum()), k.DeviceNumber(), TypeText(k.Devtype()) })
                            .join('|');
        };
        for (const auto& k : c->handkeys())
            addKey(*k);
        for (const auto& loop : c->loops())
            for (const auto& panel : loop->handkeys())
                for (const auto& k : *panel)
                    addKey(*k);
        QStringList equations;
        for (const auto& e : c->Equations())
            equations << e->GetRealContent();

        const QString path = File(QStringLiteral("t%1.xlsx").arg(type));
        Export(*c, path);
        QString error;
        const std::optional<Workbook> book = XlsxFile::Read(path, &error);
        ASSERT_TRUE(book.has_value()) << error.toStdString();
        EXPECT_EQ(Rows(*book, "设备定义", 8), devices);
        // The TS4600's catalogue names type 101; the gas controller's has no such type.
        EXPECT_TRUE(devices.join('\n').contains(type == CT::kTypeTS4600 ? "|101漏电探测器|" : "|101|"))
            << "the three-digit type";
        EXPECT_EQ(Rows(*book, "手动键定义", 6), keys);
        EXPECT_EQ(keys.isEmpty(), type == CT::kTypeTS4600); // the TS4600's loops hold no panels here
        QStringList read;
        for (QString row : Rows(*book, "联动公式定义", 2))
            read << row.remove(' ');
        EXPECT_EQ(read, equations);
        EXPECT_EQ(book->Sheet("联动公式定义")->Cell(1, 1), "联动公式（共4条）");
    }
}

// The data dialog's import reads a workbook of the older format chosen in its open dialog, whose
// filter offers both formats, whatever headings its sheets carry; a damaged one is refused naming
// the file.
TEST_F(WorkbookRoundTripTest, TheDataDialogImportsAWorkbookOfTheOlderFormat)
{
    const auto original = FullController::Make({ CT::kType740New, { 1 }, 5, true, 3 });
    const QString path = File("from.xlsx");
    Export(*original, path);
    // The earlier program's workbooks carry headings of their own.
    QString error;
    std::optional<Workbook> edited = XlsxFile::Read(path, &error);
    ASSERT_TRUE(edited.has_value()) << error.toStdString();
    edited->Sheet("设备定义")->SetText(2, 3, "地址");
    ASSERT_TRUE(XlsxFile::Write(*edited, path, &error)) << error.toStdString();
    if (!Rewrite("rewrite_workbook_xls.py", "xlwt", path, File("older.xls")))
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/install-deps installs it)";
    FrmDataOperator dialog(m_main);
    dialog.show();
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    click(dialog.Op7400);
    m_prompter->answerOpen(File("older.xls")).answerMsgBox(prompter::vbOK);
    click(dialog.cmdImportExcel);
    ASSERT_EQ(m_prompter->shown().size(), 2u);
    EXPECT_EQ(m_prompter->shown().at(0).file.filter, "Excel|*.xlsx;*.xls");
    EXPECT_TRUE(m_prompter->shownTexts().at(1).startsWith("导入成功，共用时："))
        << m_prompter->shownTexts().at(1).toStdString();
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 1);
    ExpectSameDump(
        FullController::Dump(*original), FullController::Dump(**ModPublic::g_colControllers.Item(1)));

    // A compound document that is no workbook.
    QFile damaged(File("damaged.xls"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\x01'));
    damaged.close();
    m_prompter->answerOpen(File("damaged.xls")).answerMsgBox(prompter::vbOK);
    click(dialog.cmdImportExcel);
    EXPECT_EQ(m_prompter->shownTexts().last(),
        QStringLiteral("不能读取Excel文件") + File("damaged.xls") + QStringLiteral("：Excel工作簿已损坏"));
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 1);
}

// The export replaces a file of the chosen name without a question; a template that lacks a sheet the
// controller fills is said and the other sheets are written; without a template nothing is written.
TEST_F(WorkbookRoundTripTest, TheExportReplacesAFileAndSaysWhatTheTemplateLacks)
{
    ModPublic::g_curController = FullController::Make({ CT::kType740New, { 1 }, 3, true, 3 });
    const QString path = File("out.xlsx");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    old.close();
    FrmDataOperator dialog(m_main);
    dialog.show();
    // The texts shown after the save dialog.
    const auto exportNow = [&] {
        QTest::mouseClick(dialog.cmdExportExcel, Qt::LeftButton, {}, dialog.cmdExportExcel->rect().center());
        return m_prompter->shownTexts().mid(m_prompter->shownTexts().lastIndexOf(QString()) + 1);
    };
    m_prompter->answerSave(path).answerMsgBox(prompter::vbOK);
    QStringList shown = exportNow();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("导出成功，共用时：")) << shown[0].toStdString();
    QString error;
    std::optional<Workbook> book = XlsxFile::Read(path, &error);
    ASSERT_TRUE(book.has_value()) << error.toStdString();
    EXPECT_EQ(book->Sheet("设备定义")->Cell(1, 1), "设备定义（共242条）联网");

    // The template without its multi-line sheet.
    const QString templatePath = DefineTemplate::DefaultPath();
    QFile templ(templatePath);
    ASSERT_TRUE(templ.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(templ.readAll());
    templ.close();
    const qsizetype from = text.indexOf("[多线制定义]");
    const qsizetype to = text.indexOf("[运行记录器]");
    ASSERT_TRUE(from > 0 && to > from);
    ASSERT_TRUE(templ.open(QIODevice::WriteOnly | QIODevice::Truncate));
    templ.write((text.left(from) + text.mid(to)).toUtf8());
    templ.close();
    m_prompter->answerSave(path)
        .answerMsgBox("Excel文件中不包含多线制定义表单", prompter::vbOK)
        .answerMsgBox(prompter::vbOK);
    shown = exportNow();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("导出完成，但有1个表单出错，共用时：")) << shown[1].toStdString();
    book = XlsxFile::Read(path, &error);
    ASSERT_TRUE(book.has_value()) << error.toStdString();
    EXPECT_EQ(book->Sheet("多线制定义"), nullptr);
    EXPECT_EQ(book->Sheet("广播电话盘定义")->Cell(1, 1).left(8), "广播电话盘定义(");

    // No template: nothing is written, the file there stays.
    ASSERT_TRUE(QFile::remove(templatePath));
    m_prompter->answerSave(File("none.xlsx")).answerMsgBox(prompter::vbOK);
    shown = exportNow();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "要导出的Excel文件不存在\n找不到导出模板" + templatePath);
    EXPECT_FALSE(QFile::exists(File("none.xlsx")));
}

// A workbook that lacks a sheet the import reads says so and goes on with the sheets it has (a
// workbook of the older standard lacks the broadcast sheet); the sheets it has come in whole.
TEST_F(WorkbookRoundTripTest, AMissingSheetIsSaidAndTheOtherSheetsAreRead)
{
    const auto original = FullController::Make({ CT::kType740New, { 1 }, 5, true, 3 });
    const QString path = File("partial.xlsx");
    Export(*original, path);
    DropSheets(path, { "联动公式定义", "多线制定义" });
    // A sheet of the user's own keeps the count above seven.
    {
        QString error;
        std::optional<Workbook> book = XlsxFile::Read(path, &error);
        ASSERT_TRUE(book.has_value());
        book->AddSheet("备注").SetText(1, 1, "工地");
        ASSERT_TRUE(XlsxFile::Write(*book, path, &error));
    }
    m_prompter->answerMsgBox("Excel文件中不包含联动公式定义信息", prompter::vbOK)
        .answerMsgBox("Excel文件中不包含多线制定义信息", prompter::vbOK);
    const auto created = Import(path, ExchangeFamily::Option::F7400);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(m_prompter->shown().size(), 2u);
    EXPECT_EQ(created->ControllerType(), CT::kType740New); // still more than seven sheets
    EXPECT_EQ(created->NormalEquations().Count() + created->GasEquations().Count(), 0);
    EXPECT_EQ(
        (*created->loops().Item(1))->Devices().Count(), (*original->loops().Item(1))->Devices().Count());
}

// A row of a 310's device sheet goes into the loop it names, made with the loop's default devices
// (the newer standard's 248) and placed by its number; loop 1 is there with its default devices even
// when no row names it, or the sheet has no rows, none of them registered: only the rows register
// devices.
TEST_F(WorkbookRoundTripTest, A310TakesEachDeviceRowIntoTheLoopItNames)
{
    const auto original = FullController::Make({ CT::kType310New, { 1 }, 0, false, 3 });
    const QString path = File("one.xlsx");
    Export(*original, path);
    QString error;
    std::optional<Workbook> book = XlsxFile::Read(path, &error);
    ASSERT_TRUE(book.has_value());
    // Every row to loop 3, the first one's to loop 2.
    WorkbookSheet& devices = *book->Sheet("设备定义");
    for (int row = 3; !devices.Cell(row, 1).isEmpty(); ++row)
        devices.SetText(row, 2, row == 3 ? "2" : "3");
    ASSERT_TRUE(XlsxFile::Write(*book, path, &error));
    auto created = Import(path, ExchangeFamily::Option::F310);
    ASSERT_NE(created, nullptr);
    QList<int> loops;
    for (const auto& l : created->loops())
        loops << l->LoopNumber();
    ASSERT_EQ(loops, QList<int>({ 1, 2, 3 }));
    const auto device = [&](int loop, int onecode) -> const ClsDevInfo& {
        return **(*created->loops().Item(NumberKey(loop)))->Devices().Item(NumberKey(onecode));
    };
    EXPECT_EQ(device(2, 1).DeviceNumber(), FullController::Code(1, 1));
    EXPECT_EQ(device(2, 1).LoopNumber(), 2);
    EXPECT_TRUE(device(2, 1).RegisteredFlag());
    EXPECT_FALSE(device(2, 2).RegisteredFlag());
    EXPECT_EQ(device(3, 2).DeviceNumber(), FullController::Code(1, 2));
    EXPECT_TRUE(device(3, 2).RegisteredFlag());
    EXPECT_FALSE(device(1, 1).RegisteredFlag());
    for (int l : { 1, 2, 3 })
        EXPECT_EQ((*created->loops().Item(NumberKey(l)))->Devices().Count(), 248) << l;

    // No device rows: loop 1 with the newer standard's 248 default devices.
    Workbook empty = Template();
    ASSERT_TRUE(XlsxFile::Write(empty, File("empty.xlsx"), &error));
    created = Import(File("empty.xlsx"), ExchangeFamily::Option::F310);
    ASSERT_NE(created, nullptr);
    ASSERT_EQ(created->loops().Count(), 1);
    ClsLoopInfo& loop = **created->loops().Item(1);
    EXPECT_EQ(loop.Devices().Count(), 248);
    const ClsDevInfo& usual = **loop.Devices().Item(NumberKey(242));
    EXPECT_EQ(usual.DeviceNumber(), "101242");
    EXPECT_FALSE(usual.RegisteredFlag());
    // The addresses past the usual 242 start free.
    const ClsDevInfo& extra = **loop.Devices().Item(NumberKey(243));
    EXPECT_EQ(extra.DeviceNumber(), "000000");
    EXPECT_EQ(extra.DeviceType(), 0);
    EXPECT_EQ(extra.DeviceTypeName(), "00-未定义");
    EXPECT_FALSE(extra.RegisteredFlag());
}

// An equation the project holds as a panel gave it (a formula without action devices, or with an
// operator after its last condition code) goes into the workbook and comes back the same equation:
// the download is what refuses to send it, not the import.
TEST_F(WorkbookRoundTripTest, AnEquationAPanelHoldsComesBackAsItWas)
{
    const QString c1 = QStringLiteral("00100116");
    const QString c2 = QStringLiteral("00100216");
    const QString a1 = QStringLiteral("0010031605");
    const QStringList texts = { c1 + "=", "=", c1 + "+=" + a1, c1 + "x" + c2 + "x==x", "=" + a1 };
    const struct {
        const char* name;
        ExchangeFamily::Option option;
        FullController::Shape shape;
    } cases[] = {
        { "4600", ExchangeFamily::Option::F4600, { CT::kType4600New, { 1 }, 0, false, 4 } },
        { "740", ExchangeFamily::Option::F7400, { CT::kType740New, { 1 }, 0, true, 3 } },
        { "310", ExchangeFamily::Option::F310, { CT::kType310New, { 1 }, 0, false, 3 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto original = FullController::Make(c.shape);
        const FamilyRecords& records = FamilyRecords::ForType(c.shape.type);
        int id = 0;
        for (const QString& text : texts) {
            auto eq = records.newEquation();
            eq->SetControllerID(1);
            eq->SetEquationID(++id);
            eq->SetContent(CellValue::Digits(id, c.shape.equationDigits) + QLatin1Char('\t')
                + eq->GetContentFromRealContent(text));
            if (c.shape.gasEquations) {
                eq->SetEquationType(ClsEquationInfo::kNormalEquation);
                original->NormalEquations().Add(eq, NumberKey(id));
            } else {
                original->Equations().Add(eq, NumberKey(id));
            }
        }
        const QStringList before = FullController::Dump(*original);
        const QString path = File(QStringLiteral("held%1.xlsx").arg(c.name));
        Export(*original, path);
        const auto created = Import(path, c.option);
        ASSERT_NE(created, nullptr);
        ExpectSameDump(before, FullController::Dump(*created));
        EXPECT_EQ(m_prompter->shown().size(), 0u);
    }
}

// The sheet carries no equation kind: the import gives each text the kind its family's gas test finds
// (the 310: gas exactly when an action term names a gas device, type 37; the 4600: one kind). An
// equation the project holds as the other kind is named by the export, whichever way it differs;
// one whose kind the import gives back is not. The 4600's equations are of one kind: a gas one is
// named for that reason.
TEST_F(WorkbookRoundTripTest, TheExportNamesAnEquationWhoseKindItsTextContradicts)
{
    const QString gasDevice = QStringLiteral("00100116=0010013700");
    const QString otherDevice = QStringLiteral("00100116=0010010200");
    const struct {
        const char* name;
        ExchangeFamily::Option option;
        FullController::Shape shape;
        int storedType;
        QString text;
        const char* line; // the export's line (empty: none)
        int importedType;
    } cases[] = {
        { "310 normal with a gas device", ExchangeFamily::Option::F310, { CT::kType310New, { 1 }, 0, false, 3 },
            ClsEquationInfo::kNormalEquation, gasDevice, "联动公式 1：有气体设备(类型37)，导入后将是气体联动公式",
            ClsEquationInfo::kGasEquation },
        { "310 gas without a gas device", ExchangeFamily::Option::F310, { CT::kType310New, { 1 }, 0, false, 3 },
            ClsEquationInfo::kGasEquation, otherDevice,
            "气体联动公式 1：没有气体设备(类型37)，导入后将是一般联动公式", ClsEquationInfo::kNormalEquation },
        { "310 gas with a gas device", ExchangeFamily::Option::F310, { CT::kType310New, { 1 }, 0, false, 3 },
            ClsEquationInfo::kGasEquation, gasDevice, "", ClsEquationInfo::kGasEquation },
        { "310 normal", ExchangeFamily::Option::F310, { CT::kType310New, { 1 }, 0, false, 3 },
            ClsEquationInfo::kNormalEquation, otherDevice, "", ClsEquationInfo::kNormalEquation },
        { "4600 normal with a gas device", ExchangeFamily::Option::F4600, { CT::kType4600New, { 1 }, 0, false, 4 },
            ClsEquationInfo::kNormalEquation, gasDevice, "", ClsEquationInfo::kNormalEquation },
        // The 4600's equations are of one kind: one held as gas comes back normal for that reason,
        // whatever its text names.
        { "4600 gas with a gas device", ExchangeFamily::Option::F4600, { CT::kType4600New, { 1 }, 0, false, 4 },
            ClsEquationInfo::kGasEquation, gasDevice, "气体联动公式 1：联动公式不分气体和一般，导入后将是一般联动公式",
            ClsEquationInfo::kNormalEquation },
        { "4600 gas without a gas device", ExchangeFamily::Option::F4600,
            { CT::kType4600New, { 1 }, 0, false, 4 }, ClsEquationInfo::kGasEquation, otherDevice,
            "气体联动公式 1：联动公式不分气体和一般，导入后将是一般联动公式", ClsEquationInfo::kNormalEquation },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto original = FullController::Make(c.shape);
        auto eq = FamilyRecords::ForType(c.shape.type).newEquation();
        eq->SetControllerID(1);
        eq->SetEquationID(1);
        eq->SetContent(CellValue::Digits(1, c.shape.equationDigits) + QLatin1Char('\t')
            + eq->GetContentFromRealContent(c.text));
        eq->SetEquationType(c.storedType);
        original->Equations().Add(eq, NumberKey(1));
        FrmMsgBox::Unload();
        const QString path = File(QStringLiteral("kind%1.xlsx").arg(++n));
        Export(*original, path);
        const QString log = FrmMsgBox::Text();
        if (*c.line)
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.line))) << log.toStdString();
        else
            EXPECT_FALSE(log.contains(QStringLiteral("导入后将是"))) << log.toStdString();
        const auto created = Import(path, c.option);
        ASSERT_NE(created, nullptr);
        ASSERT_EQ(created->Equations().Count(), 1);
        const std::shared_ptr<ClsEquationInfo>* imported = created->Equations().Item(NumberKey(1));
        ASSERT_TRUE(imported && *imported);
        EXPECT_EQ((*imported)->EquationType(), c.importedType);
        EXPECT_EQ((*imported)->GetRealContent(), c.text);
    }
}

// A hand key bound to a pattern of any type (a fuzzy pick: "*" digits, type 100, "**" on the link)
// goes into the workbook as the grid shows it and comes back the same key: the type is not cut to its
// first two digits, the pattern is not refused as a code.
TEST_F(WorkbookRoundTripTest, AKeyOfAnyTypeComesBackAsItWas)
{
    const auto original = FullController::Make({ CT::kType4600New, { 1 }, 3, false, 4 });
    ClsKeyInfo& key = **(*(*original->loops().Item(1))->handkeys().Item(1))->Item(NumberKey(2));
    key.SetDeviceNumber(QStringLiteral("01***5"));
    key.SetDevtype(100);
    // A pattern typed into a key's code box, of one type.
    ClsKeyInfo& typed = **(*(*original->loops().Item(1))->handkeys().Item(1))->Item(NumberKey(4));
    typed.SetDeviceNumber(QStringLiteral("0012&#"));
    typed.SetDevtype(7);
    const QString path = File("anytype.xlsx");
    Export(*original, path);
    QString error;
    const std::optional<Workbook> book = XlsxFile::Read(path, &error);
    ASSERT_TRUE(book.has_value()) << error.toStdString();
    EXPECT_TRUE(Rows(*book, "手动键定义", 6).contains(QStringLiteral("1|1|2|01***5|**-任何类型")));

    const auto created = Import(path, ExchangeFamily::Option::F4600);
    ASSERT_NE(created, nullptr);
    const ClsKeyInfo& back = **(*(*created->loops().Item(1))->handkeys().Item(1))->Item(NumberKey(2));
    EXPECT_EQ(back.DeviceNumber(), "01***5");
    EXPECT_EQ(back.Devtype(), 100);
    const ClsKeyInfo& typedBack = **(*(*created->loops().Item(1))->handkeys().Item(1))->Item(NumberKey(4));
    EXPECT_EQ(typedBack.DeviceNumber(), "0012&#");
    EXPECT_EQ(typedBack.Devtype(), 7);
    EXPECT_EQ(m_prompter->shown().size(), 0u);
}

} // namespace

namespace
{
// A file name longer than the file system takes is said as such, not as a system error number.
TEST_F(WorkbookRoundTripTest, AFileNameTooLongIsSaidInWords)
{
    const QString path = File(QString(300, QLatin1Char('a')) + QStringLiteral(".xlsx"));
    XlsxWriter out(Template(), path);
    QString error;
    EXPECT_FALSE(out.Commit(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("文件名太长"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("系统错误"))) << error.toStdString();
}
} // namespace
