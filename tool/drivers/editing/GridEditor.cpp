#include "GridEditor.h"

#include "BlockCounter.h"
#include "BroadCastPaneEditor.h"
#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ComboBox.h"
#include "DescriptionPaneEditor.h"
#include "DevicePaneEditor.h"
#include "EditedRecords.h"
#include "EquationPaneEditor.h"
#include "FlagJournal.h"
#include "FlatKeyDevicePaneEditor.h"
#include "FlexGrid.h"
#include "HandKeyPaneEditor.h"
#include "ImageCombo.h"
#include "ImageList.h"
#include "KeyPressFilter.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "MultiKzPaneEditor.h"
#include "PanelText.h"
#include "QuietScope.h"
#include "TextBox.h"
#include "UpDown.h"
#include "ZonePaneEditor.h"

#include <algorithm>
#include <utility>

using namespace EditedRecords;

namespace
{

const QString kZero = QStringLiteral("0");

constexpr int kLeft = 1;
constexpr int kCtrlOnly = 2;
constexpr int kPropertyTypeLimit = 10;
constexpr int kTypeDigits = 2;
constexpr int kCodeGroupDigits = 3;
constexpr int kHighTypeBase = 100; // a type of the high catalogue is 100 + its code
constexpr int kGasTypeBase = 200; // a type of the gas catalogue is 200 + its code
constexpr int kPictureLeftCentre = 1;
constexpr int kAlignCentreCentre = 4;

// Every cell's text, row by row.
QStringList GridTexts(const ui::FlexGrid& g)
{
    QStringList texts;
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c)
            texts << g.TextMatrix(r, c).value_or(QString());
    return texts;
}
} // namespace

GridEditor::GridEditor(ClsControlInfoDriver& driver, const EditingFamily& family, const GridRowWriters& rows,
    const EquationGridRows& equationRows, HostSource host)
    : m_driver(driver)
    , m_family(family)
    , m_context { driver, family, rows, equationRows, std::move(host), [this] { return m_pressing; } }
    , m_noEditor(m_context, PaneKind::None)
{
    m_editors.push_back(std::make_unique<ZonePaneEditor>(m_context, PaneKind::Zones));
    if (family.flatHandKeys)
        m_editors.push_back(std::make_unique<FlatKeyDevicePaneEditor>(m_context, PaneKind::Devices));
    else
        m_editors.push_back(std::make_unique<DevicePaneEditor>(m_context, PaneKind::Devices));
    m_editors.push_back(std::make_unique<MultiKzPaneEditor>(m_context, PaneKind::MultiKz));
    m_editors.push_back(std::make_unique<HandKeyPaneEditor>(m_context, PaneKind::HandKeys));
    m_editors.push_back(std::make_unique<BroadCastPaneEditor>(m_context, PaneKind::BroadCast));
    m_editors.push_back(std::make_unique<BroadCastPaneEditor>(m_context, PaneKind::Telephone));
    m_editors.push_back(std::make_unique<EquationPaneEditor>(m_context, PaneKind::Equations));
    m_editors.push_back(std::make_unique<DescriptionPaneEditor>(
        m_context, PaneKind::Repeaters, DescriptionPaneEditor::Repeaters()));
    m_editors.push_back(std::make_unique<DescriptionPaneEditor>(
        m_context, PaneKind::NetNodes, DescriptionPaneEditor::NetNodes()));
}

void GridEditor::SetPaneEditor(std::unique_ptr<PaneEditor> editor)
{
    if (!editor)
        return;
    m_textEditor = nullptr;
    m_numberEditor = nullptr;
    std::erase_if(
        m_editors, [&](const std::unique_ptr<PaneEditor>& e) { return e->Pane() == editor->Pane(); });
    m_editors.push_back(std::move(editor));
}

PaneEditor& GridEditor::EditorFor(PaneKind pane)
{
    for (const std::unique_ptr<PaneEditor>& editor : m_editors)
        if (editor->Pane() == pane)
            return *editor;
    return m_noEditor;
}

PaneEditor& GridEditor::current()
{
    // The pane on show, named by the main window, is turned into its kind here.
    return EditorFor(Panes::KindOf(ModPublic::g_curContainer));
}

void GridEditor::hideEditors(const EditorHost& h)
{
    m_driver.m_detail.DisableAll();
    for (QWidget* editor : h.equationEditors)
        if (editor)
            editor->hide();
}

// ---- grid events ------------------------------------------------------------------------------------

