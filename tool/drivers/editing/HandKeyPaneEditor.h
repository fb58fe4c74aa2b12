// The hand keys the pane lists ("HANDKEYS"; the controller's handkeys): a code typed into the device-code
// box goes to the row's key in device-code form (to the first selected row's key, or to each selected
// row's own key where the family says so); the key is bound to the device of the code once the edit is
// complete, never to a text on its way; a double-click on the box opens the device picker; the
// description combo and the block fill write the keys' descriptions.
#pragma once

#include "PaneEditor.h"
#include "TypedKeyCodes.h"

#include <memory>
#include <optional>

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
    // The codes typed are forgotten: the keys keep their devices and the cells show them again.
    void AbandonEdit(ui::FlexGrid& g) override;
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

    // The type cell of a key of type `devtype`, as the pane shows it.
    static QString TypeCellText(const EditingContext& ctx, int devtype);
    // The same for a controller of `controllerType` edited by `family`'s rules.
    static QString TypeCellText(const EditingFamily& family, int controllerType, int devtype);
    // The same for a controller edited by its driver's rules; none for a controller without them.
    static std::optional<QString> TypeCellText(const ClsControlInfo& controller, int devtype);

protected:
    // The row's key: its description and modified flag.
    void noteRow(ui::FlexGrid& g, int r) override;

private:
    // The key of row `r` (keyed by its column-0 number); nullptr when there is none.
    static std::shared_ptr<ClsKeyInfo> keyOfRow(const ui::FlexGrid& g, int r);
    // The same key, flagged changed.
    static std::shared_ptr<ClsKeyInfo> changedKeyOfRow(const ui::FlexGrid& g, int r);
    // The codes typed into rows' keys, bound when the edit ends.
    TypedKeyCodes m_typed;
};
