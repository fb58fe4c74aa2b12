// The keys of one broadcast or telephone panel ("BROADCAST", "TELEPHONE"): a device code typed into
// the code column becomes the six-digit code of every selected key of the edited row's panel; a
// double-click on the box opens the device picker.
#pragma once

#include "PaneEditor.h"

#include <memory>

class ClsBroadCast;

class BroadCastPaneEditor : public PaneEditor
{
public:
    using PaneEditor::PaneEditor;

    // The row's key of the edited row's panel.
    bool TakesEdit(ui::FlexGrid& g, int row, int col) const override;
    bool CommitTextRow(ui::FlexGrid& g, int r, int c, const QString& before) override;
    void TextDblClick(ui::FlexGrid& g, const EditorHost& h) override;

private:
    // The key of row `r` (by its column-0 number) in the panel the edited row names.
    std::shared_ptr<ClsBroadCast> keyOfRow(const ui::FlexGrid& g, int r) const;
};
