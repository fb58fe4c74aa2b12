// The commands of the hand-key panel pane (toolbar "TLBHandKeyDetail"), run inside the
// toolbar command frame. The pane shows the 64 keys of one panel; the controller's handkeys is that
// panel's collection while the pane is shown.
//  - "delete": the panel of the selected tree node (only the last panel of a loop can be deleted), its
//    KeyInfo rows and the bindings of the devices whose stored row or binding in memory names it
//    (BoundDeviceRelease), in one database transaction;
//  - "refresh": after a question, the keys read back from their stored rows;
//  - "save": every key, and the binding (only) of the devices whose binding follows from the keys; where
//    keys name one device, a key changed since stored takes it before a stored one, the later of two
//    alike, and the keys it leaves are freed (stored and shown so);
//  - "download", "upload" (selected rows), "compareall", "downloadall", "uploadall" (all rows): the
//    keys through the row transfer loop.
// "refresh" and an upload rewrite a key's type cell as the grid was built (GridRowWriters::KeyTypeCell).
#pragma once

#include "KeyBindings.h"
#include "PaneKind.h"

#include <QString>
#include <vector>

class ClsControlInfoDriver;
class ClsDevInfo;
class ClsKeyInfo;
class GridRowWriters;

class HandKeyCommands
{
public:
    // `rows` gives the hand-key grid's columns.
    HandKeyCommands(ClsControlInfoDriver& driver, const GridRowWriters& rows);

    // Runs the command of a button.
    void Run(PaneButton button);

private:
    void deletePanel();
    void refresh();
    void save();
    // The keys a device just bound to `taken` leaves: the one it was bound to (`left`, as the device held
    // it) and the other keys of the panel on show, each freed and written where it still names the device
    // and no device holds it; the keys freed.
    std::vector<const ClsKeyInfo*> freeKeysLeft(
        const ClsDevInfo& device, const KeyBindings::Stored& left, const ClsKeyInfo& taken);
    // The rows of the panel on show whose keys a save freed show them free.
    void showFreedKeys(const std::vector<const ClsKeyInfo*>& freed);

    ClsControlInfoDriver& m_driver;
    const GridRowWriters& m_rows;
};