void GridEditor::MouseDown(int button, int shift)
{
    ui::FlexGrid* g = grid();
    const EditorHost h = host();
    hideEditors(h);
    if (!g)
        return;
    const bool keep = shift == kCtrlOnly;
    if (g->MouseCol() < 1 || g->MouseRow() < 1) {
        ModPublic::MarkGridRow(*g, g->Row(), keep);
        return;
    }
    m_driver.m_nEditCol = static_cast<std::int16_t>(g->MouseCol());
    m_driver.m_nEditRow = static_cast<std::int16_t>(g->MouseRow());
    if (button == kLeft)
        ModPublic::MarkGridRow(*g, g->Row(), keep);
    m_placing = !m_family.placementCommits;
    m_pressing = true;
    {
        // The editor placed takes its cell's own text: a commit of it that leaves the grid as it was
        // changed nothing, and marks nothing modified.
        const QStringList before = button == kLeft ? GridTexts(*g) : QStringList();
        FlagJournal placement;
        current().Press(button, h, *g);
        if (button == kLeft && GridTexts(*g) == before)
            placement.Undo();
    }
    m_placing = false;
    m_pressing = false;
}

void GridEditor::Click()
{
    ui::FlexGrid* g = grid();
    if (!g)
        return;
    m_driver.m_nEditCol = static_cast<std::int16_t>(g->Col());
    m_driver.m_nEditRow = static_cast<std::int16_t>(g->Row());
    ModPublic::MarkGridRow(*g, g->Row(), false);
    current().Click(*g);
}

void GridEditor::Scroll()
{
    ui::FlexGrid* g = grid();
    if (g && g->Row() == g->RowSel())
        m_driver.m_detail.DisableAll();
}

void GridEditor::DblClick()
{
    const EditorHost h = host();
    hideEditors(h);
    ui::FlexGrid* g = grid();
    if (!g)
        return;
    m_driver.m_nEditCol = static_cast<std::int16_t>(g->MouseCol());
    m_driver.m_nEditRow = static_cast<std::int16_t>(g->MouseRow());
    if (g->MouseRow() == 0) {
        m_driver.m_nEditRow = 1;
        g->SetRow(1);
    }
    ModPublic::MarkGridRow(*g, g->Row(), false);
    current().DblClick(*g, h);
}

// ---- list and image combos ------------------------------------------------------------------------

void GridEditor::CmbDetailMove_Change()
{
    if (m_placing)
        return;
    ui::ComboBox* combo = m_driver.m_detail.m_CmbDetailMove.get();
    if (!combo)
        return;
    const QString t = combo->Text();
    // A description goes to the panel: a character its code page lacks is refused where it is typed
    // (the cell's own text, placed with the box, is taken as it is).
    if (!m_pressing && !PanelText::Accept(t)) {
        combo->SetText(PanelText::WithoutUnencodable(t));
        return;
    }
    if (current().CheckTypedCombo(*combo))
        commitCombo(true);
}

void GridEditor::CmbDetailMove_Click()
{
    commitCombo(false);
}

void GridEditor::CmbDetailMove_KeyDown(int& keyCode, int)
{
    if (keyCode != ui::vbKeyEscape || !abandonEdit(m_driver.m_detail.m_CmbDetailMove.get()))
        return;
    keyCode = 0;
    m_driver.m_detail.m_CmbDetailMove.hide();
}

void GridEditor::commitCombo(bool typed)
{
    ui::FlexGrid* g = grid();
    ui::ComboBox* combo = m_driver.m_detail.m_CmbDetailMove.get();
    if (!g || !combo)
        return;
    const QString t = combo->Text();
    const int c = m_driver.m_nEditCol;
    PaneEditor& editor = current();
    // The description cell takes what the box shows: its typing never goes past the pane's limit (a
    // longer text the cell held shortens only as the user deletes), and a longer text picked from the
    // list is cut to the limit, in the box as in the cell. The pane's other combos are cut to it too.
    const bool description = c == editor.DescriptionColumn();
    // Each press adds the cell's text to the box's list, so Enter on the box picks the cell's own text:
    // no edit, and that text stays whole however long, in the box and in each row holding it.
    const bool ownText = !typed && description && t == Cell(*g, m_driver.m_nEditRow, c);
    const QString cell = (typed || ownText) && description ? t : editor.DescriptionLimit().Cut(t);
    if (description && cell != t) {
        const ui::QuietScope quiet;
        combo->SetText(cell);
    }
    const auto commitRow = [&](int r, int first, int last) {
        // A selected row no record stands behind keeps its cell.
        if (!editor.TakesEdit(*g, r, c))
            return true;
        const QString old = Cell(*g, r, c);
        if (ownText && old == t)
            return true;
        editor.NoteRowBeforeEdit(*g, r);
        g->SetTextMatrix(r, c, ownText ? editor.DescriptionLimit().Cut(t) : cell);
        editor.CommitComboRow(*g, r, first, last, old, t);
        return true;
    };
    if (editor.CommitsEditRowOnly(c)) {
        const int r = m_driver.m_nEditRow;
        commitRow(r, r, r);
        return;
    }
    ForEachBlockRow(*g, commitRow);
}

