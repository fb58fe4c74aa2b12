// The TS4600's editing of one hand-key panel ("HANDKEYS"): the key's device code typed into the text
// box (each selected row's own key takes it, in device-code form), the device picker on a double-click,
// the description combo and block fill, and the loop, panel and key numbers in the number box with its
// spinner, taken as typed within 0 to 255. A number that would put the key where another key of the
// controller already is (same loop and panel, and same key number or ID) is refused with a message,
// the cell showing the key's own value again: the two keys would overwrite each other when stored or
// sent. A loop the unit lacks and a panel number outside those the unit's panels take are refused with
// a message as well, every selected key keeping its place: such a key would not be found at the next
// start.
#pragma once

#include "PaneEditor.h"

#include <memory>

class ClsKeyInfo;

class TS4600HandKeyPaneEditor : public PaneEditor
{
public:
    explicit TS4600HandKeyPaneEditor(const EditingContext& context);

    void CommitComboRow(ui::FlexGrid& g, int r, int first, int last, const QString& old,
        const QString& typed) override;
    bool CommitTextRow(ui::FlexGrid& g, int r, int c, const QString& before) override;
    void TextDblClick(ui::FlexGrid& g, const EditorHost& h) override;
    bool CommitFillRow(ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter& counter, bool up,
        bool clear) override;
    bool CommitNumberBox(ui::FlexGrid& g, ui::MaskEdBox& box) override;

private:
    const HandKeyGridColumns& cols() const { return m_ctx.Columns().handKeys; }
    static std::shared_ptr<ClsKeyInfo> KeyOfRow(const ui::FlexGrid& g, int row);
    // Whether another key of the controller's panels already sits at that loop and panel under the
    // key's ID or with that key number.
    static bool takenByAnother(const ClsKeyInfo& key, int loop, int panel, int number);
    // Why `value` typed into the loop or panel column cannot be a key's place (empty when it can).
    QString placeRefusal(int col, int value) const;
};
