// The keys of one broadcast or telephone panel ("BROADCAST", "TELEPHONE"): a device code typed into
// the code column becomes the six-digit code of every selected key of the edited row's panel; a
// double-click on the box opens the device picker.
#pragma once

#include "PaneEditor.h"

class BroadCastPaneEditor : public PaneEditor
{
public:
    using PaneEditor::PaneEditor;

    bool CommitTextRow(ui::FlexGrid& g, int r, int c, const QString& before) override;
    void TextDblClick(ui::FlexGrid& g, const EditorHost& h) override;
};
