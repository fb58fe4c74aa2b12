// The TS4600's editing of one hand-key panel ("HANDKEYS"): the key's device code typed into the text
// box (the current row's key alone takes it, in device-code form), the device picker on a double-click,
// the description combo and block fill, and the loop, panel and key numbers in the number box with its
// spinner. A number that would put the key where another key of the controller already is (same loop
// and panel, and same key number or ID) is refused with a message, the cell showing the key's own value
// again: the two keys would overwrite each other when stored or sent. A loop the unit lacks, a panel
// number outside 1 to 4 and a key number outside 1 to 64 are refused with a message as well, every
// selected key keeping its place: such a key would not be found at the next start, or is one no panel
// has; a number the key already holds (a place stored before) stands. Each change of the box (a digit
// typed, an arrow step) moves the keys when its number is a place they can take; a refusal waits for
// the end of the edit (Enter, or the box hidden by a press elsewhere or a command), so that the first
// digits of a number on its way say nothing, and a key refused then goes back to where it stood when
// the edit began. An emptied box moves nothing.
#pragma once

#include "PaneEditor.h"
#include "TypedKeyCodes.h"

#include <functional>
#include <memory>
#include <vector>

class ClsKeyInfo;

class TS4600HandKeyPaneEditor : public PaneEditor
{
public:
    explicit TS4600HandKeyPaneEditor(const EditingContext& context);

    // The row's key of the controller.
    bool TakesEdit(ui::FlexGrid& g, int row, int col) const override;
    void CommitComboRow(ui::FlexGrid& g, int r, int first, int last, const QString& old,
        const QString& typed) override;
    bool CommitTextRow(ui::FlexGrid& g, int r, int c, const QString& before) override;
    void EndTextEdit() override;
    // The codes typed are forgotten and the keys moved stand where they stood: the keys keep their
    // devices and places, and the cells show them again.
    void AbandonEdit(ui::FlexGrid& g) override;
    void TextDblClick(ui::FlexGrid& g, const EditorHost& h) override;
    bool CommitFillRow(ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter& counter, bool up,
        bool clear) override;
    bool CommitNumberBox(ui::FlexGrid& g, ui::MaskEdBox& box) override;
    int DescriptionColumn() const override { return cols().description; }
    void EndNumberEdit() override;

protected:
    // The row's key: its place, description and modified flag, and the end of the device bound to it.
    void noteRow(ui::FlexGrid& g, int r) override;

private:
    const HandKeyGridColumns& cols() const { return m_ctx.Columns().handKeys; }
    static std::shared_ptr<ClsKeyInfo> KeyOfRow(const ui::FlexGrid& g, int row);
    // Whether another key of the controller's panels already sits at that loop and panel under the
    // key's ID or with that key number.
    static bool takenByAnother(const ClsKeyInfo& key, int loop, int panel, int number);
    // Why `value` typed into the loop, panel or key column cannot be a key's place (empty when it can).
    QString placeRefusal(int col, int value) const;

    // A row's key as it stood before the number box's edit first moved it.
    struct Place {
        int row = 0;
        std::weak_ptr<ClsKeyInfo> key;
        int loop = 0;
        int panel = 0;
        int number = 0;
        int flag = 0;
        std::function<void()> deviceEnd; // the end of the device bound to the key then, put back with it
    };
    // The key of `row` as it stands, unless the edit has moved it already.
    void remember(int row, const std::shared_ptr<ClsKeyInfo>& key);
    // The key's number in `col` as it stood when the edit began.
    int heldBefore(int row, const ClsKeyInfo& key, int col) const;
    // The key of `row` back where it stood before the edit moved it, and the row's cell of `col` with it.
    void putBack(ui::FlexGrid& g, int row, int col) const;

    std::vector<Place> m_before; // the keys the edit under way has moved
    TypedKeyCodes m_typed; // the codes typed into rows' keys, bound when the edit ends
    QString m_refusal; // what the box's number is refused with when the edit ends (empty: nothing)
};
