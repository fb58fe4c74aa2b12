// The device grid of a family whose hand keys are one flat list on the controller (the 310 and the
// NB4600): its one hand-key column takes a key number from a list of "0" and 1..maxKey. Picking a
// number releases the key the device had and binds the key of that number to the device (0 binds
// none); a type pick also updates the type its bound key notes. The block fill writes the description
// (the device keeps what its cell shows) or the key column, and the family's other
// columns as its rules say; after every row the device's key follows the row's key cell (0 or empty:
// none). A count past maxKey, or a key cell that names no key, ends the fill at that row. Whether keys
// are released and take descriptions, and whether a count that comes to 0 ends the fill, are the
// family's (EditingFamily::FlatKeyFill). The other columns are the device grid's (DevicePaneEditor).
#pragma once

#include "DevicePaneEditor.h"


class FlatKeyDevicePaneEditor : public DevicePaneEditor
{
public:
    using DevicePaneEditor::DevicePaneEditor;

    void CommitComboRow(
        ui::FlexGrid& g, int r, int first, int last, const QString& old, const QString& typed) override;
    QString FillText(ui::FlexGrid& g, int r, int col, BlockCounter& counter, bool clear) override;
    bool CommitFillRow(ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter& counter, bool up,
        bool clear) override;

protected:
    void PlaceHandKeySelector(const EditorHost& h, ui::FlexGrid& g) override;

private:
    const DeviceGridColumns& cols() const { return m_ctx.Columns().devices; }
    // Binds key `number` to the device through the keeper, which frees the key's former device and the
    // device's former key (none for 0, or a key the device cannot hold: the device is freed).
    // `takesDescription`: the key takes the device's description when it has none.
    void bindKey(ui::FlexGrid& g, int r, ClsDevInfo& device, int number, bool takesDescription);
    // Whether the device can hold key `number`: the list holds that key, it starts a device (a key of
    // another function names none) and the device is of the controller's first loop, whose devices alone
    // the keys name.
    bool canHoldKey(const ClsDevInfo& device, int number) const;
    // Tells in the message window why the device cannot hold key `number` (a typed key put back, or a
    // count ended at the row).
    void tellKeyRefused(const ClsDevInfo& device, int number) const;
    // The cell of the row before a fill wrote it (put back when the fill ends at the row).
    QString m_cellBefore;
};
