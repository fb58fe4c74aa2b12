// The in-place editing of a family driver's detail grids, shared by the five families: a router that
// takes the grid's and the editors' events, does the steps every pane shares and hands the rest to the
// editor of the pane on show (g_curContainer), one PaneEditor per pane kind:
//  - grid events: MouseDown hides the editors, marks the row and records the pressed cell, then the
//    pane's editor places its editor or menu (no editor on a cell whose edit would reach no record);
//    Click marks the row (zone colours, equation layout); DblClick (device sort where the family has
//    it, equation dialog); Scroll hides the editors;
//  - editor events: the list and image combos, the numeric box with its spinner, the device-code box
//    and the text box commit into the selected rows (Row..RowSel), one row at a time by the pane's editor;
//    a selected row whose cell takes no edit keeps its cell;
//  - grid menus: count up, count down and clear of the selected cells; the pane's own commands (copy
//    and paste of zones).
// Every record changed gets ModifyFlag 2 unless it is 1, and g_bModified is set. The family's
// differences come as an EditingFamily (its tables and column descriptors).
//
// The editors live in the main window (EditorHost); the driver's DetailControls hold the bindings.
#pragma once

#include "DetailControls.h"
#include "EditingFamily.h"
#include "EditorHost.h"
#include "PaneEditor.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ClsControlInfoDriver;
class EquationGridRows;
class GridRowWriters;

class GridEditor : public DetailEvents
{
public:
    using HostSource = std::function<EditorHost()>;

    // Registers the editors of the standard panes: ZONES, DEVICES, MULTIKZ, HANDKEYS, BROADCAST,
    // TELEPHONE, EQUATIONS, REPEATERS, NETNODES.
    GridEditor(ClsControlInfoDriver& driver, const EditingFamily& family, const GridRowWriters& rows,
        const EquationGridRows& equationRows, HostSource host);

    // A family's own editor of a pane kind (replaces the standard one).
    void SetPaneEditor(std::unique_ptr<PaneEditor> editor);
    // The editor of a pane kind; a pane without one gets an editor that edits nothing.
    PaneEditor& EditorFor(PaneKind pane);
    const EditingContext& Context() const { return m_context; }

    // ---- grid events
    void MouseDown(int button, int shift);
    void Click();
    void DblClick();
    void Scroll();

    // ---- editor events (bound through the driver's DetailControls)
    void CmbDetailMove_Change() override;
    void CmbDetailMove_Click() override;
    // Escape: the pane's editor takes the edit back (the cells and records as they were before it); the
    // combo is then hidden.
    void CmbDetailMove_KeyDown(int& keyCode, int shift) override;
    void ImgCmbDetailMove_Click() override;
    void ImgCmbDetailMove_KeyDown(int& keyCode, int shift) override;
    void EdbDetailMove_Change() override;
    void EdbDetailMove_EditEnded() override;
    // Escape in the number box: the pane's editor takes the edit back (the cells and records as they
    // were before it); the box and its spinner are then hidden.
    void EdbDetailMove_Escape() override;
    void UpdDetailMove_DownClick() override;
    void UpdDetailMove_UpClick() override;
    void EdbDevNumberMove_Change() override;
    // Escape in the device-code box or the text box: the pane's editor takes the edit back (the cells
    // and records as they were before it); the box is then hidden.
    void EdbDevNumberMove_Escape() override;
    void TxtDetailMove_Change() override;
    void TxtDetailMove_DblClick() override;
    // Enter ends the edit; Escape as in the device-code box.
    void TxtDetailMove_KeyDown(int& keyCode, int shift) override;
    void TxtDetailMove_EditEnded() override;

    // ---- grid menus (1 count up, 3 count down, 5 clear, 6 copy zones, 7 paste zones)
    void MenuClick(std::int16_t index);
    // Block fill of the current column over Row..RowSel (counting from the current cell's text); a row
    // no record stands behind (PaneEditor::TakesEdit), or whose text the pane does not take
    // (PaneEditor::FillTakes), keeps its own.
    void FillSelectedCells(ui::FlexGrid& grid, bool up, const QString& extra, bool clear);

    static constexpr int kMenuCountUp = 1;
    static constexpr int kMenuCountDown = 3;
    static constexpr int kMenuClear = 5;
    static constexpr int kMenuCopyZones = 6;
    static constexpr int kMenuPasteZones = 7;
    static constexpr int kEnterKey = 13;

private:
    ui::FlexGrid* grid() const { return m_context.Grid(); }
    EditorHost host() const { return m_context.Host(); }
    PaneEditor& current();
    void hideEditors(const EditorHost& h);
    void spin(bool up);
    // Commits the combo's text into the edited column of the selected rows (`typed`: the text came by
    // typing, not from the list).
    void commitCombo(bool typed);
    // Escape in a placed editor: the pane takes the edit back and nothing of it is left to complete; true
    // when `box` was on show (the caller then hides it).
    bool abandonEdit(QWidget* box);

    ClsControlInfoDriver& m_driver;
    const EditingFamily& m_family;
    EditingContext m_context;
    std::vector<std::unique_ptr<PaneEditor>> m_editors;
    PaneEditor m_noEditor;
    int m_nSavedRowSel = 0;
    // True while a press places an editor whose loaded text is not to commit.
    bool m_placing = false;
    // True while a press places an editor: the text it loads is the cell's own and nothing cuts it.
    bool m_pressing = false;
    // The pane editor that took text from the text box since the box was placed (nullptr: none).
    PaneEditor* m_textEditor = nullptr;
    // The pane editor that committed the number box itself since its edit began (nullptr: none).
    PaneEditor* m_numberEditor = nullptr;
};
