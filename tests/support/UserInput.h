// The user's mouse on the controls, for the widget tests and the scenario runner: QTest presses on a
// control's viewport at the middle of the node's or cell's visual rectangle, after scrolling it into
// view as a user would. Nothing calls a handler directly, so whatever the control reports (places in
// twips, hit tests, selection) is what a real press makes of it.
#pragma once

#include "FlexGrid.h"
#include "ListView.h"
#include "MaskEdBox.h"
#include "Toolbar.h"
#include "TreeView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QString>
#include <QTest>
#include <algorithm>
#include <optional>
#include <vector>

namespace userinput
{

// Opens the collapsed branches above the node as a user does: a click on each one's expand arrow,
// from the top down.
inline void OpenBranchesAbove(ui::TreeView& tree, ui::TreeNode* node)
{
    std::vector<ui::TreeNode*> above;
    for (ui::TreeNode* p = node->Parent(); p; p = p->Parent())
        above.insert(above.begin(), p);
    for (ui::TreeNode* branch : above) {
        if (branch->Expanded())
            continue;
        tree.scrollToItem(branch);
        const QRect r = tree.visualItemRect(branch);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(std::max(1, r.left() - tree.indentation() / 2), r.center().y()));
    }
}

// Empty when the node can be clicked (its branches opened first); otherwise why not.
inline QString TreeNodeBlocked(ui::TreeView& tree, ui::TreeNode* node)
{
    if (!node || !tree.Holds(node))
        return QStringLiteral("no such node");
    if (!tree.isVisible() || !tree.isEnabled())
        return QStringLiteral("the tree is not on show or is disabled");
    OpenBranchesAbove(tree, node);
    for (ui::TreeNode* p = node->Parent(); p; p = p->Parent())
        if (!p->Expanded())
            return QStringLiteral("the node is inside a branch that does not open");
    return {};
}

// Scrolls the node into view (the scroll bar, not the handlers) and answers the middle of its row.
inline QPoint TreeNodePoint(ui::TreeView& tree, ui::TreeNode* node)
{
    tree.scrollToItem(node);
    return tree.nodeCenter(node);
}

inline QString PressTreeNode(ui::TreeView& tree, ui::TreeNode* node, Qt::MouseButton button = Qt::LeftButton)
{
    const QString blocked = TreeNodeBlocked(tree, node);
    if (!blocked.isEmpty())
        return blocked;
    QTest::mouseClick(tree.viewport(), button, Qt::NoModifier, TreeNodePoint(tree, node));
    return {};
}

inline QString DoubleClickTreeNode(ui::TreeView& tree, ui::TreeNode* node)
{
    const QString blocked = TreeNodeBlocked(tree, node);
    if (!blocked.isEmpty())
        return blocked;
    const QPoint at = TreeNodePoint(tree, node);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return {};
}

// A press below the last node (no node under it); false when the nodes fill the view.
inline bool PressTreeEmptySpace(ui::TreeView& tree, Qt::MouseButton button = Qt::LeftButton)
{
    int bottom = 0;
    for (ui::TreeNode* node : tree.NodesInOrder()) {
        const QRect r = tree.visualItemRect(node);
        if (!r.isEmpty())
            bottom = std::max(bottom, r.bottom());
    }
    const QPoint at(tree.viewport()->width() / 2, bottom + 4);
    if (at.y() >= tree.viewport()->height())
        return false;
    QTest::mouseClick(tree.viewport(), button, Qt::NoModifier, at);
    return true;
}

