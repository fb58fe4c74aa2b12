#include "EquationPaneEditor.h"

#include "ClsComm.h"
#include "ClsControlInfo.h"
#include "ClsControlInfoDriver.h"
#include "ClsEquationInfo.h"
#include "ComboBox.h"
#include "EditedRecords.h"
#include "EquationEditorCheck.h"
#include "EquationGridRows.h"
#include "EquationListPane.h"
#include "EquationRules.h"
#include "FamilyCommandRules.h"
#include "EquationTerm.h"
#include "EquationText.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "Prompter.h"

#include <QLabel>

using namespace EditedRecords;

namespace
{
const QString kEquationInvalid = QStringLiteral("联动公式无效");
const QString kPromptTitle = QStringLiteral("提示");
const QString kEquationCaption = QStringLiteral("  Equation:");
constexpr int kTypeDigits = 2;
constexpr int kConditionCodeLength = 8;

// The number cell of an editor row as the family writes it.
QString RowNumberText(EquationRules::RowNumber style, int row)
{
    switch (style) {
    case EquationRules::RowNumber::LeadingBlank:
        return QLatin1Char(' ') + QString::number(row);
    case EquationRules::RowNumber::None:
        return QString();
    case EquationRules::RowNumber::Plain:
        break;
    }
    return QString::number(row);
}
} // namespace

void EquationPaneEditor::Click(ui::FlexGrid& g)
{
    ClsControlInfoDriver& driver = m_ctx.driver;
    const EditorHost h = m_ctx.Host();
    const int row = g.Row();
    if (row == g.Rows() - 1 && !driver.m_bNewEquation)
        return;
    if (!driver.m_bNewEquation) {
        int c = g.MouseCol();
        if (c == 0 && g.MouseRow() == row)
            c = 1;
        if (c != g.Col() || g.MouseRow() != row)
            return;
    } else {
        driver.m_bNewEquation = false;
    }
    ui::FlexGrid* condition = h.conditionGrid;
    ui::FlexGrid* action = h.actionGrid;
    if (!condition || !action)
        return;
    const EquationRules::RowNumber numbers = driver.CommandRules().equations.editorRowNumber;
    QString text;
    condition->SetRedraw(false);
    action->SetRedraw(false);
    ModPublic::ClearGrid(*condition, ModPublic::kLeaveColor, ModPublic::kLeaveColor);
    ModPublic::ClearGrid(*action, ModPublic::kLeaveColor, ModPublic::kLeaveColor);
    if (!Cell(g, row, 0).isEmpty()) {
        ui::FlexGrid* target = condition;
        int k = 1;
        int i = 1;
        bool actionSide = false;
        for (int j = 1; j < g.Cols(); ++j) {
            const QString cell = Cell(g, row, j);
            const QString t = cell.trimmed();
            text += t;
            if (ModPublic::IsRelationMark(t)) {
                target = action;
                k = 1;
                i = 1;
                actionSide = true;
                if (h.actionMode)
                    h.actionMode->SetText(QLatin1Char(' ') + t);
            } else if (actionSide) {
                if (i == 1 && !t.isEmpty()) {
                    target->SetTextMatrix(k, 0, RowNumberText(numbers, k));
                    target->SetTextMatrix(k, 1, cell.left(kConditionCodeLength));
                    target->SetTextMatrix(k, 2, QString::number(cell.right(kTypeDigits).toInt()));
                }
                if (++i == 3) {
                    i = 1;
                    ++k;
                    if (!Cell(g, row, j + 1).trimmed().isEmpty())
                        target->AddItem(QStringLiteral("*"));
                }
            } else {
                if (i == 1)
                    target->SetTextMatrix(k, 0, RowNumberText(numbers, k));
                target->SetTextMatrix(k, i, cell);
                if (++i == 3) {
                    target->AddItem(QString());
                    i = 1;
                    ++k;
                }
            }
        }
        text = EquationText::ReadLetters(text);
    }
    if (h.equationLabel) {
        h.equationLabel->setTextFormat(Qt::PlainText);
        h.equationLabel->setText(kEquationCaption + text);
    }
    condition->SetRedraw(true);
    action->SetRedraw(true);
}

void EquationPaneEditor::DblClick(ui::FlexGrid& g, const EditorHost& h)
{
    // A double-click on the header counts as one on the first row (the edited row is then 1).
    const bool onRow = g.MouseRow() >= 1 || m_ctx.family.equationDialogFromHeader;
    if (onRow && g.MouseCol() == 0 && !Cell(g, m_ctx.EditRow(), 0).isEmpty())
        equationDialog(g, h);
}

