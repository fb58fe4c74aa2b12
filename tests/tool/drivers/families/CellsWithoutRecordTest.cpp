// A cell whose edit would reach no record takes no typing, in every family and pane: the blank row of a
// loop stored without devices, of a zone list without zones and of the equation list, a multi-line
// panel's row whose point was not stored, and an equation list's term cell past the end of a shorter
// equation's row (the equation's text ends at its first empty cell). Driven as a user does: a press on
// the cell, keys typed into whatever has the focus and Enter; then the save asked at exit and a restart.
// No editor is placed there, and what the cell shows after the typing is what the restarted program
// shows. A cell of the same row that a record stands behind still takes the typing and keeps it.
#include "FamilyPanesFixture.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
using namespace userinput;

const QString kSaveQuestion = QStringLiteral("是否保存修改过的数据定义?");
const QString kQuitQuestion = QStringLiteral("确定吗？");

using H = DriverHost;

// A cell of one family's pane (FamilyPanesFixture's project with the rows StartProject adds).
struct CellCase {
    const char* name;
    int id;
    // The pane's node: the first of the controller tree of this kind and number (0: the first of the
    // kind); "ZONES": the zone tree's node.
    const char* kind;
    int number;
    ui::FlexGrid* DriverHost::*grid;
    int row;
    int column;
    const char* typed;
    // A record stands behind the cell: the typing is taken and kept.
    bool takes;
};

const CellCase kCases[] = {
    // The device grid of loop 2, stored without devices: its blank row.
    { "740 devices of an empty loop", 1, "LOOP", 2, &H::MSFGridDevicesDetail, 1, 6, "abc", false },
    { "4600 devices of an empty loop", 2, "LOOP", 2, &H::MSFGridDevicesDetail, 1, 6, "abc", false },
    { "310 devices of an empty loop", 3, "LOOP", 2, &H::MSFGridDevicesDetail, 1, 6, "abc", false },
    // The zone list of a controller without zones: its blank row.
    { "740 zones, none stored", 1, "ZONES", 0, &H::MSFGridZoneDetail, 1, 3, "abc", false },
    { "4600 zones, none stored", 2, "ZONES", 0, &H::MSFGridZoneDetail, 1, 3, "abc", false },
    { "310 zones, none stored", 3, "ZONES", 0, &H::MSFGridZoneDetail, 1, 3, "abc", false },
    { "TS4600 zones, none stored", 4, "ZONES", 0, &H::MSFGridZoneDetail, 1, 3, "abc", false },
    { "NB4600 zones, none stored", 5, "ZONES", 0, &H::MSFGridZoneDetail, 1, 3, "abc", false },
    // A multi-line panel stored with its point 1 only: the row of point 2, and point 1's own row.
    { "740 multi-line point not stored", 1, "MULTIKZ", 0, &H::MSFGridMultiKzDetail, 2, 7, "abc", false },
    { "740 multi-line point stored", 1, "MULTIKZ", 0, &H::MSFGridMultiKzDetail, 1, 7, "abc", true },
    { "4600 multi-line point not stored", 2, "MULTIKZ", 0, &H::MSFGridMultiKzDetail, 2, 7, "abc", false },
    // The 310's one list holds every point of its panel: each row has its point.
    { "310 multi-line point of the list", 3, "MULTIKZ", 0, &H::MSFGridMultiKzDetail, 2, 7, "abc", true },
    // Equation 1 (condition, relation mark, one action term) beside the longer equation 2: a term
    // past the end of its row, the action term it holds, and the list's blank last row.
    { "740 equation term past its row", 1, "EQUATIONS", 0, &H::MSFEquationDetail, 1, 5, "520102", false },
    { "740 equation term of its row", 1, "EQUATIONS", 0, &H::MSFEquationDetail, 1, 3, "520102", true },
    { "740 equation list's blank row", 1, "EQUATIONS", 0, &H::MSFEquationDetail, 3, 1, "520102", false },
    { "4600 equation term past its row", 2, "EQUATIONS", 0, &H::MSFEquationDetail, 1, 5, "520102", false },
    { "4600 equation term of its row", 2, "EQUATIONS", 0, &H::MSFEquationDetail, 1, 3, "520102", true },
    { "310 equation term past its row", 3, "EQUATIONS", 0, &H::MSFEquationDetail, 1, 5, "520102", false },
    { "310 equation term of its row", 3, "EQUATIONS", 0, &H::MSFEquationDetail, 1, 3, "520102", true },
    { "310 equation list's blank row", 3, "EQUATIONS", 0, &H::MSFEquationDetail, 3, 1, "520102", false },
    { "NB4600 equation term past its row", 5, "EQUATIONS", 0, &H::MSFEquationDetail, 1, 5, "520102", false },
    { "NB4600 equation term of its row", 5, "EQUATIONS", 0, &H::MSFEquationDetail, 1, 3, "520102", true },
};

