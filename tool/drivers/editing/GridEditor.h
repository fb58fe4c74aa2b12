// The in-place editing of a family driver's detail grids, shared by the five families; the family's
// differences come as an EditingFamily. It handles
//  - the grid's events: MouseDown places the editor of the pane and column over the cell (or shows a
//    grid menu), Click marks the row, sets zone colours and lays the chosen equation out in the two
//    equation editor grids, DblClick sorts devices or opens the equation dialog, Scroll hides editors;
//  - the editors' events: the list and image combos, the numeric box with its spinner, the device-code
//    box and the text box commit into the selected rows (Row..RowSel) and the records behind them;
//  - the grid menus: count up, count down and clear of the selected cells, copy and paste of zones.
// Every record changed gets ModifyFlag 2 unless it is 1, and g_bModified is set.
//
// The editors live in the main window (EditorHost); the driver's DetailControls hold the bindings.
#pragma once

#include "DetailControls.h"
#include "EditingFamily.h"
#include "ModPublicGrid.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class BlockCounter;
class ClsControlInfoDriver;
class ClsDevInfo;
class ClsEquationInfo;
class EquationGridRows;
class GridRowWriters;
class QLabel;
class QWidget;
namespace ui
{
class ComboBox;
class FlexGrid;
class ImageCombo;
class ImageList;
class MaskEdBox;
class PopupMenu;
class TextBox;
class UpDown;
} // namespace ui

// The main window's side of the editing: its hidden editor controls, menus, equation editor and dialogs.
struct EditorHost {
    std::map<EditorControl, ui::ComboBox*> combos;
    std::map<EditorControl, ui::TextBox*> texts;
    std::map<EditorControl, ui::ImageCombo*> imageCombos;
    std::map<EditorControl, ui::MaskEdBox*> masks;
    std::map<EditorControl, ui::UpDown*> upDowns;
    // The four editors of the equation editor grids (only hidden here).
    std::vector<QWidget*> equationEditors;
    ui::PopupMenu* countMenu = nullptr; // menuChangeNumber
    ui::PopupMenu* copyMenu = nullptr; // menuCopyPaste
    ui::PopupMenu* blockMenu = nullptr; // menublockmodify
    ui::FlexGrid* conditionGrid = nullptr; // MSFGridEquationInfor
    ui::FlexGrid* actionGrid = nullptr; // MSFGridEquationInforRight
    ui::ComboBox* actionMode = nullptr; // ComboActionMode
    QLabel* equationLabel = nullptr; // LBEquationMessage
    ui::ImageList* icons = nullptr; // ilsSmallDev
    // FrmMenuOpt.SetMsf: the cell of the next block modify.
    std::function<void(ui::FlexGrid& grid, int row, int col)> setBlockCell;
    // FrmDevList.SetContent(grid, flag, col): the device picker, modal.
    std::function<void(ui::FlexGrid& grid, int flag, int col)> devicePicker;
    // FrmEquInput: shows `readable` for `equation`, modal; answers the dialog's text after it closed
    // ("" when it was closed with its close box).
    std::function<QString(const QString& readable, const std::shared_ptr<ClsEquationInfo>& equation)>
        equationDialog;
};

class GridEditor : public DetailEvents
{
public:
    using HostSource = std::function<EditorHost()>;

    GridEditor(ClsControlInfoDriver& driver, const EditingFamily& family, const GridRowWriters& rows,
        const EquationGridRows& equationRows, HostSource host);

    // ---- grid events
    void MouseDown(int button, int shift);
    void Click();
    void DblClick();
    void Scroll();

    // ---- editor events (bound through the driver's DetailControls)
    void CmbDetailMove_Change() override;
    void CmbDetailMove_Click() override;
    void ImgCmbDetailMove_Click() override;
    void EdbDetailMove_Change() override;
    void UpdDetailMove_DownClick() override;
    void UpdDetailMove_UpClick() override;
    void EdbDevNumberMove_Change() override;
    void TxtDetailMove_Change() override;
    void TxtDetailMove_DblClick() override;
    void TxtDetailMove_KeyDown(int& keyCode, int shift) override;

    // ---- grid menus (1 count up, 3 count down, 5 clear, 6 copy zones, 7 paste zones)
    void MenuClick(std::int16_t index);
    // Block fill of the current column over Row..RowSel (counting from the current cell's text).
    void FillSelectedCells(ui::FlexGrid& grid, bool up, int maxLen, const QString& extra, bool clear);

    static constexpr int kMenuCountUp = 1;
    static constexpr int kMenuCountDown = 3;
    static constexpr int kMenuClear = 5;
    static constexpr int kMenuCopyZones = 6;
    static constexpr int kMenuPasteZones = 7;
    static constexpr int kEnterKey = 13;

private:
    ui::FlexGrid* grid() const;
    EditorHost host() const { return m_host ? m_host() : EditorHost {}; }
    void hideEditors(const EditorHost& h);
    const PaneSetup* paneSetup(const QString& pane) const;
    const PressRule* pressRule(const QString& pane, int col, int button) const;
    void runPress(const PressRule& rule, const EditorHost& h, ui::FlexGrid& g);
    void popup(ui::PopupMenu* menu);
    void blockMenu(const EditorHost& h, ui::FlexGrid& g, bool clearMode);
    void placeTypePicker(ui::FlexGrid& g);
    void placeHandKeySelector(const EditorHost& h, ui::FlexGrid& g);
    void zoneColours(ui::FlexGrid& g);
    void equationDisplay(ui::FlexGrid& g);
    void equationDialog(ui::FlexGrid& g, const EditorHost& h);
    void commitHandKeys(ui::FlexGrid& g, int row, ClsDevInfo& device);
    void countHandKey(ui::FlexGrid& g, int row, ClsDevInfo& device, BlockCounter& counter, bool up);
    void copyZones(ui::FlexGrid& g);
    void pasteZones();
    const SpinRule* spinRule(const QString& pane) const;

    ClsControlInfoDriver& m_driver;
    const EditingFamily& m_family;
    const GridRowWriters& m_rows;
    const EquationGridRows& m_equationRows;
    HostSource m_host;
    int m_nSavedRowSel = 0;
    int m_nPrevTrayRoad = 0;
    int m_nPrevTrayNum = 0;
};
