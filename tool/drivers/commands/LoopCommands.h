// The loop bar of the device pane (toolbar "TLBDevicesInfor", and the loop popup's
// "删除回路"): "modify" gives the loop on show the number and the name of the bar; "delete" removes
// the loop whose number the bar's combo shows, with its rows in every table. Neither talks to a panel.
//
// Renumbering moves everything that hangs on the loop in one database transaction: the rows of
// deviceinfo, loopinfo, keyinfo, multikzinfo and broadcastinfo, and the hand-key bindings of devices
// that name the loop; in memory the loop's number and collection key, its devices, its panel records,
// its panel nodes and the bindings follow only when the transaction went through. The delete removes
// the five tables' rows in one transaction too, and in it frees the devices of the other loops whose
// stored row or binding in memory names one of the deleted loop's hand keys, and the keys elsewhere left
// by them or by the deleted devices (as a deleted hand-key panel does, BoundDeviceRelease); a database
// error leaves project and tree unchanged.
#pragma once

#include "PaneKind.h"

#include <QString>
#include <memory>

class BoundDeviceRelease;
class ClsControlInfoDriver;
class ClsControlInfo;
class ClsLoopInfo;
class GridRowWriters;
namespace ui
{
class TreeNode;
}

class LoopCommands
{
public:
    // `rows` gives the device grid's columns (the loop cell of each row follows a renumber).
    LoopCommands(ClsControlInfoDriver& driver, const GridRowWriters& rows);

    void Run(PaneButton button);
    void Modify();
    void Delete();

    // The database part of a renumber (and rename) of loop `oldNumber` of a controller; false, with
    // the error text and nothing changed, when a statement failed. `keysNameLoops`: the key rows and
    // the devices' key loop name the loop (a flat key list's do not).
    static bool RenumberRows(int controllerId, int oldNumber, int newNumber, const QString& name,
        bool keysNameLoops, QString& error);
    // The database part of a loop delete, with the release of the devices bound to the loop's keys
    // (BoundDeviceRelease::WriteRows); false, with the error text and nothing changed in the database,
    // on a failure.
    static bool DeleteRows(int controllerId, int loopNumber, const BoundDeviceRelease& bound, QString& error);
    // The in-memory part of a renumber: the loop's number and key in the controller's loops, its
    // panel records and, through the binding keeper, its keys and every device binding that names the
    // old number.
    static void RenumberInMemory(ClsControlInfo& controller, ClsLoopInfo& loop, int newNumber);

private:
    // The controller tree's LOOP node of (current controller, number); nullptr when there is none.
    static ui::TreeNode* LoopNode(const ClsControlInfo& controller, int number);
    // The loop bar combo's number (1..99); throws CommandFailure for any other text.
    static int ComboLoopNumber();
    // A refused renumber puts the loop's own number back into the combo, so that the bar's delete that
    // may follow acts on the loop on show, not on the number refused.
    static void showOwnNumber(const ClsLoopInfo& loop);

    ClsControlInfoDriver& m_driver;
    const GridRowWriters& m_rows;
};
