// The device grid of a family whose hand keys are one flat list on the controller (the 310 and the
// NB4600): its one hand-key column takes a key number from a list of "0" and 1..maxKey. Picking a
// number releases the key the device had and binds the key of that number to the device (0 binds
// none); a type pick also updates the type its bound key notes. The block fill counts or clears the
// description and hand-key columns only; in the hand-key column a count past maxKey ends the fill, and
// every key a fill moves a device away from is released first. The other columns are the device
// grid's (DevicePaneEditor).
#pragma once

#include "DevicePaneEditor.h"

class FlatKeyDevicePaneEditor : public DevicePaneEditor
{
public:
    using DevicePaneEditor::DevicePaneEditor;

    void CommitComboRow(
        ui::FlexGrid& g, int r, int first, int last, const QString& old, const QString& typed) override;
    void CommitTypeRow(
        ui::FlexGrid& g, int r, int type, const ClsDevType& entry, const QString& property) override;
    QString FillText(ui::FlexGrid& g, int r, int col, BlockCounter& counter, bool clear) override;
    bool CommitFillRow(ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter& counter, bool up,
        bool clear) override;

    // The key of the controller's flat list with that number (nullptr: none).
    static std::shared_ptr<ClsKeyInfo> FlatKey(int number);

protected:
    void PlaceHandKeySelector(const EditorHost& h, ui::FlexGrid& g) override;

private:
    const DeviceGridColumns& cols() const { return m_ctx.Columns().devices; }
    // Releases the device's key (when it has one), then binds key `number` to it (none for 0).
    void bindKey(ClsDevInfo& device, int number);
    // The cell of the row before a fill wrote it (put back when the fill ends at the row).
    QString m_cellBefore;
};
