// The panes whose block fill writes the description of a controller-level item found by the number in
// column 0 (repeaters, network nodes): `find` answers the item's description setter and flags the item
// changed, or answers empty when the controller has no such item.
#pragma once

#include "PaneEditor.h"

class DescriptionPaneEditor : public PaneEditor
{
public:
    using Find = std::function<std::function<void(const QString& description)>(const QString& key)>;

    DescriptionPaneEditor(const EditingContext& context, PaneKind pane, Find find);

    bool CommitFillRow(
        ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter&, bool up, bool clear) override;

    // The repeaters and the network nodes of the current controller.
    static Find Repeaters();
    static Find NetNodes();

private:
    Find m_find;
};
