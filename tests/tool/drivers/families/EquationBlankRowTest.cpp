// The equation list's selected-rows download, driven as a user does against the simulated panel: the
// mouse dragged over equation rows and the blank row the list keeps for a new equation, the pane's
// "download" pressed and the question answered. The equations are sent and the last one sent stays
// marked; the blank row is neither sent nor marked, nor left the current row.
#include "ClsComm.h"
#include "FamilyPanesFixture.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "SimPanelLine.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace
{
constexpr int kPort = 1;
constexpr int kPollMs = 2;

// A family of the fixture (its position there), the panel section its equations land in, and the
// selection: from the first equation row down to the blank row, or from the blank row up.
struct BlankRowCase {
    int family;
    const char* name;
    const char* panelSection;
    bool fromBlankRowUp;
};
void PrintTo(const BlankRowCase& c, std::ostream* os)
{
    *os << c.name;
}

class EquationBlankRowTest : public FamilyPanesFixture, public ::testing::WithParamInterface<BlankRowCase>
{
protected:
    void TearDown() override
    {
        m_line.Disconnect(kPort);
        FamilyPanesFixture::TearDown();
    }

    int PanelCount(const char* section)
    {
        return m_line.WithPanel([section](panelsim::SimPanel& panel) {
            return panel.Store().Count(QString::fromLatin1(section));
        });
    }

    SimPanelLine m_line;
};
} // namespace

TEST_P(EquationBlankRowTest, BlankRowIsNeitherSentNorMarked)
{
    const BlankRowCase& param = GetParam();
    const Family& family = kFamilies[param.family];
    // Two equations the panel takes (each action term with its delay) above the blank row.
    const auto content = [&family](int number, int condition, int action) {
        const auto code = [&family](int address) {
            return QString::number(family.id) + QStringLiteral("0100") + QString::number(address);
        };
        return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')) + QStringLiteral("\t")
            + code(condition) + QStringLiteral("02\t=\t") + code(action) + QStringLiteral("0205");
    };
    Start(
        { QStringLiteral("UPDATE equationinfo SET Content = '%1' WHERE ControllerID = %2 AND EquationID = 1")
                .arg(content(1, 1, 2))
                .arg(family.id),
            SeedRows::Equation(family.id, 2, 0, content(2, 2, 3)) });
    if (HasFatalFailure())
        return;
    m_main->resize(1400, 900);
    m_main->show();
    QApplication::setActiveWindow(m_main);
    m_line.Connect(
        m_dir.path(), kPort, QELCOM_LIBRARY, ClsComm::ProtocolCode(family.type), family.id, kPollMs);
    if (HasFatalFailure())
        return;

    ASSERT_EQ(
        userinput::PressTreeNode(*m_main->TVController, NodeOfKind(family.id, QStringLiteral("EQUATIONS"))),
        QString());
    ui::FlexGrid& list = *m_main->MSFEquationDetail;
    ASSERT_EQ(list.Rows(), 4);
    const int blank = list.Rows() - 1;
    ASSERT_EQ(list.TextMatrix(blank, 0).value_or(QStringLiteral("?")), QString());
    const std::optional<ui::FlexGrid::CellState> blankBefore = list.cellState(blank, 0);
    ASSERT_TRUE(blankBefore.has_value());

    const int from = param.fromBlankRowUp ? blank : 1;
    const int to = param.fromBlankRowUp ? 1 : blank;
    ASSERT_TRUE(userinput::SelectRows(list, from, to, 1));
    ASSERT_EQ(list.Row(), from);
    ASSERT_EQ(list.RowSel(), to);
    FrmMsgBox::Unload();
    m_prompter->clear();
    m_prompter->answerMsgBox(ModPublic::g_strDownloadPrompt, prompter::vbYes);
    ASSERT_TRUE(userinput::PressToolbarButton(*m_main->TLBEquationDetail, QStringLiteral("download")));

    EXPECT_EQ(m_prompter->shownTexts(), QStringList { ModPublic::g_strDownloadPrompt });
    EXPECT_EQ(PanelCount(param.panelSection), 2);
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("下载 联动公式成功")))
        << FrmMsgBox::Text().toStdString();
    EXPECT_FALSE(ModPublic::g_bOperating);

    // The equations go in list order whichever way the selection was dragged: the last one sent keeps
    // the mark and stays current; the other equation row is not marked.
    const int lastSent = 2;
    const int otherSent = 1;
    EXPECT_EQ(list.Row(), lastSent);
    EXPECT_EQ(list.cellState(lastSent, 0)->backColor, ModPublic::kGridMarkColor);
    EXPECT_NE(list.cellState(otherSent, 0)->backColor, ModPublic::kGridMarkColor);
    // The blank row's first cell keeps its colours.
    const std::optional<ui::FlexGrid::CellState> blankAfter = list.cellState(blank, 0);
    ASSERT_TRUE(blankAfter.has_value());
    EXPECT_EQ(blankAfter->backColor, blankBefore->backColor);
    EXPECT_EQ(blankAfter->foreColor, blankBefore->foreColor);
    EXPECT_EQ(list.Rows(), 4);
}

// The families whose equation list downloads the selected rows.
INSTANTIATE_TEST_SUITE_P(Families, EquationBlankRowTest,
    ::testing::Values(BlankRowCase { 2, "F310_DownToBlankRow", "formulas0", false },
        BlankRowCase { 2, "F310_UpFromBlankRow", "formulas0", true },
        BlankRowCase { 0, "F740_DownToBlankRow", "formulas1", false }),
    [](const ::testing::TestParamInfo<BlankRowCase>& info) { return std::string(info.param.name); });