// Scrolls the grid (its scroll bars) until the cell shows; empty answer = the point to press.
inline std::optional<QPoint> GridCellPoint(ui::FlexGrid& grid, int row, int col)
{
    if (!grid.isVisible() || !grid.isEnabled() || row < 0 || col < 0 || row >= grid.Rows()
        || col >= grid.Cols())
        return std::nullopt;
    // The scroll bars' arrows, a step at a time, until the cell shows.
    QScrollBar* vertical = grid.verticalScrollBar();
    for (int steps = 0; row >= 1 && !grid.RowIsVisible(row) && steps < grid.Rows(); ++steps) {
        const int before = vertical->value();
        vertical->triggerAction(row < grid.TopRow() ? QAbstractSlider::SliderSingleStepSub
                                                    : QAbstractSlider::SliderSingleStepAdd);
        if (vertical->value() == before)
            break;
    }
    const int fixedRight = grid.cellRectInViewport(row, 0).right();
    auto shown = [&] {
        const QRect r = grid.cellRectInViewport(row, col);
        return col == 0 || (r.left() > fixedRight && r.right() < grid.viewport()->width());
    };
    QScrollBar* horizontal = grid.horizontalScrollBar();
    for (int steps = 0; !shown() && steps < grid.Cols(); ++steps) {
        const int before = horizontal->value();
        const bool left = grid.cellRectInViewport(row, col).left() <= fixedRight;
        horizontal->triggerAction(
            left ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
        if (horizontal->value() == before)
            break;
    }
    const QRect rect = grid.cellRectInViewport(row, col);
    if (rect.isEmpty() || !grid.viewport()->rect().contains(rect.center()))
        return std::nullopt;
    return rect.center();
}

// A press and release (left: MouseDown, MouseUp, Click; right: MouseDown only).
inline bool ClickCell(ui::FlexGrid& grid, int row, int col, Qt::MouseButton button = Qt::LeftButton,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const std::optional<QPoint> at = GridCellPoint(grid, row, col);
    if (!at)
        return false;
    QTest::mouseClick(grid.viewport(), button, modifiers, *at);
    return true;
}

// A left click and then the second press that makes the double-click, and its release. The second
// press goes to whatever the first click left at the point: a text box it placed over the cell takes
// it, as it takes a user's.
inline bool DoubleClickCell(ui::FlexGrid& grid, int row, int col)
{
    const std::optional<QPoint> at = GridCellPoint(grid, row, col);
    if (!at)
        return false;
    QWidget* viewport = grid.viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, *at);
    QWidget* target = viewport;
    QPoint where = *at;
    if (QWidget* window = viewport->window()) {
        const QPoint inWindow = viewport->mapTo(window, *at);
        if (QWidget* top = window->childAt(inWindow); top && top != viewport) {
            target = top;
            where = top->mapFrom(window, inWindow);
        }
    }
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, where);
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, where);
    return true;
}

// Selects rows `from` to `to` as a user does: presses on `from` and drags to `to` with the button
// held (past the edge of the view, which scrolls a row a move, while `to` is out of view), in column
// `col` (-1: the grid's current column).
inline bool SelectRows(ui::FlexGrid& grid, int from, int to, int col = -1)
{
    if (col < 0)
        col = std::max(1, grid.Col());
    const std::optional<QPoint> start = GridCellPoint(grid, from, col);
    if (!start || to < 1 || to >= grid.Rows())
        return false;
    QWidget* viewport = grid.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, *start);
    QPoint at = *start;
    for (int moves = 0; moves <= grid.Rows() && !grid.RowIsVisible(to); ++moves) {
        at = QPoint(start->x(), to > grid.TopRow() ? viewport->height() + 2 : 2);
        QTest::mouseMove(viewport, at);
    }
    const QRect target = grid.cellRectInViewport(to, col);
    if (!target.isEmpty())
        at = target.center();
    QTest::mouseMove(viewport, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    return grid.RowIsVisible(to);
}

inline bool DoubleClickListItem(ui::ListView& list, int index)
{
    ui::ListItem* item = list.Item(index);
    if (!item || !list.isVisible() || !list.isEnabled())
        return false;
    list.scrollToItem(item);
    const QPoint at = list.visualItemRect(item).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

// Presses the toolbar button `key` with the mouse, as a user does; false when the button is missing,
// hidden, disabled or not on screen.
inline bool PressToolbarButton(ui::Toolbar& bar, const QString& key)
{
    const int index = bar.ButtonIndex(key);
    const QList<QAction*> actions = bar.actions();
    if (index < 1 || index > actions.size())
        return false;
    QWidget* button = bar.widgetForAction(actions[index - 1]);
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    return true;
}

inline bool ClickListItem(ui::ListView& list, int index, Qt::MouseButton button = Qt::LeftButton)
{
    ui::ListItem* item = list.Item(index);
    if (!item || !list.isVisible() || !list.isEnabled())
        return false;
    list.scrollToItem(item);
    QTest::mouseClick(list.viewport(), button, Qt::NoModifier, list.visualItemRect(item).center());
    return true;
}

// Types the text into the control with the focus on it: one key press and release per character
// (Chinese included), as an input method delivers it. An editable combo gets it in its edit part.
inline void TypeText(QWidget* control, const QString& text)
{
    QWidget* target = control;
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
        target = combo->lineEdit();
    target->setFocus(Qt::OtherFocusReason);
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }
}

