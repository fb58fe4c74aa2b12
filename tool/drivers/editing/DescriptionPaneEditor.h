// The panes of a controller-level item found by the number in column 0 (repeaters, network nodes):
// the description combo and the block fill write the item's description, the device-code box its
// secondary code. `find` answers the item's setters (each flags the item changed), or an empty Item
// when the controller has no such item.
#pragma once

#include "PaneEditor.h"

class DescriptionPaneEditor : public PaneEditor
{
public:
    struct Item {
        std::function<void(const QString& description)> setDescription;
        std::function<void(const QString& code)> setCode;
        // The record, and how to put it back as it is now (its code, description and modified flag).
        const void* record = nullptr;
        std::function<void()> putBack;
        explicit operator bool() const { return static_cast<bool>(setDescription); }
    };
    using Find = std::function<Item(const QString& key)>;

    DescriptionPaneEditor(const EditingContext& context, PaneKind pane, Find find);

    // The row's item of the controller.
    bool TakesEdit(ui::FlexGrid& g, int row, int col) const override;
    void CommitComboRow(
        ui::FlexGrid& g, int r, int first, int last, const QString& old, const QString& typed) override;
    void CommitCode(ui::FlexGrid& g, int row, const QString& code) override;
    bool CommitFillRow(
        ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter&, bool up, bool clear) override;
    int DescriptionColumn() const override { return kDescriptionColumn; }
    // The grids' description column (0 the number, 1 the device code).
    static constexpr int kDescriptionColumn = 2;

    // The repeaters and the network nodes of the current controller.
    static Find Repeaters();
    static Find NetNodes();

protected:
    void noteRow(ui::FlexGrid& g, int r) override;

private:
    Item itemOfRow(const ui::FlexGrid& g, int r) const;
    // `text` without the blanks after it, written to the cell when that shows another text.
    static QString Kept(ui::FlexGrid& g, int r, int col, const QString& text);
    Find m_find;
};
