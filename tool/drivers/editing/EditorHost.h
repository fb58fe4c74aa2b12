// The main window's side of the grid editing: its hidden editor controls, menus, equation editor and
// dialogs, as the editors reach them. The family's editing fills one (from the main window) each time
// an editor event needs it; tests adjust it.
#pragma once

#include "EditingFamily.h"
#include "FrmEquInput.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class ClsEquationInfo;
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
    // FrmEquInput: shows `text` for `equation`, modal, its box taking typing only when `editable`, where
    // "检查" also shows what `typedLimit` refuses of a typed text; answers the dialog's text after it
    // closed ("" when it was closed with its close box).
    using EquationLimit = std::function<std::optional<FrmEquInput::Refusal>(const QString& text)>;
    std::function<QString(const QString& text, const std::shared_ptr<ClsEquationInfo>& equation, bool editable,
        const EquationLimit& typedLimit)>
        equationDialog;

    template <class Map>
    static auto Lookup(const Map& map, EditorControl control) -> typename Map::mapped_type
    {
        const auto it = map.find(control);
        return it == map.end() ? nullptr : it->second;
    }
};