void GridEditor::ImgCmbDetailMove_Click()
{
    ui::FlexGrid* g = grid();
    ui::ImageCombo* combo = m_driver.m_detail.m_ImgCmbDetailMove.get();
    ModPublic::SetBusyCursor(true);
    if (!g || !combo) {
        ModPublic::SetBusyCursor(false);
        return;
    }
    g->SetRedraw(false);
    m_nSavedRowSel = g->RowSel();
    const QString text = combo->Text();
    bool ok = false;
    const int type = text.left(kTypeDigits).toInt(&ok);
    const bool high = m_family.catalogue == DeviceCatalogue::High;
    const bool gas = m_family.catalogue == DeviceCatalogue::Gas;
    const std::shared_ptr<ClsDevType> entry = !ok || combo->SelectedIndex() <= 0 ? nullptr
        : high                                   ? ClsDevInfo::HighCatalogueEntry(type)
        : gas                                    ? ClsDevInfo::GasCatalogueEntry(type + kGasTypeBase)
                                                 : ClsDevInfo::CatalogueEntry(type);
    if (!entry) {
        ModPublic::SetBusyCursor(false);
        g->SetRedraw(true);
        return;
    }
    const EditorHost h = host();
    const int icon = entry->mImageID;
    const int col = m_driver.m_nEditCol;
    PaneEditor& editor = current();
    ForEachBlockRow(*g, [&](int r, int, int) {
        if (!editor.TakesEdit(*g, r, col))
            return true;
        g->SetRow(r);
        g->SetCol(col);
        // What the pick changes is noted before, for Escape: the row, its records and the cell's icon.
        editor.NoteRowBeforeEdit(*g, r);
        editor.NotePictureBeforeEdit(*g);
        g->SetCellPictureAlignment(kPictureLeftCentre);
        g->SetCellPicture(h.icons ? h.icons->Overlay(icon, icon) : QPixmap());
        g->SetCellAlignment(kAlignCentreCentre);
        g->SetText(text);
        const int cellType = g->Text().left(kTypeDigits).toInt();
        if (high || gas) {
            // The panel's code, held as 100 + code (200 + code on the gas controller); the property stays.
            editor.CommitTypeRow(*g, r, cellType + (gas ? kGasTypeBase : kHighTypeBase), *entry, QString());
            return true;
        }
        const bool low = cellType <= kPropertyTypeLimit;
        const QString property = low ? QString::number(m_family.lowTypeProperty) : QStringLiteral("1");
        editor.CommitTypeRow(*g, r, cellType, *entry, property);
        return true;
    });
    g->SetRow(m_driver.m_nEditRow);
    g->SetCol(m_driver.m_nEditCol);
    g->SetRowSel(m_nSavedRowSel);
    ModPublic::SetBusyCursor(false);
    g->SetRedraw(true);
}

void GridEditor::ImgCmbDetailMove_KeyDown(int& keyCode, int)
{
    ui::ImageCombo* combo = m_driver.m_detail.m_ImgCmbDetailMove.get();
    if (keyCode == ui::vbKeyEscape) {
        // Escape takes back every pick made since the picker was placed, and the picker closes.
        if (!abandonEdit(combo))
            return;
        keyCode = 0;
        m_driver.m_detail.m_ImgCmbDetailMove.hide();
        return;
    }
    if (keyCode != kEnterKey || !combo || !combo->isVisible())
        return;
    // Enter keeps what was picked, picks the item typed digits show, and closes the picker.
    keyCode = 0;
    combo->PickShown();
    m_driver.m_detail.m_ImgCmbDetailMove.hide();
    if (ui::FlexGrid* g = grid())
        g->setFocus();
}

