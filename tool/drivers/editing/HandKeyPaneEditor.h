// The hand keys the pane lists ("HANDKEYS"; the controller's handkeys): the device-code box shows what
// is typed in the edited row only (a key takes its device through the device picker, opened by a
// double-click on the box); the description combo and the block fill write the keys' descriptions.
#pragma once

#include "PaneEditor.h"

class ClsKeyInfo;

class HandKeyPaneEditor : public PaneEditor
{
public:
    HandKeyPaneEditor(const EditingContext& context, PaneKind pane);

    void CommitComboRow(
        ui::FlexGrid& g, int r, int first, int last, const QString& old, const QString& typed) override;
    bool CommitTextRow(ui::FlexGrid& g, int r, int c, const QString& before) override;
    void TextDblClick(ui::FlexGrid& g, const EditorHost& h) override;
    QString FillText(ui::FlexGrid& g, int r, int col, BlockCounter& counter, bool clear) override;
    bool CommitFillRow(
        ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter&, bool up, bool clear) override;

private:
    // The key of row `r` (keyed by its column-0 number), flagged changed; nullptr when there is none.
    static std::shared_ptr<ClsKeyInfo> changedKeyOfRow(const ui::FlexGrid& g, int r);
};
