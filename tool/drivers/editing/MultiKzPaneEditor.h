// The multi-line control points of one panel ("MULTIKZ"): type, device code, property and description
// commit into the points of the selected rows; the block fill writes descriptions.
#pragma once

#include "PaneEditor.h"

class ClsMultiKz;

class MultiKzPaneEditor : public PaneEditor
{
public:
    MultiKzPaneEditor(const EditingContext& context, PaneKind pane);

    // The row's point of its panel.
    bool TakesEdit(ui::FlexGrid& g, int row, int col) const override;
    void CommitComboRow(
        ui::FlexGrid& g, int r, int first, int last, const QString& old, const QString& typed) override;
    void CommitTypeRow(
        ui::FlexGrid& g, int r, int type, const ClsDevType& entry, const QString& property) override;
    std::function<void(int property)> PropertyOfRow(ui::FlexGrid& g, int r) override;
    void CommitCode(ui::FlexGrid& g, int row, const QString& code) override;
    int DescriptionColumn() const override { return m_ctx.Columns().points.description; }
    bool CommitFillRow(
        ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter&, bool up, bool clear) override;

protected:
    // The row's point: its code, registration, type, property, description and modified flag.
    void noteRow(ui::FlexGrid& g, int r) override;

private:
    const PointGridColumns& cols() const { return m_ctx.Columns().points; }
    // The point of row `r` (keyed by its column-0 number) of the panel the row's panel cell names.
    std::shared_ptr<ClsMultiKz> pointOfRow(ui::FlexGrid& g, int r) const;
    // The point `key` of the controller's one panel (family.controllerMultiKz), else nullptr.
    std::shared_ptr<ClsMultiKz> controllerPoint(const QString& key) const;
    // The point shown in row `r` (its position in the panel `panel`).
    std::shared_ptr<ClsMultiKz> pointAtRow(ui::FlexGrid& g, int r, int panel) const;
};
