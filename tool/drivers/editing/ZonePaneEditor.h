// The zone grid ("ZONES"): the description commits into the zones of the selected rows, a click on a
// colour column picks the zone's colour, the block fill writes descriptions, and the grid menu copies
// and pastes zones (between controllers too).
#pragma once

#include "PaneEditor.h"

class ZonePaneEditor : public PaneEditor
{
public:
    ZonePaneEditor(const EditingContext& context, PaneKind pane);

    void Click(ui::FlexGrid& g) override;
    // The row's zone of the controller.
    bool TakesEdit(ui::FlexGrid& g, int row, int col) const override;
    void CommitComboRow(
        ui::FlexGrid& g, int r, int first, int last, const QString& old, const QString& typed) override;
    bool CommitFillRow(
        ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter&, bool up, bool clear) override;
    // GridEditor::kMenuCopyZones and kMenuPasteZones.
    void MenuCommand(ui::FlexGrid& g, int index) override;
    int DescriptionColumn() const override { return m_ctx.Columns().zones.description; }

protected:
    // The row's zone: its description and modified flag.
    void noteRow(ui::FlexGrid& g, int r) override;

private:
    void copyZones(ui::FlexGrid& g);
    void pasteZones();
};
