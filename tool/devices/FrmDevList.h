// The device picker "设备列表": a modal dialog over the main window in which the user picks devices of
// the current controller for one cell of a main-window grid (an equation operand, the device of a hand
// key, of a broadcast or of a telephone entry). It lists the registered devices, narrowed by loop,
// zone, device type and code prefix, or composes a fuzzy pick (a six-character pattern and a type).
// OK commits the selected rows (or the fuzzy pick) and closes; a double-click commits at once and
// stays open, and however the picker then closes, its picks stay and the empty row it left in an
// equation grid goes. Each opening builds the window anew and starts the picker's state
// (DevPickCommit::State) on its target; the loop and zone of the last pick last for the whole run.
//
// Usage (the main window's hook): FrmDevList::SetContent(grid, side, column, operandText);
#pragma once

#include "DevPickCommit.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

namespace ui
{
class CheckBox;
class ComboBox;
class CommandButton;
class FlexGrid;
class Frame;
class ListView;
class TextBox;
} // namespace ui

class FrmDevList : public QDialog
{
    Q_OBJECT
public:
    // Opens the picker over `msf` for its current row; `flag` is the side (0 condition, 1 action),
    // `thiscol` the column that receives the code, `devicenumber` the text the cell holds (a fuzzy
    // operand opens the fuzzy selection preset). Returns when the picker has closed, or at once when
    // a driver grid's current cell offers no pick (a row above the last one left of column 3).
    static void SetContent(ui::FlexGrid& msf, int flag, int thiscol, const QString& devicenumber);
    // Loop and zone of the last pick.
    static std::uint8_t GetLoopNum();
    static std::uint8_t GetzoneNum();
    // The picker's state (the loop and zone of the last pick kept from one opening to the next).
    static DevPickCommit::State& State();
    // Test seam: run with the open dialog once it is shown (the dialog is modal).
    static std::function<void(FrmDevList&)>& OnShown();

    // ---- controls
    ui::ComboBox* CmbLoop = nullptr;
    ui::ComboBox* CmbZone = nullptr;
    ui::ComboBox* CmbType = nullptr;
    ui::TextBox* TxtCode = nullptr;
    ui::ListView* ListView1 = nullptr;
    ui::CheckBox* CheckFuzzy = nullptr;
    ui::Frame* FrameFuzzy740 = nullptr;
    std::array<ui::ComboBox*, 6> Combo1 {};
    ui::ComboBox* CmbDevType = nullptr;
    ui::CommandButton* CmdOk = nullptr;
    ui::CommandButton* CmdCancel = nullptr;

    // ---- the events, as the controls raise them
    void CmdOk_Click();
    void CmdCancel_Click();
    void ListView1_Click();
    void ListView1_DblClick();
    void CmbLoop_Click();
    void CmbZone_Click();
    void CmbType_Click();
    void TxtCode_KeyPress(int& keyAscii);
    void TxtCode_Change();
    void CheckFuzzy_Click();
    void Combo1_Click(int index);
    void Combo1_KeyPress(int index, int& keyAscii);
    void CmbDevType_Click();

    // The pattern of the six digit lists.
    QString Pattern() const;
    bool DoubleClickCommitted() const { return m_bDblCommitted; }
    // Cancel, Escape and the close box.
    void reject() override;

private:
    FrmDevList(const QString& devicenumber, QWidget* owner);
    void buildUi();
    void Form_Load();
    void presetFuzzy();
    bool fuzzy() const;
    bool broadcastPane() const;
    // The current controller's type, whose family decides the type entries and how they are read.
    int controllerType() const;
    void fillList(int loop, int zone, int type);
    void fillListByPattern(const QString& pattern);
    void selectWholeCode(const QString& code);
    std::vector<DevPickCommit::Pick> selectedPicks() const;
    void rememberFilters();
    void choose(ui::ComboBox& combo, int index, const std::function<void()>& handler);

    // OK after a double-click in an equation grid, and every other way of closing after one: removes
    // the empty row the double-click left for the next pick and renumbers the rows; false when there
    // is none or the grid is no equation grid.
    bool tidyAfterDoubleClick();

    QString m_devicenumber;
    bool m_bDblCommitted = false;
    // A double-click has written picks since the picker opened, leaving in an equation grid the empty
    // row for the next pick (a click on the list does not change that).
    bool m_bEmptyRowLeft = false;
};
