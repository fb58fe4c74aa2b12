// The in-place editing of one pane kind's grid, behind the GridEditor router. The router takes every
// grid and editor event, does the steps all panes share (hiding the editors, marking the row, recording
// the edited cell, walking the selected rows) and hands the pane's own steps to the pane's editor:
//  - Press: the editor or menu the family's tables give for the pressed column and button (the
//    mechanics live here; a pane adds only the hand-key selector);
//  - Click / DblClick: what a click or double-click of the pane does beyond marking the row;
//  - the commit hooks of the list combo, image combo, numeric box, device-code box and text box, one
//    grid row at a time, into the record behind that row;
//  - the block fill of the grid menus, one row at a time, and the pane's own menu commands.
// The base class does nothing in every hook, so a pane that edits nothing is a plain PaneEditor.
#pragma once

#include "CellEditStart.h"
#include "EditingFamily.h"
#include "EditorHost.h"

#include <QString>
#include <functional>
#include <optional>

class BlockCounter;
class ClsControlInfoDriver;
class ClsDevType;
class DetailControls;
class EquationGridRows;
class GridRowWriters;
namespace ui
{
class ComboBox;
class FlexGrid;
class MaskEdBox;
} // namespace ui

// What the pane editors share: the driver (its editor members and edited cell), the family's data,
// the row procedures and the main window's side.
struct EditingContext {
    ClsControlInfoDriver& driver;
    const EditingFamily& family;
    const GridRowWriters& rows;
    const EquationGridRows& equationRows;
    std::function<EditorHost()> host;
    // Whether a press is placing an editor now: a commit then passes the cell's own text, not an edit.
    std::function<bool()> placingEditor;

    EditorHost Host() const { return host ? host() : EditorHost {}; }
    bool PlacingEditor() const { return placingEditor && placingEditor(); }
    ui::FlexGrid* Grid() const;
    DetailControls& Detail() const;
    int EditRow() const;
    int EditCol() const;
    const GridColumns& Columns() const { return family.columns; }
};

class PaneEditor
{
public:
    // `typeCol` and `loopCol`: the pane's device-type and loop columns (-1: none), read by the type
    // picker and the property rule.
    PaneEditor(const EditingContext& context, PaneKind pane, int typeCol = -1, int loopCol = -1);
    virtual ~PaneEditor() = default;
    PaneEditor(const PaneEditor&) = delete;
    PaneEditor& operator=(const PaneEditor&) = delete;

    PaneKind Pane() const { return m_pane; }

    // ---- pointer events (the router has done the common steps)
    // A press on the data cell (EditRow, EditCol): the bindings of the pane, then the press rule of
    // the column and button. A cell that takes no edit (TakesEdit) gets no editor: it is made current.
    void Press(int button, const EditorHost& h, ui::FlexGrid& g);
    // Whether what an editor on cell (row, col) commits reaches a record: a record stands behind the
    // row (the pane's own look-up; here: the row's first cell names one). A blank row, or a row whose
    // record is missing, takes no typing, for what it took would be shown and then lost.
    virtual bool TakesEdit(ui::FlexGrid& g, int row, int col) const;
    virtual void Click(ui::FlexGrid&) { }
    virtual void DblClick(ui::FlexGrid&, const EditorHost&) { }

    // ---- list combo
    // Checks typed text before the commit (may rewrite the combo's text); false: the text is refused
    // and nothing is committed.
    virtual bool CheckTypedCombo(ui::ComboBox&) { return true; }
    // Whether the combo of column `col` commits to the row it was placed over alone, whatever rows are
    // selected: a value that belongs to one record only (a hand key binds one device).
    virtual bool CommitsEditRowOnly(int /*col*/) const { return false; }
    // Commits row `r` after the cell took the combo's text (`old`: the cell before, `typed`: the
    // combo's text); first..last is the selection.
    virtual void CommitComboRow(ui::FlexGrid&, int /*r*/, int /*first*/, int /*last*/, const QString& /*old*/,
        const QString& /*typed*/)
    {
    }

    // ---- image combo (type picker): row `r` took the type; `property` is the property that goes with it
    // (a null text: the property stays as it is).
    virtual void CommitTypeRow(
        ui::FlexGrid&, int /*r*/, int /*type*/, const ClsDevType& /*entry*/, const QString& /*property*/)
    {
    }

    // ---- numeric property box and its spinner
    // The spin rule of the edited column (else the pane's first rule).
    const SpinRule* Spin() const;
    // A pane whose numeric box is no property box commits it itself: true when it did.
    virtual bool CommitNumberBox(ui::FlexGrid&, ui::MaskEdBox&) { return false; }
    // The number box's edit is complete (Enter, or the box is being hidden) after one or more
    // CommitNumberBox that answered true.
    virtual void EndNumberEdit() { }
    // Flags the record of row `r` changed and answers how to set its property (empty: no record).
    virtual std::function<void(int property)> PropertyOfRow(ui::FlexGrid&, int /*r*/) { return {}; }

