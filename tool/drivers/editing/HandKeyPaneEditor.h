// The hand keys of one panel ("HANDKEYS"): the device-code box shows what is typed in the edited row
// only (a key takes its device through the device picker, opened by a double-click on the box).
#pragma once

#include "PaneEditor.h"

class HandKeyPaneEditor : public PaneEditor
{
public:
    using PaneEditor::PaneEditor;

    bool CommitTextRow(ui::FlexGrid& g, int r, int c, const QString& before) override;
    void TextDblClick(ui::FlexGrid& g, const EditorHost& h) override;
};
