/*
 * Turns a press on a grid cell into the editor or menu that the family's tables give for it. Press
 * drops the notes of the previous edit, binds the pane's controls, finds the first press rule for
 * the column and button, asks TakesEdit if that rule places an editor, and leaves the rest to
 * runPress. The edited cell and the editor controls belong to the driver and are reached through
 * EditingContext, so the driver's edited row and column must be set before Press.
 * NoteRowBeforeEdit captures a row before a commit writes to it.
 */
#include "PaneEditor.h"

#include "BlockCounter.h"
#include "ClsControlInfoDriver.h"
#include "ComboBox.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "ImageCombo.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "PopupMenu.h"
#include "TextBox.h"
#include "UpDown.h"

#include <algorithm>

using EditedRecords::Cell;

namespace
{
const QString kBlockCaption = QStringLiteral("按块修改");
const QString kClearCaption = QStringLiteral("清除");

constexpr int kLeft = 1;
constexpr int kBlockItem = 1;
// The fallback for a family without spinTypeLimit: types up to this number get the spin box,
// higher ones the combo.
constexpr int kPropertyTypeLimit = 10;
constexpr int kTypeDigits = 2;

void Popup(ui::PopupMenu* menu)
{
    if (menu)
        menu->Popup();
}
} // namespace

ui::FlexGrid* EditingContext::Grid() const
{
    return driver.m_detail.m_MSFDetailGrid.get();
}

DetailControls& EditingContext::Detail() const
{
    return driver.m_detail;
}

// Read from the driver on each call and not stored, so a change of the edited cell is seen at once
// by whoever holds the context.
int EditingContext::EditRow() const
{
    return driver.m_nEditRow;
}

int EditingContext::EditCol() const
{
    return driver.m_nEditCol;
}

PaneEditor::PaneEditor(const EditingContext& context, PaneKind pane, int typeCol, int loopCol)
    : m_ctx(context)
    , m_pane(pane)
    , m_typeCol(typeCol)
    , m_loopCol(loopCol)
{
}

const PaneSetup* PaneEditor::setup() const
{
    // The first entry for the pane wins. The pointer leads into the family's own table, so it must
    // not outlive the family.
    for (const PaneSetup& s : m_ctx.family.panes)
        if (s.pane == m_pane)
            return &s;
    return nullptr;
}

const PressRule* PaneEditor::pressRule(int col, int button) const
{
    // Rules are tried in table order and the first match wins, so a rule for listed columns has to
    // stand before a broader one of the same pane.
    for (const PressRule& rule : m_ctx.family.presses) {
        if (rule.pane != m_pane)
            continue;
        // Column 3, for example, matches Any, Odd, and Listed when the list holds 3.
        const bool columnMatches = (rule.which == Columns::Any)
            || (rule.which == Columns::Odd && col % 2 == 1) || (rule.which == Columns::Even && col % 2 == 0)
            || (rule.which == Columns::Listed
                && std::find(rule.columns.begin(), rule.columns.end(), col) != rule.columns.end());
        if (!columnMatches)
            continue;
        // Button 0 in a rule accepts whichever button was pressed. EndHandler ignores the button
        // altogether and so shuts off the later rules for its columns.
        if (rule.action == PressAction::EndHandler || rule.button == 0 || rule.button == button)
            return &rule;
    }
    return nullptr;
}

const SpinRule* PaneEditor::Spin() const
{
    // The rule of the edited column, else the pane's first.
    const SpinRule* first = nullptr;
    for (const SpinRule& rule : m_ctx.family.spins) {
        if (rule.pane != m_pane)
            continue;
        if (rule.column == m_ctx.EditCol())
            return &rule;
        // Kept as the fallback while the loop goes on, since a later rule may name the edited
        // column itself.
        if (!first)
            first = &rule;
    }
    return first;
}

const TextLimit& PaneEditor::DescriptionLimit() const
{
    // Static because a reference is returned: a local object would be gone before the caller reads
    // it.
    static const TextLimit kNone;
    const auto limit = m_ctx.family.textLimits.find(m_pane);
    return limit == m_ctx.family.textLimits.end() ? kNone : limit->second;
}

