/*
 * Turns the rows of the equation editor into one tab-separated list row with a matching grid
 * header, or into a refusal. Build checks the device limit first, then the conditions, then the
 * actions, and last the gas rule, and it stops at the first rule broken. Text and header grow side
 * by side in the same loops, so each cell gets its heading. The row text, header and column count
 * are filled in only when every check has passed.
 */
#include "EquationEditorCheck.h"

#include "EquationText.h"
#include "ModPublic.h"

#include <utility>

namespace
{
const QString kTab = QStringLiteral("\t");
// Ends one action cell, adds a cell holding a single space, and opens the next, so action terms
// stand in every second column just as conditions do.
const QString kActionSeparator = QStringLiteral("\t \t");
const QString kFirstNumber = QStringLiteral("1");
constexpr int kDelayDigits = 2;

// Converts a zero-based index to the row number the user sees: index 0 is row 1.
QString RowNumber(std::size_t index)
{
    return QString::number(static_cast<qulonglong>(index + 1));
}

// Takes the outcome by value and returns it with the refusal added, so a clearLastRelation already
// set reaches the caller.
EquationEditorCheck::Outcome Refuse(
    EquationEditorCheck::Outcome outcome, const QString& message, EquationEditorCheck::Title title)
{
    outcome.refusal = EquationEditorCheck::Refusal { message, title };
    return outcome;
}
} // namespace

// The limit itself is allowed: with maxDevices at 8, eight devices pass and a ninth is refused.
std::optional<EquationEditorCheck::Refusal> EquationEditorCheck::DeviceLimit(
    std::size_t devices, const EquationRules& rules)
{
    if (devices <= static_cast<std::size_t>(rules.maxDevices))
        return std::nullopt;
    return Refusal { QStringLiteral("最大设备数为") + QString::number(rules.maxDevices), Title::Prompt };
}

QString EquationEditorCheck::TitleText(Title title)
{
    switch (title) {
    case Title::Prompt:
        return QStringLiteral("提示");
    case Title::Empty:
        return QStringLiteral("");
    case Title::Omitted:
        // Omitted leaves the switch and ends in the null string below.
        break;
    }
    return QString();
}

// In a FormatString a bar starts the next column and a caret centres it. The ID heading has no bar
// because it is the first column.
const QString EquationEditorCheck::kIdHeader = QStringLiteral("^ID      ");
const QString EquationEditorCheck::kDeviceHeader = QStringLiteral("|^设备       ");
const QString EquationEditorCheck::kRelationHeader = QStringLiteral("|^R  ");

EquationEditorCheck::Outcome EquationEditorCheck::Build(const std::vector<ConditionRow>& conditions,
    const QString& relationMark, const std::vector<ActionRow>& actions, const EquationRules& rules,
    bool gasList)
{
    Outcome outcome;
    if (std::optional<Refusal> tooMany = DeviceLimit(conditions.size() + actions.size(), rules)) {
        outcome.refusal = std::move(tooMany);
        return outcome;
    }

    QString conditionText;
    QString conditionHeader;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const bool last = i + 1 == conditions.size();
        // Within a row the missing code is reported before the missing relation. Every row but the
        // last needs a relation, since it joins the row to the next one.
        if (conditions[i].code.isEmpty())
            return Refuse(outcome, QStringLiteral("在第") + RowNumber(i) + QStringLiteral(" 行输入条件设备"),
                Title::Prompt);
        if (!last && conditions[i].relation.isEmpty())
            return Refuse(outcome, QStringLiteral("在第") + RowNumber(i) + QStringLiteral("行输入关系符号"),
                Title::Empty);
        // A relation after the last condition joins it to nothing. It is no error: the text leaves
        // it out and the caller is told to empty the cell.
        if (last && !conditions[i].relation.isEmpty())
            outcome.clearLastRelation = true;
        conditionText += conditions[i].code;
        conditionHeader += kDeviceHeader;
        if (!last) {
            conditionText += kTab + conditions[i].relation + kTab;
            conditionHeader += kRelationHeader;
        }
    }
    if (conditions.empty())
        return Refuse(outcome, QStringLiteral("在条件设备列表框中添加条件设备"), Title::Prompt);

    QString actionText;
    QString actionHeader;
    bool gasDevice = false;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // A missing code and a missing delay give the same message.
        if (actions[i].code.isEmpty() || actions[i].delay.isEmpty())
            return Refuse(outcome, QStringLiteral("在第") + RowNumber(i) + QStringLiteral(" 行输入联动设备"),
                Title::Prompt);
        if (actions[i].code.right(2) == QLatin1String(EquationText::kGasDeviceType))
            gasDevice = true;
        if (i > 0) {
            actionText += kActionSeparator;
            actionHeader += kRelationHeader;
        }
        // Code and padded delay are joined without a tab, so the two share one grid cell.
        actionText
            += actions[i].code + ModPublic::PadString(actions[i].delay, QStringLiteral("0"), kDelayDigits, 1);
        actionHeader += kDeviceHeader;
    }
    if (actions.empty())
        return Refuse(outcome, QStringLiteral("在联动设备列表框中添加联动设备"), Title::Prompt);

    // The gas rule needs all action rows read first, as one gas device anywhere among them decides
    // it. Families with a single list skip both tests.
    if (rules.normalAndGasLists && !gasList && gasDevice)
        return Refuse(outcome, QStringLiteral("联动设备列表中不能包含气体设备"), Title::Omitted);
    if (rules.normalAndGasLists && gasList && !gasDevice)
        return Refuse(outcome, QStringLiteral("联动设备列表中应包含气体设备"), Title::Omitted);

    outcome.rowText = kFirstNumber + kTab + conditionText + kTab + relationMark + kTab + actionText;
    outcome.header = kIdHeader + conditionHeader + kRelationHeader + actionHeader;
    // Two conditions and one action give 2 * 2 + 2 * 1 = 6 columns: number, condition, relation,
    // condition, relation mark, action.
    outcome.cols = static_cast<int>(2 * conditions.size() + 2 * actions.size());
    return outcome;
}