class CellsWithoutRecordTest : public FamilyPanesFixture
{
protected:
    // The fixture's project, with a loop 2 without devices, no zones, and a longer equation 2.
    void StartProject()
    {
        QStringList extra;
        for (const Family& f : kFamilies) {
            extra << Loop(f.id, 2, "二号") << QStringLiteral("DELETE FROM zoneinfo WHERE ControllerID = %1").arg(f.id);
            if (f.type == 200)
                continue;
            const bool fourDigits = f.type == 290;
            const auto code = [&f](int address, const char* tail) {
                return QStringLiteral("%1010%2%3").arg(f.id).arg(address, 2, 10, QLatin1Char('0')).arg(
                    QString::fromLatin1(tail));
            };
            const QString content = (fourDigits ? QStringLiteral("0002") : QStringLiteral("002")) + QStringLiteral("\t")
                + QStringList { code(1, "02"), QStringLiteral("+"), code(2, "02"), QStringLiteral("="), code(3, "0200"),
                      QStringLiteral(" "), code(1, "0200") }
                      .join(QLatin1Char('\t'))
                + (fourDigits ? QStringLiteral("\t") : QString());
            extra << Equation(f.id, 2, 0, content);
        }
        Start(extra);
        if (HasFatalFailure())
            return;
        ShowWindow();
    }

    ui::FlexGrid& Show(const CellCase& c)
    {
        const QString kind = QString::fromLatin1(c.kind);
        if (kind == QStringLiteral("ZONES")) {
            ui::TreeNode* node = m_main->TVZone->Node(QStringLiteral("key%1ZONES%1").arg(c.id));
            EXPECT_EQ(PressTreeNode(*m_main->TVZone, node), QString());
        } else {
            ui::TreeNode* found = nullptr;
            for (ui::TreeNode* node : NodesOf(c.id)) {
                const auto* tag = std::any_cast<std::shared_ptr<ClsNodeType>>(&node->Tag);
                if (tag && *tag && (*tag)->nodetype == kind && (c.number == 0 || (*tag)->number == c.number)) {
                    found = node;
                    break;
                }
            }
            EXPECT_NE(found, nullptr) << "no node " << c.kind << " " << c.number;
            if (found) {
                EXPECT_EQ(PressTreeNode(*m_main->TVController, found), QString());
            }
        }
        return *(m_main->*c.grid);
    }

    // The save asked at exit, answered Yes, and the program started again on the saved project.
    void SaveAtExitAndRestart()
    {
        m_prompter->answerMsgBox(kSaveQuestion, prompter::vbYes).answerMsgBox(kQuitQuestion, prompter::vbYes);
        ASSERT_TRUE(PressToolbarButton(*m_main->Toolbar, QStringLiteral("exit")));
        ASSERT_FALSE(m_main->isVisible());
        CloseWindow();
        m_main = new FrmMain;
        ASSERT_TRUE(m_main->Form_Load());
        ShowWindow();
    }
};
} // namespace

TEST_F(CellsWithoutRecordTest, TypingReachesARecordOrNoEditorIsPlaced)
{
    StartProject();
    if (HasFatalFailure())
        return;
    // What each cell showed after the typing.
    std::vector<QString> shown;
    for (const CellCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ui::FlexGrid& grid = Show(c);
        ASSERT_GT(grid.Rows(), c.row);
        ASSERT_GT(grid.Cols(), c.column);
        const QString before = Cell(grid, c.row, c.column);
        ASSERT_TRUE(ClickCell(grid, c.row, c.column));
        QWidget* editor = PlacedEditor(grid, c.row, c.column);
        EXPECT_EQ(editor != nullptr, c.takes) << "an editor over the cell";
        QWidget* target = editor ? editor : QApplication::focusWidget();
        if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->lineEdit())
            target = combo->lineEdit();
        if (!target)
            target = &grid;
        QTest::keyClicks(target, QString::fromLatin1(c.typed));
        QTest::keyClick(target, Qt::Key_Return);
        shown.push_back(Cell(grid, c.row, c.column));
        if (c.takes) {
            EXPECT_NE(shown.back(), before) << "the typing is taken";
        } else {
            EXPECT_EQ(shown.back(), before) << "the cell keeps its text";
        }
    }
    SaveAtExitAndRestart();
    if (HasFatalFailure())
        return;
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const CellCase& c = kCases[i];
        SCOPED_TRACE(c.name);
        ui::FlexGrid& grid = Show(c);
        EXPECT_EQ(Cell(grid, c.row, c.column), shown[i]) << "the restarted program shows what was shown";
    }
}

// A command lets the window take input between its rows: while one runs, a press on any cell that
// takes an editor places none (the press says once that a command runs); afterwards it places one.
TEST_F(CellsWithoutRecordTest, WhileACommandRunsNoCellTakesAnEditor)
{
    StartProject();
    if (HasFatalFailure())
        return;
    for (const CellCase& c : kCases) {
        if (!c.takes)
            continue;
        SCOPED_TRACE(c.name);
        ui::FlexGrid& grid = Show(c);
        const qsizetype said = FrmMsgBox::Text().count(QStringLiteral("正在进行操作，请等候..."));
        ModPublic::g_bOperating = true;
        ASSERT_TRUE(ClickCell(grid, c.row, c.column));
        EXPECT_EQ(PlacedEditor(grid, c.row, c.column), nullptr) << "an editor while a command runs";
        EXPECT_EQ(FrmMsgBox::Text().count(QStringLiteral("正在进行操作，请等候...")), said + 1);
        ModPublic::g_bOperating = false;
        ASSERT_TRUE(ClickCell(grid, c.row, c.column));
        EXPECT_NE(PlacedEditor(grid, c.row, c.column), nullptr) << "an editor once it has ended";
    }
}
