// The device grid of a loop ("DEVICES"; its zone view offers nothing): device code, zone, type,
// property and description commit into the devices of the selected rows; the three hand-key columns
// bind the device of the edited row alone to a key of a hand-key panel (creating missing panels) and
// free the key it had; a double-click on the first row sorts the loop by the column (where the family
// does); the block fill counts descriptions and hand keys (a new panel starts its keys again; where the
// family says so only the keys of bound devices move) or clears them (releasing the keys).
#pragma once

#include "ClsKeyInfo.h"
#include "PaneEditor.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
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
    bool CheckTypedCombo(ui::ComboBox& combo) override;
    // An edit taken back: the rows' devices as they were, the keys bound to them with their bindings, and
    // the selected rows showing them again, in their zones' colours.
    void AbandonEdit(ui::FlexGrid& g) override;
    // A key picked or typed in a hand-key column binds the device of the box's own row alone.
    bool CommitsEditRowOnly(int col) const override { return cols().IsHandKey(col); }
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
    void BeginCellEdit() override;
    // The row's device: its code, zone, type, property, description and modified flag; for a zone or a
    // type, which the key bound to the device follows, the binding ends as well.
    void noteRow(ui::FlexGrid& g, int r) override;
    // How a binding act of the grid treats the keys it frees and binds.
    enum class KeyAct {
        // A key cell typed or picked: the key freed takes the type of a key never given a device and no
        // description, the key bound the device's description; what the act changes is noted as a try of
        // the current edit.
        Typed,
        // A count: the key freed takes no type and keeps its description, the key bound takes the
        // device's description when it has none or held another device.
        Counted,
    };
    // Notes, before a typed act, the records it may change: the device, the key it binds (none: a free
    // act) and the ends bound to either. The first note of a record in an edit keeps it as it was before
    // the edit.
    void noteTry(const std::shared_ptr<ClsDevInfo>& device, const std::shared_ptr<ClsKeyInfo>& key);
    // Notes, before a keystroke of a key cell's or the code box's edit changes the row's device, what
    // Escape puts back besides the tries: the device's code and modified flag, the project's flag, and the
    // panels made so far.
    void noteEditStart(const std::shared_ptr<ClsDevInfo>& device);
    // Each keystroke commits, so typing "31" binds key 3 on the way to key 31: the records the edit's
    // keystrokes changed are put back as they were before the edit, so that the edit ends as if its last
    // value had been chosen at once. The rows of the devices put back show them again (but row `keep`,
    // whose cells the keystroke is writing).
    void takeBackTries(ui::FlexGrid& g, int keep);
    // The devices other than `device` bound to the key or named by it: a binding of `device` to it
    // frees them.
    std::vector<std::shared_ptr<ClsDevInfo>> devicesLeaving(
        const std::shared_ptr<ClsKeyInfo>& key, const ClsDevInfo& device) const;
    // The key cells of the rows (but `keep`) whose devices are in `devices`, from their devices.
    void showRows(ui::FlexGrid& g, int keep, const std::vector<std::shared_ptr<ClsDevInfo>>& devices) const;
    void PlaceHandKeySelector(const EditorHost& h, ui::FlexGrid& g) override;

private:
    const DeviceGridColumns& cols() const { return m_ctx.Columns().devices; }
    // A typed key refused: the edit's keystrokes are taken back and the box shows the row's key again.
    void refuseTypedKey(ui::ComboBox& combo);
    void commitHandKeys(ui::FlexGrid& g, int row, const std::shared_ptr<ClsDevInfo>& device);
    // Binds the device to the key that loop, panel and key name (its panel made where a listed loop lacks
    // it; the key's former device and the device's former key freed, their rows showing it); a row that
    // names no key leaves the device free, its loop and panel half set, and the key cell at 0.
    void bindToCells(ui::FlexGrid& g, int row, const std::shared_ptr<ClsDevInfo>& device, int loop, int panel,
        int key, KeyAct act);
    // Whether the key's text is the one it took from the device: the device's text (as much of it as a key
    // holds) or the text a binding act gave it. A text of the key's own is not.
    bool tookDeviceText(const ClsDevInfo& device, const ClsKeyInfo& key) const;
    // The loop numbered so when the family's hand-key loop list offers it: a loop left out of the list
    // takes hand keys no more than a loop the controller lacks.
    std::shared_ptr<ClsLoopInfo> handKeyLoop(int loopNumber) const;
    // False, binding nothing, when the row's number has passed the panel's last key: the count ends there.
    bool countHandKey(
        ui::FlexGrid& g, int row, const std::shared_ptr<ClsDevInfo>& device, BlockCounter& counter, bool up);

    // The panel of the last row of a hand-key count that moved a key.
    int m_nPrevTrayRoad = 0;
    int m_nPrevTrayNum = 0;
    // The key cell of the row a count is writing, as it was (put back when the count ends there).
    QString m_keyCellBefore;
    // What the keystrokes of the current edit changed, as it was before the edit.
    struct Try {
        const void* record = nullptr;
        std::function<void()> putBack;
        std::shared_ptr<ClsDevInfo> device;
        std::shared_ptr<ClsKeyInfo> key;
        QString keyDescription;
    };
    std::vector<Try> m_tries;
};