// Whether the box shows none of the user's characters: empty, or in a masked box nothing but the
// prompts and the literals.
inline bool ShowsNothingTyped(const QLineEdit& edit)
{
    const auto* masked = qobject_cast<const ui::MaskEdBox*>(&edit);
    if (!masked || masked->Mask().isEmpty())
        return edit.text().isEmpty();
    const QString mask = masked->Mask();
    const QString text = masked->Text();
    for (qsizetype i = 0; i < mask.size() && i < text.size(); ++i)
        if (ui::MaskEdBox::IsPlaceholder(mask.at(i)) && text.at(i) != masked->PromptChar())
            return false;
    return true;
}

// Replaces a text box's (or an editable combo's) text as a user does: selects the whole text with the
// keys (Ctrl+A in a multi-line box; Home and Shift+End in a one-line box, which a masked box takes as
// well) and types the new text over it (an empty text: Delete). Answers why not when the old text cannot be selected, so
// that what is typed never lands beside an old text; a list that takes no typing is refused.
inline QString ReplaceText(QWidget* control, const QString& text)
{
    if (!control || !control->isVisible() || !control->isEnabled())
        return QStringLiteral("not on show or disabled");
    if (auto* multi = qobject_cast<QPlainTextEdit*>(control)) {
        if (multi->isReadOnly())
            return QStringLiteral("read-only");
        multi->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(multi, Qt::Key_A, Qt::ControlModifier);
        if (multi->textCursor().selectedText().size() != multi->toPlainText().size())
            return QStringLiteral("its text \"%1\" could not be selected").arg(multi->toPlainText());
        if (text.isEmpty())
            QTest::keyClick(multi, Qt::Key_Delete);
        TypeText(multi, text);
        return {};
    }
    QWidget* target = control;
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (!combo->isEditable())
            return QStringLiteral("a list that takes no typing (use choose)");
        target = combo->lineEdit();
    }
    auto* edit = qobject_cast<QLineEdit*>(target);
    if (!edit)
        return QStringLiteral("not a text box");
    if (edit->isReadOnly())
        return QStringLiteral("read-only");
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    if (!ShowsNothingTyped(*edit) && edit->selectedText() != edit->text())
        return QStringLiteral("its text \"%1\" could not be selected").arg(edit->text());
    // The first character typed replaces the selection; only an empty text is deleted.
    if (text.isEmpty() && edit->hasSelectedText())
        QTest::keyClick(edit, Qt::Key_Delete);
    TypeText(edit, text);
    return {};
}

// Picks the item reading `text` from a combo's list as a user does: opens the list, moves to the item
// with the arrow keys and takes it with Enter (one pick, one Click).
inline QString PickComboItem(QComboBox& combo, const QString& text)
{
    if (!combo.isVisible() || !combo.isEnabled())
        return QStringLiteral("not on show or disabled");
    const int index = combo.findText(text, Qt::MatchExactly);
    if (index < 0) {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return QStringLiteral("no item \"%1\" (items: %2)").arg(text, items.join(QLatin1Char('|')));
    }
    combo.setFocus(Qt::MouseFocusReason);
    combo.showPopup();
    QAbstractItemView* view = combo.view();
    if (!view->isVisible())
        return QStringLiteral("its list does not open (locked)");
    if (!view->currentIndex().isValid())
        QTest::keyClick(view, Qt::Key_Home);
    for (int moves = 0; moves <= combo.count() && view->currentIndex().row() != index; ++moves)
        QTest::keyClick(view, view->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
    // The pick is the item's activation (what the program then makes of the combo's text is its own).
    bool picked = false;
    const QMetaObject::Connection activation
        = QObject::connect(&combo, &QComboBox::activated, [&](int activated) { picked = activated == index; });
    QTest::keyClick(view, Qt::Key_Return);
    QObject::disconnect(activation);
    if (view->isVisible())
        combo.hidePopup();
    if (!picked && combo.currentIndex() != index)
        return QStringLiteral("the pick did not take");
    return {};
}

// A left click at the middle of a button (or check box, option button).
inline QString ClickButton(QWidget* button)
{
    if (!button || !button->isVisible() || !button->isEnabled())
        return QStringLiteral("not on show or disabled");
    // A check box or option button takes the click on its box, at the left.
    const bool boxed = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    const QPoint at
        = boxed ? QPoint(std::min(8, button->width() / 2), button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
    return {};
}

} // namespace userinput
