// The hand keys the pane lists ("HANDKEYS"; the controller's handkeys): a code typed into the device-code
// box goes to the row's key in device-code form (to the first selected row's key, or to each selected
// row's own key where the family says so); where the family binds by code, the key is bound once the
// edit is complete, never to a text on its way; a double-click on the box opens the device picker; the
// description combo and the block fill write the keys' descriptions.
#pragma once

#include "PaneEditor.h"

#include <memory>

class ClsControlInfo;
class ClsKeyInfo;

class HandKeyPaneEditor : public PaneEditor
{
public:
    HandKeyPaneEditor(const EditingContext& context, PaneKind pane);

    // The row's key of the controller.
    bool TakesEdit(ui::FlexGrid& g, int row, int col) const override;
    void CommitComboRow(
        ui::FlexGrid& g, int r, int first, int last, const QString& old, const QString& typed) override;
    bool CommitTextRow(ui::FlexGrid& g, int r, int c, const QString& before) override;
    void EndTextEdit() override;
    void TextDblClick(ui::FlexGrid& g, const EditorHost& h) override;
    QString FillText(ui::FlexGrid& g, int r, int col, BlockCounter& counter, bool clear) override;
    // The description column takes what its limit holds; the other columns keep their cells.
    bool FillTakes(int col, const QString& text) const override;
    int DescriptionColumn() const override { return m_ctx.Columns().handKeys.description; }
    bool CommitFillRow(
        ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter&, bool up, bool clear) override;

    // The device-code form: left-padded with "0" to 6 characters (a longer text kept whole), every
    // character other than a digit, "&" or "#" written "*".
    static QString DeviceCodeForm(const QString& text);

    // `key` takes the code typed for it (in device-code form) and with it the address and type (in the
    // family's key form) of the device of the controller that holds the code, looked for in the first
    // loop only where the keys name devices of the first loop (flat keys). A code no device holds, the
    // free code among them, names no address and no type: the key does not keep the ones of the device
    // it named before.
    static void TakeTypedCode(const EditingContext& ctx, ClsKeyInfo& key, const QString& typed);
    // The type cell of a key of type `devtype`, as the pane shows it.
    static QString TypeCellText(const EditingContext& ctx, int devtype);

private:
    // The key of row `r` (keyed by its column-0 number); nullptr when there is none.
    static std::shared_ptr<ClsKeyInfo> keyOfRow(const ui::FlexGrid& g, int r);
    // The same key, flagged changed.
    static std::shared_ptr<ClsKeyInfo> changedKeyOfRow(const ui::FlexGrid& g, int r);
    // Binds `key` to the first loop's device of `controller` holding its code (handKeyCodeBindsDevice).
    static void bindDeviceOfCode(ClsControlInfo& controller, ClsKeyInfo& key);

    // The key that took a typed code, bound when the edit ends, and its controller.
    std::weak_ptr<ClsKeyInfo> m_typedKey;
    std::weak_ptr<ClsControlInfo> m_typedController;
    int m_typedRow = 0; // the grid row the code was typed into
};
