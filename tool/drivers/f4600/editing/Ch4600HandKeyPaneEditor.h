// The 4600's editing of one hand-key panel ("HANDKEYS"): a device code typed into the code column goes
// to the key of the first selected row (left-padded with "0" to six characters, every character other
// than a digit, "&" or "#" written "*"), so what the grid shows is what the key stores; the device
// picker on a double-click is the shared pane's.
#pragma once

#include "HandKeyPaneEditor.h"

class Ch4600HandKeyPaneEditor : public HandKeyPaneEditor
{
public:
    explicit Ch4600HandKeyPaneEditor(const EditingContext& context);

    bool CommitTextRow(ui::FlexGrid& g, int r, int c, const QString& before) override;
};
