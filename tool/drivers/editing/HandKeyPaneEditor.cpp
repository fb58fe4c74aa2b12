#include "HandKeyPaneEditor.h"

#include "FlexGrid.h"
#include "ModPublic.h"

bool HandKeyPaneEditor::CommitTextRow(ui::FlexGrid&, int, int, const QString&)
{
    return false; // the first row only; keys take a device through the device picker
}

void HandKeyPaneEditor::TextDblClick(ui::FlexGrid& g, const EditorHost& h)
{
    OpenDevicePicker(g, h, true);
}
