/*
 * Turns an equation's Tab-separated Content into the cells of a list row and back. Content goes
 * through ListRowText, whose result AddListRow inserts once the header has made the grid wide
 * enough. In the other direction EquationTextFromGridRow joins the cells up again, and
 * EquationFromGridRow puts that text in a new record. Digit count and record factory come from the
 * family data; the static helpers take what they need as arguments.
 */
#include "EquationGridRows.h"

#include "ClsControlInfo.h"
#include "ClsEquationInfo.h"
#include "EquationText.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "PanelContext.h"

#include <algorithm>

namespace
{
constexpr QChar kTab = QLatin1Char('\t');
constexpr ui::VbColor kRed = 255;
constexpr int kActionCodeLength = 10;
constexpr int kGasTypeOffset = 6; // characters 7-8 of an action code
const QString kGasType = QStringLiteral("37");
const QString kCaptionNumber = QStringLiteral("^ID      ");
const QString kCaptionDevice = QStringLiteral("|^设备       ");
const QString kCaptionRelation = QStringLiteral("|^R  ");

// Compares with ASCII digits, since QChar's own digit test would also accept digits of other
// scripts.
bool IsCodeChar(QChar c, bool ampersand)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*')
        || (ampersand && c == QLatin1Char('&'));
}
} // namespace

EquationGridRows::EquationGridRows(Family family)
    : m_family(std::move(family))
{
}

QString EquationGridRows::EquationTextFromGridRow(const ui::FlexGrid& grid, int row) const
{
    QString text;
    for (int i = 0; i < grid.Cols(); ++i) {
        const QString cell = grid.TextMatrix(row, i).value_or(QString());
        if (cell.isEmpty())
            break;
        // A number wider than its field is kept whole (padding would turn it into zeros).
        const bool pad = i == 0 && cell.size() <= m_family.numberDigits;
        text += (pad ? ModPublic::PadString(cell, QStringLiteral("0"), m_family.numberDigits, 1) : cell)
            + kTab;
    }
    // Each cell added its own Tab, so one is left over: "7", "01000101", "=" with three digits
    // give "007", Tab, "01000101", Tab, "=".
    if (text.endsWith(kTab))
        text.chop(1);
    return text;
}

std::shared_ptr<ClsEquationInfo> EquationGridRows::EquationFromGridRow(
    const ui::FlexGrid& grid, int row, const ClsEquationInfo* held) const
{
    const QString text = EquationTextFromGridRow(grid, row);
    if (text.isEmpty() || !m_family.newEquation)
        return nullptr;
    std::shared_ptr<ClsEquationInfo> equation = m_family.newEquation();
    if (!equation)
        return nullptr;
    equation->SetModifyFlag(RecordState::kNew);
    // Set only once a record exists, so an empty row or a failed factory leaves the project's
    // modified state alone.
    ModPublic::g_bModified = true;
    if (ModPublic::g_curController)
        equation->SetControllerID(ModPublic::g_curController->ControllerID());
    // The ID keeps the cell's unpadded number ("7"), while Content begins with the padded one
    // ("007").
    equation->SetEquationID(grid.TextMatrix(row, 0).value_or(QString()).trimmed());
    equation->SetContent(text);
    if (held) {
        equation->SetNodeName(held->NodeName());
        equation->SetDescription(held->Description());
        // The grid shows no kind either: a gas formula read from the panel's gas slots need name no
        // gas device, so only its type keeps it gas.
        equation->SetEquationType(held->EquationType());
    }
    return equation;
}

QString EquationGridRows::ListRowText(const QString& content, int numberDigits, int equationId, bool* numbered)
{
    const EquationText::StoredNumber stored = EquationText::SplitStoredNumber(content, numberDigits);
    if (numbered)
        *numbered = stored.number.has_value();
    const QString text = content.mid(stored.textStart);
    if (stored.number)
        return QString::number(*stored.number) + text;
    return QString::number(equationId) + (text.startsWith(kTab) ? text : kTab + text);
}

QString EquationGridRows::Renumbered(const QString& content, int number, int numberDigits)
{
    const QString head = QStringLiteral("%1").arg(number, numberDigits, 10, QLatin1Char('0'));
    if (content.isEmpty())
        return head;
    bool numbered = false;
    const QString rowText = ListRowText(content, numberDigits, number, &numbered);
    // ListRowText put the unpadded number before an unnumbered text, so exactly its digits are cut
    // off again. For number 12 and three digits, "01000101" is listed as "12", Tab, "01000101";
    // cutting two characters and adding the head gives "012", Tab, "01000101".
    return head + (numbered ? content.mid(numberDigits) : rowText.mid(QString::number(number).size()));
}

void EquationGridRows::SetEquationGridHeader(ui::FlexGrid& grid, const QString& text)
{
    const int tabs = static_cast<int>(text.count(kTab));
    // Columns are only added, because other rows may need more than this text does.
    if (grid.Cols() < tabs + 1)
        grid.SetCols(tabs + 1);
    QString format = kCaptionNumber;
    for (int k = 1; k <= tabs; ++k)
        format += (k % 2 == 1) ? kCaptionDevice : kCaptionRelation;
    grid.SetFormatString(format);
}

void EquationGridRows::AddListRow(ui::FlexGrid& grid, const QString& rowText, int row)
{
    SetEquationGridHeader(grid, rowText);
    grid.AddItem(rowText, row);
}

void EquationGridRows::MarkRelationCell(ui::FlexGrid& grid)
{
    const int row = grid.Row();
    for (int i = 1; i < grid.Cols(); ++i) {
        if (grid.TextMatrix(row, i).value_or(QString()).startsWith(QLatin1Char('='))) {
            grid.SetCol(i);
            // The colour goes to the current cell, so the column has to be selected first.
            grid.SetCellForeColor(kRed);
            return;
        }
    }
}

bool EquationGridRows::HasGasDeviceTerm(QString& text, bool ampersand)
{
    bool found = false;
    // The walk goes on after a match, so the caller gets the text without its trailing codes
    // either way. "X=0100013700" has "37" at offset 6: the result is true and "X=" remains.
    while (text.size() >= kActionCodeLength) {
        const QString code = text.right(kActionCodeLength);
        if (!std::all_of(code.begin(), code.end(), [ampersand](QChar c) { return IsCodeChar(c, ampersand); }))
            break;
        if (code.mid(kGasTypeOffset, kGasType.size()) == kGasType)
            found = true;
        text.chop(kActionCodeLength);
    }
    return found;
}