// ---- masked-number, spin and device-code editors ----------------------------------------------------

void GridEditor::EdbDetailMove_Change()
{
    if (m_placing)
        return;
    ui::FlexGrid* g = grid();
    ui::MaskEdBox* box = m_driver.m_detail.m_EdbDetailMove.get();
    PaneEditor& editor = current();
    if (!g || !box)
        return;
    // What the edit changes is noted before, for Escape: the rows it may write, as they are.
    ForEachBlockRow(*g, [&](int r, int, int) {
        if (editor.TakesEdit(*g, r, m_driver.m_nEditCol))
            editor.NoteRowBeforeEdit(*g, r);
        return true;
    });
    if (editor.CommitNumberBox(*g, *box)) {
        m_numberEditor = &editor;
        return;
    }
    const SpinRule* rule = editor.Spin();
    // The spin box placed over a cell shows what it can of the cell's value: only what the user then
    // types or spins is written, so that a click never rewrites a stored value the box cannot hold.
    if (!rule || m_pressing)
        return;
    ForEachBlockRow(*g, [&](int r, int, int) {
        if (!editor.TakesEdit(*g, r, m_driver.m_nEditCol))
            return true;
        const std::function<void(int)> setProperty = editor.PropertyOfRow(*g, r);
        if (m_driver.m_nEditCol != rule->column || !IsNumber(Cell(*g, r, rule->column)))
            return true;
        const std::optional<QString> v = ModPublic::ClampMaskedNumber(*box, m_family.propertyDigits,
            QString::number(m_family.typedMin), QString::number(rule->spinMax));
        if (!v)
            return true;
        QString cell = QString::number(v->toInt());
        if (cell == kZero && !rule->zeroKept)
            cell = QStringLiteral("1");
        g->SetTextMatrix(r, rule->column, cell);
        if (setProperty)
            setProperty(cell.toInt());
        return true;
    });
}

void GridEditor::EdbDetailMove_EditEnded()
{
    if (PaneEditor* editor = std::exchange(m_numberEditor, nullptr))
        editor->EndNumberEdit();
}

void GridEditor::EdbDetailMove_Escape()
{
    if (!abandonEdit(m_driver.m_detail.m_EdbDetailMove.get()))
        return;
    m_driver.m_detail.m_EdbDetailMove.hide();
    m_driver.m_detail.m_UpdDetailMove.hide();
}

void GridEditor::spin(bool up)
{
    const SpinRule* rule = current().Spin();
    if (!rule || m_driver.m_nEditCol != rule->column)
        return;
    m_driver.m_detail.m_EdbDetailMove.with([&](ui::MaskEdBox& box) {
        ModPublic::SpinCellValue(
            box, up, m_family.propertyDigits, QString::number(rule->spinMin), QString::number(rule->spinMax));
    });
}

void GridEditor::UpdDetailMove_DownClick()
{
    spin(false);
}

void GridEditor::UpdDetailMove_UpClick()
{
    spin(true);
}

void GridEditor::EdbDevNumberMove_Change()
{
    if (m_placing)
        return;
    ui::FlexGrid* g = grid();
    ui::MaskEdBox* box = m_driver.m_detail.m_EdbDevNumberMove.get();
    if (!g || !box)
        return;
    const QString text = box->Text().remove(QLatin1Char('_'));
    const int dash = static_cast<int>(text.indexOf(QLatin1Char('-')));
    if (dash < 0)
        return;
    QString high = text.left(dash);
    QString low = text.mid(dash + 1);
    if (high.isEmpty() || low.isEmpty())
        return;
    for (QString* group : { &high, &low }) {
        bool ok = false;
        if (group->toInt(&ok) == 0 || !ok)
            *group = QStringLiteral("000");
    }
    g->SetRedraw(false);
    const int row = m_driver.m_nEditRow;
    const QString code = ModPublic::PadString(high, kZero, kCodeGroupDigits, 1)
        + ModPublic::PadString(low, kZero, kCodeGroupDigits, 1);
    current().NoteRowBeforeEdit(*g, row);
    g->SetTextMatrix(row, m_driver.m_nEditCol, code);
    current().CommitCode(*g, row, Cell(*g, row, m_driver.m_nEditCol));
    g->SetRedraw(true);
}

// ---- text editor ----------------------------------------------------------------------------------