    // ---- device-code box: the edited row's cell took `code`.
    virtual void CommitCode(ui::FlexGrid&, int /*row*/, const QString& /*code*/) { }

    // ---- text box: true when the pane refuses the text typed (it has said why); the edit is then
    // taken back and the box hidden.
    virtual bool RefusesText(const QString& /*text*/) { return false; }
    // ---- text box: row `r`, column `c` took the text (`before`: the cell before). False ends the walk.
    virtual bool CommitTextRow(ui::FlexGrid&, int /*r*/, int /*c*/, const QString& /*before*/)
    {
        return true;
    }
    virtual void TextDblClick(ui::FlexGrid&, const EditorHost&) { }
    // The text box's edit is complete (after one or more CommitTextRow).
    virtual void EndTextEdit() { }

    // ---- Escape in a placed editor (list combo, type picker, text box, device-code box, number box)
    // Notes, before an editor's commit first writes row `r` in the current edit, every cell of the row as
    // it is and the records behind it (noteRow).
    void NoteRowBeforeEdit(ui::FlexGrid& g, int r);
    // Notes the picture of the grid's current cell before an editor's commit first changes it (the type
    // picker's icon).
    void NotePictureBeforeEdit(const ui::FlexGrid& g) { m_editStart.NoteCurrentPicture(g); }
    // Takes the edit back: the cells it wrote and the records it changed as they were before it, the
    // project's modified flag too (the editor is then hidden). A pane with more to put back adds it.
    virtual void AbandonEdit(ui::FlexGrid& g) { takeBackEdit(g); }

    // ---- block fill and grid menus
    // Whether the pane has the block fill of the grid menus.
    bool HasFill() const { return m_hasFill; }
    virtual void BeginFill() { }
    // The text of row `r` before the limit check (`clear`: the clear command).
    virtual QString FillText(ui::FlexGrid&, int r, int col, BlockCounter& counter, bool clear);
    // Whether a row of column `col` takes the text; one it does not take keeps its cell and record, and
    // the count goes on. A pane whose fill writes its description whatever the column holds every
    // column to the description's limit.
    virtual bool FillTakes(int /*col*/, const QString& text) const { return DescriptionLimit().Takes(text); }
    // Commits row `r` after the cell took `text`. False ends the fill.
    virtual bool CommitFillRow(ui::FlexGrid&, int /*r*/, int /*col*/, const QString& /*text*/, BlockCounter&,
        bool /*up*/, bool /*clear*/)
    {
        return true;
    }
    // A grid-menu command other than count and clear.
    virtual void MenuCommand(ui::FlexGrid&, int /*index*/) { }

    // ---- the pane's description text
    // The grid column of the pane's description (-1: none).
    virtual int DescriptionColumn() const { return -1; }
    // The most the description holds (the family's TextLimit of the pane; no limit when it sets none).
    const TextLimit& DescriptionLimit() const;

protected:
    // The device picker over the grid's current column (g_bHandKeyPick tells it which list it fills).
    static void OpenDevicePicker(ui::FlexGrid& g, const EditorHost& h, bool handKeyPick);
    // An editor is about to be placed over the edited cell: what one edit of a cell remembers starts
    // afresh.
    virtual void BeginCellEdit() { }
    // Notes in m_editStart, before an edit first changes row `r`, how to put back each record behind the
    // row as it is: every field a commit of the pane's editors writes, and the record's modified flag.
    virtual void noteRow(ui::FlexGrid&, int /*r*/) { }
    // Puts back what the current edit noted in m_editStart (the cells into `g`).
    void takeBackEdit(ui::FlexGrid& g) { m_editStart.TakeBack(m_ctx.driver, &g); }
    // The device pane's hand-key selector (PressAction::HandKeySelector).
    virtual void PlaceHandKeySelector(const EditorHost&, ui::FlexGrid&) { }
    // True for the panes that have the block fill.
    bool m_hasFill = false;
    const EditingContext& m_ctx;
    // What the current edit of a cell began with: each press that may place an editor starts it afresh.
    CellEditStart m_editStart;

private:
    const PaneSetup* setup() const;
    const PressRule* pressRule(int col, int button) const;
    void runPress(const PressRule& rule, const EditorHost& h, ui::FlexGrid& g);
    void blockMenu(const EditorHost& h, ui::FlexGrid& g, bool clearMode);
    void placeTypePicker(ui::FlexGrid& g);

    PaneKind m_pane;
    int m_typeCol;
    int m_loopCol;
};
