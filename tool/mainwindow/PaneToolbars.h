// The buttons of the main toolbar and of the thirteen pane toolbars (keys, captions, tool tips and
// descriptions, in order; the drivers address buttons by key and by position), and what the main window
// sends to the current controller's driver for each pane toolbar.
#pragma once

#include <QString>
#include <vector>

namespace PaneToolbars
{
struct Button {
    QString key; // "" for a separator without a key
    QString caption;
    QString toolTip;
    QString description;
    bool separator = false;
};

struct PaneToolbar {
    QString control; // the toolbar's control name
    QString sentName; // the ToolbarName the driver receives
    bool viaAdd = false; // TLBButtonClickAdd instead of TLBButtonClick
    bool needsController = false; // forwarded only while a controller is current
    std::vector<Button> buttons;
};

const std::vector<Button>& MainToolbar();
// The thirteen pane toolbars.
const std::vector<PaneToolbar>& Panes();
// The description of a toolbar control; nullptr for an unknown name.
const PaneToolbar* Find(const QString& control);
} // namespace PaneToolbars