void GridEditor::TxtDetailMove_Change()
{
    if (m_placing)
        return;
    ui::FlexGrid* g = grid();
    ui::TextBox* box = m_driver.m_detail.m_TxtDetailMove.get();
    // A read-only box changes only by its placement: nothing to commit.
    if (!g || !box || box->Locked())
        return;
    const QString text = box->Text();
    const int c = m_driver.m_nEditCol;
    PaneEditor& editor = current();
    // The box showing its cell's own text is no edit to refuse.
    if (text != Cell(*g, m_driver.m_nEditRow, c) && editor.RefusesText(text)) {
        if (abandonEdit(box))
            m_driver.m_detail.m_TxtDetailMove.hide();
        return;
    }
    ForEachBlockRow(*g, [&](int i, int, int) {
        // A selected row no record stands behind, or whose text the cell lies past, keeps its cell.
        if (!editor.TakesEdit(*g, i, c))
            return true;
        const QString before = Cell(*g, i, c);
        editor.NoteRowBeforeEdit(*g, i);
        g->SetTextMatrix(i, c, ModPublic::TruncateString(text, m_family.textCut));
        return editor.CommitTextRow(*g, i, c, before);
    });
    m_textEditor = &editor;
}

void GridEditor::TxtDetailMove_EditEnded()
{
    if (PaneEditor* editor = std::exchange(m_textEditor, nullptr))
        editor->EndTextEdit();
}

void GridEditor::TxtDetailMove_DblClick()
{
    ui::FlexGrid* g = grid();
    // With the header row current the double-click does nothing, not even hide the editors.
    if (!m_family.textBoxDoubleClick || (g && g->Row() == 0))
        return;
    const EditorHost h = host();
    if (g)
        current().TextDblClick(*g, h);
    hideEditors(h);
}

void GridEditor::EdbDevNumberMove_Escape()
{
    if (abandonEdit(m_driver.m_detail.m_EdbDevNumberMove.get()))
        m_driver.m_detail.m_EdbDevNumberMove.hide();
}

bool GridEditor::abandonEdit(QWidget* box)
{
    ui::FlexGrid* g = grid();
    if (!g || !box || !box->isVisible())
        return false;
    current().AbandonEdit(*g);
    // The edit is over and nothing of it is left to complete.
    m_textEditor = nullptr;
    m_numberEditor = nullptr;
    g->setFocus();
    return true;
}

void GridEditor::TxtDetailMove_KeyDown(int& keyCode, int)
{
    if (keyCode == ui::vbKeyEscape) {
        if (abandonEdit(m_driver.m_detail.m_TxtDetailMove.get())) {
            keyCode = 0;
            m_driver.m_detail.m_TxtDetailMove.hide();
        }
        return;
    }
    if (keyCode != kEnterKey)
        return;
    TxtDetailMove_EditEnded();
    m_driver.m_detail.m_TxtDetailMove.hide();
    Click();
}

// ---- grid menus and block fill ------------------------------------------------------------------------

void GridEditor::MenuClick(std::int16_t index)
{
    ui::FlexGrid* g = grid();
    if (!g)
        return;
    PaneEditor& editor = current();
    if (index == kMenuCountUp || index == kMenuCountDown || index == kMenuClear) {
        if (editor.HasFill())
            FillSelectedCells(*g, index == kMenuCountUp, QString(), index == kMenuClear);
    } else {
        editor.MenuCommand(*g, index);
    }
}

void GridEditor::FillSelectedCells(ui::FlexGrid& g, bool up, const QString& extra, bool clear)
{
    ModPublic::SetBusyCursor(true);
    PaneEditor& editor = current();
    editor.BeginFill();
    const int col = g.Col();
    QString start = clear ? QString() : g.Text();
    if (up && start == kZero && m_family.fillUpFromZeroStartsAtOne)
        start = QStringLiteral("1");
    BlockCounter counter(start, extra);
    ForEachBlockRow(g, [&](int r, int, int) {
        // A row no record stands behind, or a text the row does not take, leaves the row as it was (what
        // its cell took would be shown and then lost); the count goes on.
        if (!editor.TakesEdit(g, r, col)) {
            if (!clear)
                counter.Advance(up);
            return true;
        }
        const QString t = editor.FillText(g, r, col, counter, clear);
        if (editor.FillTakes(col, t)) {
            g.SetTextMatrix(r, col, t);
            if (!editor.CommitFillRow(g, r, col, t, counter, up, clear))
                return false;
        }
        if (!clear)
            counter.Advance(up);
        return true;
    });
    ModPublic::SetBusyCursor(false);
}
