// What the device picker writes when it commits: picked devices into the calling grid at the picker's
// target row (equation operands with their relation or delay cells, or the code cells of hand-key,
// broadcast and telephone rows), the bindings of those rows' keys and entries to the devices, and a
// fuzzy pick (a pattern and a type) into the same places. The picker dialog hands it the selected
// devices; the state it advances (target row, last double-clicked device, loop and zone of the last
// pick) is the picker's.
//
// The last double-clicked device belongs to one opening of the picker: it keeps a double-click and the
// OK that follows it from placing or binding that device twice, and a new opening starts without it.
//
// A row past the grid's last row receives nothing: a pick that has no row left is dropped.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class ClsControlInfo;
class ClsDevInfo;
class ClsKeyInfo;
class HandKeyBinding;
namespace ui
{
class FlexGrid;
}

class DevPickCommit
{
public:
    // The picker's target and state; the loop and zone of the last pick last from one opening to the
    // next, the rest is set again by Open.
    struct State {
        ui::FlexGrid* grid = nullptr;
        int row = 0; // receives the next pick
        int col = 1; // the code column: 1 in the equation grids, 3 or more in the others
        int flag = 0; // 0 condition side, otherwise action side
        QString lastDevice; // device code of the last double-click pick of this opening
        std::uint8_t loop = 0; // loop and zone of the last pick
        std::uint8_t zone = 0;

        // A new opening of the picker on `target`: no device double-clicked yet.
        void Open(ui::FlexGrid& target, int targetRow, int codeColumn, int side)
        {
            grid = &target;
            row = targetRow;
            col = codeColumn;
            flag = side;
            lastDevice.clear();
        }
    };
    // One selected list row: its device and the loop and zone texts the row shows.
    struct Pick {
        std::shared_ptr<ClsDevInfo> device;
        QString loopText;
        QString zoneText;
    };
    enum class DoubleClickResult { Committed, GasRefused, Stopped };

    DevPickCommit(State& state, QString container, std::shared_ptr<ClsControlInfo> controller);

    // OK: writes every pick from the target row down (a device the last double-click of this opening
    // bound is neither bound nor written again), then tidies an equation grid (renumbers it,
    // removes the row inserted after the last pick, fills empty relation cells with "+").
    void CommitOk(const std::vector<Pick>& picks);
    // A double-click: writes every pick, marks the row of the last one; stops at a gas device in a
    // normal equation of a refusing family, at a device bound to a hand key (broadcast and telephone
    // rows), and at the device the last double-click of this opening committed.
    DoubleClickResult CommitDoubleClick(const std::vector<Pick>& picks, bool gasEquations);
    // OK after a double-click in an equation grid: removes the first row without a number and renumbers
    // the rows; false when every row has a number (the caller then commits as usual).
    bool TidyAfterDoubleClick();
    // OK with the fuzzy selection: the six-character pattern and the chosen device-type entry
    // ("**-任何类型", "07-…", or "101-…" where the family's types are stored above 100). A hand key
    // takes the type as its controller keeps it for a key, 100 for any type.
    void CommitFuzzy(const QString& pattern, const QString& typeEntry);

    // The 8-character equation term of a device: the code padded to six digits and the type's last two
    // digits.
    static QString DeviceTerm(const ClsDevInfo& device);
    // The two type characters of a fuzzy operand for an entry of the picker's type list under a
    // controller type: "**" for any type, else the last two digits of the type the entry stands for.
    static QString OperandType(int controllerType, const QString& typeEntry);

private:
    bool equationCell() const { return m_state.col < 3; }
    QString cell(int row, int col) const;
    void write(int row, int col, const QString& text);
    void writeTerm(const ClsDevInfo& device);
    void takeLoopAndZone(const Pick& pick);
    void codeCellOk(const ClsDevInfo& device);
    void placeCode(const ClsDevInfo& device);
    void bind(ClsDevInfo& device);
    void bindKey(ClsDevInfo& device);
    // The key takes a code and a type in its controller's form; a project device the key then names is
    // bound to it (its former key freed), so the key never names a device that does not name it back.
    void bindNamedDevice(HandKeyBinding& binding, ClsKeyInfo& key, const QString& code, int keyType);
    // Every other row of the hand-key grid whose key a pick freed shows that key's code and type again;
    // the target row keeps what the pick wrote into its code cell.
    void showMovedKeys();
    // Whether the device is bound to a hand key of its controller.
    bool boundToKey(const ClsDevInfo& device) const;
    // A hand-key row's type cell for a key of that type.
    QString keyTypeText(int devtype) const;
    void bindEntry(ClsDevInfo& device);
    void advance();
    void renumber();
    bool pastLastRow() const;

    State& m_state;
    QString m_container;
    std::shared_ptr<ClsControlInfo> m_controller;
};