QString PaneEditor::FillText(ui::FlexGrid&, int, int, BlockCounter& counter, bool clear)
{
    return clear ? QString() : counter.Text();
}

void PaneEditor::OpenDevicePicker(ui::FlexGrid& g, const EditorHost& h, bool handKeyPick)
{
    if (!h.devicePicker)
        return;
    // Set before the picker opens, as it decides which list the picker fills. Without a picker the
    // flag is left as it was.
    ModPublic::g_bHandKeyPick = handKeyPick;
    h.devicePicker(g, 0, g.Col());
}

namespace
{
// The presses that place an editor over the cell (the others open menus or place nothing).
bool PlacesEditor(PressAction action)
{
    // An action that falls to the default is run by Press without asking TakesEdit. A new action
    // that places an editor has to be listed here, or it would open over rows that have no record.
    switch (action) {
    case PressAction::PlaceCombo:
    case PressAction::PlaceText:
    case PressAction::PlaceRange:
    case PressAction::TypePicker:
    case PressAction::PropertyRule:
    case PressAction::PropertyList:
    case PressAction::PlaceSpin:
    case PressAction::HandKeySelector:
        return true;
    default:
        return false;
    }
}
} // namespace

void PaneEditor::NoteRowBeforeEdit(ui::FlexGrid& g, int r)
{
    // m_editStart notes the cells, and the pane's noteRow adds the records behind them. Both copy
    // present values, so they must run before the commit's first write to the row.
    m_editStart.Begin(m_ctx.driver);
    m_editStart.NoteRow(g, r);
    noteRow(g, r);
}

bool PaneEditor::TakesEdit(ui::FlexGrid& g, int row, int) const
{
    return !Cell(g, row, 0).isEmpty();
}

void PaneEditor::Press(int button, const EditorHost& h, ui::FlexGrid& g)
{
    // Done ahead of every return below, so a press that ends up placing nothing also drops the
    // previous edit's notes.
    m_editStart.Clear();
    BeginCellEdit();
    DetailControls& d = m_ctx.Detail();
    if (const PaneSetup* s = setup()) {
        // Bound for any button and before the zone-view exit, so this combo is in place even when
        // no press rule is looked up.
        if (s->anyPressCombo != EditorControl::None) {
            d.m_CmbDetailMove.bind(EditorHost::Lookup(h.combos, s->anyPressCombo));
            d.m_CmbDetailMove.with([](ui::ComboBox& c) { ModPublic::AddComboItemOnce(c); });
        }
        // In the zone view the press ends here: the combo binding above stays, but no rule runs.
        if (s->endsInZoneView && m_ctx.driver.m_bZoneView)
            return;
        // The type picker and the spin actions use these two controls without binding them, so
        // they have to be bound before runPress.
        if (button == kLeft) {
            if (s->imageCombo != EditorControl::None)
                d.m_ImgCmbDetailMove.bind(EditorHost::Lookup(h.imageCombos, s->imageCombo));
            if (s->upDown != EditorControl::None)
                d.m_UpdDetailMove.bind(EditorHost::Lookup(h.upDowns, s->upDown));
        }
    }
    const PressRule* rule = pressRule(m_ctx.EditCol(), button);
    if (!rule)
        return;
    // The cell still becomes current; the editor alone is withheld. Menu actions are not held back
    // by this test.
    if (PlacesEditor(rule->action) && !TakesEdit(g, m_ctx.EditRow(), m_ctx.EditCol())) {
        g.SetRow(m_ctx.EditRow());
        g.SetCol(m_ctx.EditCol());
        return;
    }
    runPress(*rule, h, g);
}

