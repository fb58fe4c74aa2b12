// The commands of the hand-key panel pane (toolbar "TLBHandKeyDetail"), run inside the
// toolbar command frame. The pane shows the 64 keys of one panel; the controller's handkeys is that
// panel's collection while the pane is shown.
//  - "delete": the panel of the selected tree node (only the last panel of a loop can be deleted), its
//    KeyInfo rows and the bindings of the devices whose stored row or binding in memory names it
//    (BoundDeviceRelease), in one database transaction;
//  - "refresh": after a question, the keys read back from their stored rows, and both ends of every
//    binding they take part in put back as stored;
//  - "save": every key as it is, and the binding (only) of the devices bound to or moved off a key
//    written, with the other keys they left or took; the save changes no binding;
//  - "download", "upload" (selected rows), "compareall", "downloadall", "uploadall" (all rows): the
//    keys through the row transfer loop.
// A key's reading moves its binding (the device of the code read takes the key; the ends it leaves are
// freed). "refresh" and an upload rewrite a key's type cell as the grid was built
// (GridRowWriters::KeyTypeCell).
#pragma once

#include "PaneKind.h"

#include <QString>

class ClsControlInfoDriver;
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

    ClsControlInfoDriver& m_driver;
    const GridRowWriters& m_rows;
};
