// The loops a controller holds whose row was never written (made since the project was last saved), as a
// pane's save meets them: a save that writes rows lying on such a loop (its hand keys, multi-line or
// broadcast points) or naming it (a device bound to one of its keys, a key or point naming one of its
// devices) stores the loop too, in the same transaction, so that no stored row names a loop the file lacks
// (after a quit without saving, the loader would not show them). Only the loop's own rows are written, as
// its device pane's save writes them: its row and its devices'; its panels stay their own panes'. An
// unsaved controller needs none of this: its panes' saves store it whole.
#pragma once

class ClsControlInfoDriver;
class FlagSnapshot;

class UnstoredLoops
{
public:
    // Run inside the pane's save transaction after the pane wrote its rows: every loop held without a
    // stored row that a stored row of the controller lies on or names is written (its row, its devices and
    // the keys they name where a binding act changed them), then the other ends of the bindings its device
    // rows take part in, and so on for the loops those rows reach. The records it changes are kept in
    // `kept` first. False when a write failed (reported).
    static bool StoreNamed(ClsControlInfoDriver& driver, FlagSnapshot& kept);
};
