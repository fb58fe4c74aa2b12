// The device sheet names each type as the device grid's loop view shows it, in every family and on
// either standard: a project with one controller of each model type, each loop shown by presses on the
// controller tree and exported with the data dialog; each row's type cell is the grid's cell of that
// device, written as the sheet writes a type (its code, then the name).
#include "CommandButton.h"
#include "FamilyWindowFixture.h"
#include "FlexGrid.h"
#include "FrmDataOperator.h"
#include "SeedRows.h"
#include "TreeView.h"
#include "UserInput.h"
#include "Workbook.h"
#include "XlsxFile.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace
{
using namespace userinput;

constexpr int kTypeColumn = 4;
constexpr int kSheetTypeColumn = 5;

struct Model {
    const char* name;
    int type;
    std::vector<int> deviceTypes; // of the devices at addresses 1, 2, ... of loop 1
};

// Types 7 and 60 have distinct names under the two standards (seeded), type 2 the catalogue's own.
const Model kModels[] = {
    { "740", ClsControlInfo::kType740, { 7, 60, 2 } },
    { "740 newer standard", ClsControlInfo::kType740New, { 7, 60, 2 } },
    { "740 card", ClsControlInfo::kType740Card, { 7, 60 } },
    { "4600", ClsControlInfo::kType4600, { 7, 60, 2 } },
    { "4600 newer standard", ClsControlInfo::kType4600New, { 7, 60, 2 } },
    { "310", ClsControlInfo::kType310, { 7, 60, 2 } },
    { "310 newer standard", ClsControlInfo::kType310New, { 7, 60, 2 } },
    { "NB4600", ClsControlInfo::kTypeNB4600, { 203, 202 } },
    { "TS4600", ClsControlInfo::kTypeTS4600, { 101, 102 } },
};

class WorkbookTypeCellsTest : public FamilyWindowFixture, protected SeedRows
{
protected:
    void SetUp() override
    {
        FamilyWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QDir().mkpath(file("data")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QEL_SOURCE_DIR "/data/define"), file("data/define")));
        ASSERT_TRUE(m_files.isValid());
    }

    void ShowLoop(int id)
    {
        ui::TreeView& tree = *m_main->TVController;
        ui::TreeNode* controller = tree.Node(QStringLiteral("key%1CONTROLLER%1").arg(id));
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(PressTreeNode(tree, controller), QString());
        ui::TreeNode* loop = nullptr;
        for (int c = 0; c < controller->childCount() && !loop; ++c) {
            auto* n = static_cast<ui::TreeNode*>(controller->child(c));
            if (n->Text().startsWith(QStringLiteral("回路")))
                loop = n;
        }
        ASSERT_NE(loop, nullptr);
        ASSERT_EQ(PressTreeNode(tree, loop), QString());
    }

    QTemporaryDir m_files;
};

TEST_F(WorkbookTypeCellsTest, TheDeviceSheetNamesEachTypeAsTheLoopViewShowsIt)
{
    QStringList seed { TypeNames(7, "旧七", "新七"), TypeNames(60, "旧六十", "新六十") };
    for (int id = 1; id <= static_cast<int>(std::size(kModels)); ++id) {
        const Model& m = kModels[id - 1];
        seed << Controller(id, m.type, id) << Loop(id, 1, "回路 001") << Zone(id, 0);
        for (std::size_t a = 0; a < m.deviceTypes.size(); ++a) {
            const std::string code = QStringLiteral("0100%1").arg(a + 1, 2, 10, QLatin1Char('0')).toStdString();
            seed << DeviceRow(id, { 1, static_cast<int>(a) + 1, m.deviceTypes[a], 0, true, 1, code.c_str() });
        }
    }
    Seed(seed);
    m_main = new FrmMain;
    ASSERT_TRUE(m_main->Form_Load());
    m_main->resize(1400, 900);
    m_main->show();
    QApplication::setActiveWindow(m_main);

    for (int id = 1; id <= static_cast<int>(std::size(kModels)); ++id) {
        const Model& m = kModels[id - 1];
        SCOPED_TRACE(m.name);
        ShowLoop(id);
        ASSERT_FALSE(HasFatalFailure());
        const ui::FlexGrid& grid = *m_main->MSFGridDevicesDetail;
        QStringList shown;
        for (std::size_t a = 0; a < m.deviceTypes.size(); ++a) {
            // The grid's cell "NN-name" (NN the code within the family's catalogue).
            const QString cell = Cell(grid, static_cast<int>(a) + 1, kTypeColumn);
            const qsizetype dash = cell.indexOf(QLatin1Char('-'));
            ASSERT_GT(dash, 0) << cell.toStdString();
            shown << CellValue::TypeText(m.deviceTypes[a], cell.mid(dash + 1));
        }

        FrmDataOperator dialog(m_main);
        dialog.show();
        const QString path = m_files.filePath(QStringLiteral("%1.xlsx").arg(id));
        m_prompter->answerSave(path).answerMsgBox(prompter::vbOK);
        const qsizetype before = m_prompter->shownTexts().size();
        QTest::mouseClick(dialog.cmdExportExcel, Qt::LeftButton, {}, dialog.cmdExportExcel->rect().center());
        ASSERT_TRUE(m_prompter->shownTexts().value(before + 1).startsWith(QStringLiteral("导出成功")))
            << m_prompter->shownTexts().mid(before).join(QStringLiteral(" | ")).toStdString();
        QString error;
        const std::optional<Workbook> book = XlsxFile::Read(path, &error);
        ASSERT_TRUE(book.has_value()) << error.toStdString();
        const WorkbookSheet& devices = *book->Sheet(QStringLiteral("设备定义"));
        QStringList written;
        for (std::size_t a = 0; a < m.deviceTypes.size(); ++a)
            written << devices.Cell(3 + static_cast<int>(a), kSheetTypeColumn);
        EXPECT_EQ(written.join(QLatin1Char('|')).toStdString(), shown.join(QLatin1Char('|')).toStdString());
    }
}
} // namespace