void PaneEditor::runPress(const PressRule& rule, const EditorHost& h, ui::FlexGrid& g)
{
    DetailControls& d = m_ctx.Detail();
    const int row = m_ctx.EditRow();
    const int col = m_ctx.EditCol();
    switch (rule.action) {
    case PressAction::Nothing:
    case PressAction::EndHandler:
        return;
    case PressAction::PlaceCombo:
        d.m_CmbDetailMove.bind(EditorHost::Lookup(h.combos, rule.control));
        // Over the description the box takes no more than the pane's description holds; the cell's
        // own text, however long, is shown whole.
        d.m_CmbDetailMove.with([&](ui::ComboBox& c) {
            const TextLimit limit = col == DescriptionColumn() ? DescriptionLimit() : TextLimit {};
            // The rule is kept by the combo after this call, so it holds its own copy of the
            // limit. It is set to nullptr where no limit applies, or the rule of a cell edited
            // earlier would go on refusing text here.
            c.SetTypingRule(limit.Limits()
                    ? std::function<bool(const QString&)>([limit](const QString& t) { return limit.Takes(t); })
                    : nullptr);
        });
        if (rule.addText)
            d.m_CmbDetailMove.with([](ui::ComboBox& c) { ModPublic::AddComboItemOnce(c); });
        // When no combo takes the placement, the pressed cell is made current directly.
        if (!d.m_CmbDetailMove.with([&](ui::ComboBox& c) { ModPublic::PlaceCellEditor(g, c, row, col); }))
            g.SetRow(row), g.SetCol(col);
        return;
    case PressAction::PlaceText:
        d.m_TxtDetailMove.bind(EditorHost::Lookup(h.texts, rule.control));
        if (!d.m_TxtDetailMove.with([&](ui::TextBox& t) {
                // Set on each placement, to true or false, so that a lock from an earlier rule
                // does not linger in the box.
                t.SetLocked(rule.locked);
                ModPublic::PlaceCellEditor(g, t, row, col);
            }))
            g.SetRow(row), g.SetCol(col);
        return;
    case PressAction::PlaceRange:
        d.m_EdbDevNumberMove.bind(EditorHost::Lookup(h.masks, rule.control));
        d.m_EdbDevNumberMove.with([&](ui::MaskEdBox& m) { ModPublic::PlaceRangeEditor(g, m, row, col); });
        return;
    case PressAction::TypePicker:
        placeTypePicker(g);
        return;
    case PressAction::PropertyRule: {
        // The number is read from the first two characters: "07" gives 7, which under the default
        // limit of 10 takes the spin box, while "12" takes the combo. A cell without a readable
        // number takes the combo too.
        const QString type = Cell(g, row, m_typeCol).left(kTypeDigits);
        bool ok = false;
        const int n = type.toInt(&ok);
        const int controllerType
            = ModPublic::g_curController ? ModPublic::g_curController->ControllerType() : 0;
        const int limit = m_ctx.family.spinTypeLimit ? m_ctx.family.spinTypeLimit(m_pane, controllerType) : kPropertyTypeLimit;
        if (!ok || n > limit) {
            d.m_CmbDetailMove.bind(EditorHost::Lookup(h.combos, rule.control));
            d.m_CmbDetailMove.with([&](ui::ComboBox& c) { ModPublic::PlaceCellEditor(g, c, row, col); });
        } else {
            d.m_EdbDetailMove.bind(EditorHost::Lookup(h.masks, rule.spin));
            // The up-down was bound by Press, if the pane has one; without it the box is placed
            // alone as a plain mask editor.
            ui::UpDown* upDown = d.m_UpdDetailMove.get();
            d.m_EdbDetailMove.with([&](ui::MaskEdBox& m) {
                if (upDown)
                    ModPublic::PlaceSpinEditor(g, m, *upDown, row, col);
                else
                    ModPublic::PlaceMaskEditor(g, m, row, col);
            });
        }
        return;
    }
    case PressAction::PropertyList: {
        d.m_CmbDetailMove.bind(EditorHost::Lookup(h.combos, rule.control));
        bool ok = false;
        // The first character alone is the list index: a cell starting with "2" picks entry 2,
        // counted from 0. An empty cell or a leading non-digit picks nothing, and an index past
        // the end of the list is skipped.
        const int index = Cell(g, row, col).left(1).toInt(&ok);
        d.m_CmbDetailMove.with([&](ui::ComboBox& c) {
            // Picking the cell's own entry is a pick: it commits before the editor is placed.
            if (ok && index < c.ListCount())
                c.SetListIndex(index);
            ModPublic::PlaceCellEditor(g, c, row, col);
        });
        return;
    }
    case PressAction::PlaceSpin: {
        // The same placement as the spin branch of PropertyRule, but the row's type is not
        // consulted.
        d.m_EdbDetailMove.bind(EditorHost::Lookup(h.masks, rule.spin));
        ui::UpDown* upDown = d.m_UpdDetailMove.get();
        d.m_EdbDetailMove.with([&](ui::MaskEdBox& m) {
            if (upDown)
                ModPublic::PlaceSpinEditor(g, m, *upDown, row, col);
            else
                ModPublic::PlaceMaskEditor(g, m, row, col);
        });
        return;
    }
    case PressAction::HandKeySelector:
        PlaceHandKeySelector(h, g);
        return;
    case PressAction::ReleaseText:
        d.m_TxtDetailMove.release();
        g.SetRow(row);
        g.SetCol(col);
        return;
    case PressAction::CountMenu:
    case PressAction::CopyMenu:
        // The menu works on the column it is opened over: the current column moves there, the rows
        // selected stay selected.
        if (rule.action == PressAction::CountMenu && g.Col() != col) {
            // The selection end is read before the column moves and written back after it.
            // CopyMenu leaves the current column where it is.
            const int rowSel = g.RowSel();
            g.SetCol(col);
            g.SetRowSel(rowSel);
        }
        if (rule.hideCombo)
            d.m_CmbDetailMove.hide();
        Popup(rule.action == PressAction::CountMenu ? h.countMenu : h.copyMenu);
        return;
    case PressAction::BlockMenu:
        blockMenu(h, g, false);
        return;
    case PressAction::ClearBlockMenu:
        blockMenu(h, g, true);
        return;
    case PressAction::TermBlockMenu:
        // Both the pressed cell and the grid's current text must be non-empty, or the menu does
        // not open.
        if (!Cell(g, row, col).isEmpty() && !g.Text().isEmpty())
            blockMenu(h, g, false);
        return;
    }
}

