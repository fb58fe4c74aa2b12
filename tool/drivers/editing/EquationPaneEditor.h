// The equation list ("EQUATIONS"): a typed term is normalised and the row's equation rewritten; a
// click lays the current equation out in the two equation editor grids; a double-click on an
// equation's number opens the equation dialog and writes the row again: from what the user typed
// where the family's dialog stores it, else from the equation's own text (the box is read-only).
#pragma once

#include "PaneEditor.h"

class EquationPaneEditor : public PaneEditor
{
public:
    using PaneEditor::PaneEditor;

    void Click(ui::FlexGrid& g) override;
    // A term cell of an equation of the list shown that the row's text reaches: every cell before it
    // holds text (the equation's text ends at its first empty cell, so a term typed further on would
    // not be part of it).
    bool TakesEdit(ui::FlexGrid& g, int row, int col) const override;
    void DblClick(ui::FlexGrid& g, const EditorHost& h) override;
    bool RefusesText(const QString& text) override;
    bool CommitTextRow(ui::FlexGrid& g, int r, int c, const QString& before) override;

protected:
    // The row's equation: its text, kind and modified flag.
    void noteRow(ui::FlexGrid& g, int r) override;

private:
    void equationDialog(ui::FlexGrid& g, const EditorHost& h);
    // The refusal of a typed text that holds more devices than the equation editor takes (so that what is
    // stored can be modified there afterwards); none when it holds no more.
    std::optional<FrmEquInput::Refusal> deviceLimitOf(const QString& text) const;
    // Writes the equation's row anew (at the edited row) from its text.
    void ReplaceEquationRow(ui::FlexGrid& g, int number, const QString& content, int digits);
};
