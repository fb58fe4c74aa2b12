// The equation editor's check: every refusal with its exact message and title, in the editor's order,
// and the list row, header and column count an accepted editor makes; with the 740's rules (17 rows,
// normal and gas lists) and with a family of 24 rows and one list without the gas rule.

#include "EquationEditorCheck.h"

#include <gtest/gtest.h>

namespace
{
using Editor = EquationEditorCheck;
const EquationRules k740;
using Title = Editor::Title;

const QString kCode = QStringLiteral("01000103");
const QString kGas = QStringLiteral("01000237");

struct RefusalCase {
    const char* name;
    std::vector<Editor::ConditionRow> conditions;
    std::vector<Editor::ActionRow> actions;
    bool gasList;
    QString message;
    Title title;
    bool clearsLastRelation;
};

std::vector<Editor::ConditionRow> Conditions(int n)
{
    std::vector<Editor::ConditionRow> rows(static_cast<std::size_t>(n), { kCode, QStringLiteral("+") });
    return rows;
}
std::vector<Editor::ActionRow> Actions(int n, const QString& code = kCode)
{
    return std::vector<Editor::ActionRow>(static_cast<std::size_t>(n), { code, QStringLiteral("5") });
}

const RefusalCase kRefusals[] = {
    { "eighteen rows, blanks counted", Conditions(9), { 9, { QString(), QString() } }, false,
        QStringLiteral("最大设备数为17"), Title::Prompt, false },
    { "condition without code", { { kCode, QStringLiteral("+") }, { QString(), QString() } }, Actions(1),
        false, QStringLiteral("在第2 行输入条件设备"), Title::Prompt, false },
    { "condition without relation",
        { { kCode, QStringLiteral("+") }, { kCode, QString() }, { kCode, QString() } }, Actions(1), false,
        QStringLiteral("在第2行输入关系符号"), Title::Empty, false },
    { "no condition", {}, Actions(1), false, QStringLiteral("在条件设备列表框中添加条件设备"), Title::Prompt,
        false },
    { "action without delay", { { kCode, QStringLiteral("x") } },
        { { kCode, QStringLiteral("1") }, { kCode, QString() } }, false,
        QStringLiteral("在第2 行输入联动设备"), Title::Prompt, true },
    { "action without code", { { kCode, QString() } }, { { QString(), QStringLiteral("1") } }, false,
        QStringLiteral("在第1 行输入联动设备"), Title::Prompt, false },
    { "no action", { { kCode, QString() } }, {}, false, QStringLiteral("在联动设备列表框中添加联动设备"),
        Title::Prompt, false },
    { "gas device in a normal equation", { { kCode, QString() } }, Actions(1, kGas), false,
        QStringLiteral("联动设备列表中不能包含气体设备"), Title::Omitted, false },
    { "gas equation without gas device", { { kGas, QString() } }, Actions(1), true,
        QStringLiteral("联动设备列表中应包含气体设备"), Title::Omitted, false },
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase>
{
};
} // namespace

TEST_P(RefusalTest, MessageAndTitle)
{
    const RefusalCase& c = GetParam();
    const Editor::Outcome outcome
        = Editor::Build(c.conditions, QStringLiteral("="), c.actions, k740, c.gasList);
    ASSERT_TRUE(outcome.refusal.has_value()) << c.name;
    EXPECT_EQ(outcome.refusal->message, c.message) << c.name;
    EXPECT_EQ(outcome.refusal->title, c.title) << c.name;
    EXPECT_EQ(outcome.clearLastRelation, c.clearsLastRelation) << c.name;
    EXPECT_TRUE(outcome.rowText.isEmpty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Editor, RefusalTest, ::testing::ValuesIn(kRefusals),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return "case" + std::to_string(info.index); });

TEST(EquationEditorCheckTest, SeventeenRowsAreAccepted)
{
    const Editor::Outcome outcome
        = Editor::Build(Conditions(8), QStringLiteral("="), Actions(9), k740, false);
    EXPECT_FALSE(outcome.refusal.has_value());
    EXPECT_EQ(outcome.cols, 2 * 8 + 2 * 9);
}

TEST(EquationEditorCheckTest, BuildsRowHeaderAndColumns)
{
    // Two conditions joined by "x" (the relation left in the last row is dropped), the mark "==", two
    // actions with the delays 5 and 12.
    const Editor::Outcome outcome = Editor::Build(
        { { kCode, QStringLiteral("x") }, { kGas, QStringLiteral("+") } }, QStringLiteral("=="),
        { { kCode, QStringLiteral("5") }, { QStringLiteral("01000303"), QStringLiteral("12") } }, k740,
        false);
    ASSERT_FALSE(outcome.refusal.has_value());
    EXPECT_TRUE(outcome.clearLastRelation);
    EXPECT_EQ(outcome.rowText, QStringLiteral("1\t01000103\tx\t01000237\t==\t0100010305\t \t0100030312"));
    EXPECT_EQ(outcome.header,
        QStringLiteral("^ID      |^设备       |^R  |^设备       |^R  |^设备       |^R  |^设备       "));
    EXPECT_EQ(outcome.cols, 8);
}

TEST(EquationEditorCheckTest, GasListNeedsAGasActionNotAGasCondition)
{
    // A gas device on the condition side does not count for either list.
    EXPECT_FALSE(Editor::Build({ { kGas, QString() } }, QStringLiteral("="), Actions(1), k740, false)
                     .refusal.has_value());
    EXPECT_FALSE(Editor::Build({ { kCode, QString() } }, QStringLiteral("="), Actions(1, kGas), k740, true)
                     .refusal.has_value());
}

TEST(EquationEditorCheckTest, FamilyLimitAndOneListWithoutGasRule)
{
    EquationRules oneList;
    oneList.normalAndGasLists = false;
    oneList.maxDevices = 24;
    // 24 rows pass, 25 are refused with the family's number.
    EXPECT_FALSE(
        Editor::Build(Conditions(12), QStringLiteral("="), Actions(12), oneList, false).refusal.has_value());
    const Editor::Outcome over
        = Editor::Build(Conditions(13), QStringLiteral("="), Actions(12), oneList, false);
    ASSERT_TRUE(over.refusal.has_value());
    EXPECT_EQ(over.refusal->message, QStringLiteral("最大设备数为24"));
    EXPECT_EQ(over.refusal->title, Title::Prompt);
    // No gas rule: a gas action device is as good as any other.
    EXPECT_FALSE(
        Editor::Build({ { kCode, QString() } }, QStringLiteral("="), Actions(1, kGas), oneList, false)
            .refusal.has_value());
}