void EquationPaneEditor::equationDialog(ui::FlexGrid& g, const EditorHost& h)
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    const QString numberCell = Cell(g, m_ctx.EditRow(), 0);
    const std::shared_ptr<ClsEquationInfo>* found
        = controller ? controller->Equations().Item(Key(numberCell)) : nullptr;
    // A row without its equation in the list shown opens no dialog.
    if (!found || !*found || !h.equationDialog)
        return;
    const std::shared_ptr<ClsEquationInfo> equation = *found;
    const int n = Number(numberCell);
    const int digits = m_ctx.family.equationDigits;
    const QString listed = equation->Content();
    if (m_ctx.family.beforeEquationDialog)
        m_ctx.family.beforeEquationDialog(*equation, n);
    // A text read before the dialog is the equation's text from now on: its row shows it however the
    // dialog ends, else the row's old text would come back when the list is rebuilt from the grid.
    if (equation->Content() != listed)
        ReplaceEquationRow(g, n, equation->Content(), digits);
    // A family whose dialog stores the text shows it as the panel holds it, and what the user typed is
    // checked and stored; otherwise the text is shown laid out for reading and the equation's own text
    // is checked and laid out again.
    const bool stores = m_ctx.family.equationDialogStoresText;
    const QString real = equation->GetRealContent();
    const EditorHost::EquationLimit limit
        = stores ? EditorHost::EquationLimit([this](const QString& t) { return deviceLimitOf(t); }) : nullptr;
    const QString typed
        = h.equationDialog(stores ? real : EquationTerm::Readable(real), equation, stores, limit);
    if (typed.isEmpty())
        return;
    const QString text = (stores ? typed : real).trimmed();
    QString checked = text;
    if (!equation->CheckEquationOk(checked)) {
        prompter::MsgBox(kEquationInvalid, prompter::vbOKOnly, kPromptTitle);
        return;
    }
    // A text typed whole holds no more devices than the equation editor takes.
    if (stores) {
        if (const std::optional<FrmEquInput::Refusal> tooMany = deviceLimitOf(text)) {
            prompter::MsgBox(tooMany->message, prompter::vbOKOnly, tooMany->title);
            return;
        }
    }
    const QString content = ModPublic::PadString(QString::number(n), QStringLiteral("0"), digits, 1)
        + QLatin1Char('\t') + equation->GetContentFromRealContent(text);
    // The equation lists are written whole at the save: a text the user changed marks the project
    // modified.
    if (stores && content != equation->Content())
        ModPublic::g_bModified = true;
    equation->SetContent(content);
    // A text the user typed decides the equation's kind.
    if (stores)
        EquationListPane(m_ctx.driver).TakeWrittenKind(*equation);
    ReplaceEquationRow(g, n, content, digits);
}

std::optional<FrmEquInput::Refusal> EquationPaneEditor::deviceLimitOf(const QString& text) const
{
    const std::optional<EquationEditorCheck::Refusal> tooMany = EquationEditorCheck::DeviceLimit(
        static_cast<std::size_t>(EquationText::DeviceCount(text.trimmed()).value_or(0)),
        EquationListPane(m_ctx.driver).Rules());
    if (!tooMany)
        return std::nullopt;
    return FrmEquInput::Refusal { tooMany->message, EquationEditorCheck::TitleText(tooMany->title) };
}

void EquationPaneEditor::ReplaceEquationRow(ui::FlexGrid& g, int number, const QString& content, int digits)
{
    // The row that holds the equation is replaced, whatever its place in the list.
    const int row = m_ctx.EditRow();
    g.RemoveItem(row);
    EquationGridRows::SetEquationGridHeader(g, content);
    g.AddItem(QString::number(number) + content.mid(digits), row);
}

bool EquationPaneEditor::TakesEdit(ui::FlexGrid& g, int row, int col) const
{
    if (!ModPublic::g_curController)
        return false;
    const std::shared_ptr<ClsEquationInfo>* equation
        = ModPublic::g_curController->Equations().Item(Key(Cell(g, row, 0)));
    if (!equation || !*equation)
        return false;
    for (int c = 1; c < col; ++c)
        if (Cell(g, row, c).isEmpty())
            return false;
    return true;
}

void EquationPaneEditor::noteRow(ui::FlexGrid& g, int r)
{
    if (!ModPublic::g_curController)
        return;
    const std::shared_ptr<ClsEquationInfo>* found
        = ModPublic::g_curController->Equations().Item(Key(Cell(g, r, 0)));
    if (!found || !*found)
        return;
    const std::shared_ptr<ClsEquationInfo> equation = *found;
    m_editStart.NoteRecord(equation.get(),
        [equation, content = equation->Content(), type = equation->EquationType(), flag = equation->ModifyFlag()] {
            equation->SetContent(content);
            equation->SetEquationType(type);
            equation->SetModifyFlag(flag);
        },
        m_ctx.driver);
}

bool EquationPaneEditor::RefusesText(const QString& text)
{
    // A group or special term cannot be sent to a panel that takes device codes as digits.
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller || !ClsComm::FormulaOfDigitCodes(controller->ControllerType())
        || !EquationText::NamesGroupOrSpecialTerm(text))
        return false;
    prompter::MsgBox(EquationText::GroupOrSpecialTermRefusal(), prompter::vbOKOnly, kPromptTitle);
    return true;
}

bool EquationPaneEditor::CommitTextRow(ui::FlexGrid& g, int r, int c, const QString& before)
{
    // The box placed over the cell shows the cell's own text: no edit, and a term longer than the box
    // types is kept as it is, not read again as typed.
    if (Cell(g, r, c) == before)
        return true;
    const bool action = ModPublic::HasRelationMark(g, r, c);
    g.SetTextMatrix(
        r, c, EquationTerm::Normalise(Cell(g, r, c), before, action, KnownType, DeviceTerm::TypeInCurrent));
    if (!ModPublic::g_curController)
        return true;
    if (const std::shared_ptr<ClsEquationInfo>* equation
        = ModPublic::g_curController->Equations().Item(Key(Cell(g, r, 0)));
        equation && *equation) {
        (*equation)->SetContent(m_ctx.equationRows.EquationTextFromGridRow(g, r));
        // The text the user wrote decides the equation's kind.
        EquationListPane(m_ctx.driver).TakeWrittenKind(**equation);
        // The equation lists are written whole at the save; the project is modified.
        ModPublic::g_bModified = true;
    }
    return true;
}
