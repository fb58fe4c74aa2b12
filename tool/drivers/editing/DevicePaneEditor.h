// The device grid of a loop ("DEVICES"; its zone view offers nothing): device code, zone, type,
// property and description commit into the devices of the selected rows; the three hand-key columns
// bind a device to a key of a hand-key panel (creating missing panels) and free the key it had; a
// double-click on the first row sorts the loop by the column (where the family does); the block fill counts
// descriptions and hand keys (a new panel starts its keys again; where the family says so only the keys
// of bound devices move) or clears them (releasing the keys).
#pragma once

#include "ClsKeyInfo.h"
#include "PaneEditor.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class ClsDevInfo;
class ClsLoopInfo;

class DevicePaneEditor : public PaneEditor
{
public:
    DevicePaneEditor(const EditingContext& context, PaneKind pane);

    void DblClick(ui::FlexGrid& g, const EditorHost& h) override;
    // The row's device of the loop on show.
    bool TakesEdit(ui::FlexGrid& g, int row, int col) const override;
    void CheckTypedCombo(ui::ComboBox& combo) override;
    void CommitComboRow(
        ui::FlexGrid& g, int r, int first, int last, const QString& old, const QString& typed) override;
    void CommitTypeRow(
        ui::FlexGrid& g, int r, int type, const ClsDevType& entry, const QString& property) override;
    std::function<void(int property)> PropertyOfRow(ui::FlexGrid& g, int r) override;
    void CommitCode(ui::FlexGrid& g, int row, const QString& code) override;
    void BeginFill() override;
    QString FillText(ui::FlexGrid& g, int r, int col, BlockCounter& counter, bool clear) override;
    // A counted description is one the typed description would take: the device keeps it whole.
    // The description column takes what its limit holds; the hand-key columns any count.
    bool FillTakes(int col, const QString& text) const override;
    int DescriptionColumn() const override { return m_ctx.Columns().devices.description; }
    bool CommitFillRow(ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter& counter, bool up,
        bool clear) override;

protected:
    void BeginCellEdit() override
    {
        m_takenKeys.clear();
    }
    // Notes `key` before the current edit first gives it to a device.
    void noteTakenKey(const std::shared_ptr<ClsKeyInfo>& key);
    // A key taken earlier in the current edit gets back what it held then: true when `key` was one.
    bool giveBackKey(const std::shared_ptr<ClsKeyInfo>& key);
    // Whether the key names the device: by its address, or by its code for a key stored without an
    // address (another device with the same code that took the key holds it by its own address).
    static bool namesDevice(const ClsKeyInfo& key, const ClsDevInfo& device);
    // After the device's code or type changed: the key bound to it follows (the keeper's rule).
    static void followDevice(ClsDevInfo& device);
    void PlaceHandKeySelector(const EditorHost& h, ui::FlexGrid& g) override;

private:
    const DeviceGridColumns& cols() const { return m_ctx.Columns().devices; }
    void commitHandKeys(ui::FlexGrid& g, int row, ClsDevInfo& device);
    // The loop numbered so when the family's hand-key loop list offers it: a loop left out of the list
    // takes hand keys no more than a loop the controller lacks.
    std::shared_ptr<ClsLoopInfo> handKeyLoop(int loopNumber) const;
    // A key the combo editor unbinds: no device and no description, and the type of a key never given a
    // device.
    static void freeKey(const std::shared_ptr<ClsKeyInfo>& key);
    // The device moves off `key`: a key taken earlier in this edit gets back what it held; any other key
    // is freed, but only while it still names the device (a key another device has taken since stays
    // that device's).
    void leaveKey(const std::shared_ptr<ClsKeyInfo>& key, const ClsDevInfo& device);
    // A key as it was before a keystroke of the current edit gave it to a device or freed it.
    struct TakenKey {
        std::shared_ptr<ClsKeyInfo> key;
        QString deviceNumber;
        int address = 0;
        int devtype = 0;
        QString description;
        int modifyFlag = 0;
        std::optional<ClsKeyInfo::Binding> former;
    };
    static TakenKey snapshot(const std::shared_ptr<ClsKeyInfo>& key);
    static void restore(const TakenKey& taken);
    // Notes a key as `before` says it was before the current edit first gave it to a device.
    void noteTakenKeyAs(const TakenKey& before);
    // A keystroke that leaves the key at 0: the keys the edit took get back what they held, so that the
    // edit ends as if 0 had been chosen at once.
    void undoEditKeys();
    void countHandKey(ui::FlexGrid& g, int row, ClsDevInfo& device, BlockCounter& counter, bool up);

    // The panel of the last row of a hand-key count that moved a key.
    int m_nPrevTrayRoad = 0;
    int m_nPrevTrayNum = 0;
    // The keys the keystrokes of the current edit took: each keystroke commits, so typing "31" takes key
    // 3 on the way to key 31.
    std::vector<TakenKey> m_takenKeys;
};