void PaneEditor::blockMenu(const EditorHost& h, ui::FlexGrid& g, bool clearMode)
{
    // The host learns the block cell even when it has no menu to show.
    if (h.setBlockCell)
        h.setBlockCell(g, m_ctx.EditRow(), m_ctx.EditCol());
    if (!h.blockMenu)
        return;
    // The mode is set for this menu only: a menu closed without a choice leaves the block modify as it was.
    h.blockMenu->SetCaption(kBlockItem, clearMode ? kClearCaption : kBlockCaption);
    ModPublic::g_bClearHandKeys = clearMode;
    // After a choice the flag and caption stay as set, so the chosen command can still read the
    // mode; the next block menu sets both anew.
    if (!h.blockMenu->Popup()) {
        ModPublic::g_bClearHandKeys = false;
        h.blockMenu->SetCaption(kBlockItem, kBlockCaption);
    }
}

void PaneEditor::placeTypePicker(ui::FlexGrid& g)
{
    const int row = m_ctx.EditRow();
    const int col = m_ctx.EditCol();
    const int controllerType = ModPublic::g_curController ? ModPublic::g_curController->ControllerType() : 0;
    // The family can rule the picker out by pane, controller type and the text of the row's loop
    // cell; the press then ends without an editor.
    if (m_ctx.family.typePickerExcluded
        && m_ctx.family.typePickerExcluded(m_pane, controllerType, Cell(g, row, m_loopCol)))
        return;
    m_ctx.Detail().m_ImgCmbDetailMove.with([&](ui::ImageCombo& combo) {
        ModPublic::PlaceCellEditor(g, combo, row, col);
        // The item of the type in the cell's first two characters (selected by code: no commit).
        bool ok = false;
        const int type = Cell(g, row, col).left(kTypeDigits).toInt(&ok);
        int found = 0;
        // Items count from 1, so found stays 0 when the cell has no number or no item carries its
        // type.
        for (int i = 1; ok && i <= combo.ComboCount(); ++i) {
            bool itemOk = false;
            // A failed toInt gives 0, so without itemOk a cell of type "00" would match an item
            // that has no number at all.
            if (combo.ItemText(i).left(kTypeDigits).toInt(&itemOk) == type && itemOk) {
                found = i;
                break;
            }
        }
        // Set even when nothing matched, so the item chosen for an earlier cell is not carried
        // over to this one.
        combo.SetSelectedIndex(found);
    });
}
