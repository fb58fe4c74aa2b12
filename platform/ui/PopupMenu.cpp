/*
 * Keeps QActions in a map ordered by the caller's index, which also fixes their order in the
 * QMenu. A pick runs from the action's triggered signal to onClick with that index, whether it
 * came from the real menu or from clickItem. Popup asks a chooser shared by all menus first and
 * opens the QMenu only when none is set.
 */
#include "PopupMenu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace ui
{

namespace
{
    const QString kSeparatorCaption = QStringLiteral("-");

    PopupMenu::Chooser& chooser()
    {
        static PopupMenu::Chooser c;
        return c;
    }
} // namespace

PopupMenu::PopupMenu(const QString& name, QWidget* parent)
    : QObject(parent)
    , m_name(name)
    , m_menu(new QMenu(parent))
{
    setObjectName(name);
}

PopupMenu::~PopupMenu()
{
    delete m_menu;
}

void PopupMenu::SetPopupChooser(Chooser c)
{
    chooser() = std::move(c);
}

PopupMenu::Chooser PopupMenu::PopupChooser()
{
    return chooser();
}

std::vector<int> PopupMenu::Indices() const
{
    std::vector<int> indices;
    for (const auto& [index, action] : m_items)
        indices.push_back(index);
    return indices;
}

bool PopupMenu::AddItem(int index, const QString& caption)
{
    if (Has(index))
        return false;
    // Keep the menu in index order.
    QAction* before = nullptr;
    // Finds the first item with a greater index. With items 1 and 5, a new 3 goes before 5; a new
    // 7 finds none, and the null `before` makes insertAction append it.
    const auto next = m_items.upper_bound(index);
    if (next != m_items.end())
        before = next->second;
    // Any item may become a separator, or stop being one, when its caption is set at run time.
    auto* action = new QAction(m_menu);
    applyCaption(action, caption);
    connect(action, &QAction::triggered, this, [this, index] {
        if (onClick)
            onClick(index);
    });
    m_menu->insertAction(before, action);
    m_items[index] = action;
    return true;
}

bool PopupMenu::RemoveItem(int index)
{
    QAction* a = item(index);
    if (!a)
        return false;
    // The entry leaves the map before the action dies, so no lookup can return a deleted pointer.
    // Deleting the action also takes it out of the menu.
    m_items.erase(index);
    delete a;
    return true;
}

QAction* PopupMenu::item(int index) const
{
    const auto it = m_items.find(index);
    return it == m_items.end() ? nullptr : it->second;
}

QString PopupMenu::Caption(int index) const
{
    const QAction* a = item(index);
    if (!a)
        return QString();
    return a->isSeparator() ? kSeparatorCaption : a->text();
}

bool PopupMenu::SetCaption(int index, const QString& caption)
{
    if (!item(index))
        return false;
    applyCaption(item(index), caption);
    return true;
}

void PopupMenu::applyCaption(QAction* action, const QString& caption)
{
    // A separator carries no text; Caption turns the separator flag back into "-", so the caption
    // reads back as it was set.
    const bool separator = caption == kSeparatorCaption;
    action->setSeparator(separator);
    action->setText(separator ? QString() : caption);
}

bool PopupMenu::ItemEnabled(int index) const
{
    return item(index) && item(index)->isEnabled();
}

bool PopupMenu::SetItemEnabled(int index, bool enabled)
{
    if (!item(index))
        return false;
    item(index)->setEnabled(enabled);
    return true;
}

bool PopupMenu::ItemVisible(int index) const
{
    return item(index) && item(index)->isVisible();
}

bool PopupMenu::SetItemVisible(int index, bool visible)
{
    if (!item(index))
        return false;
    item(index)->setVisible(visible);
    return true;
}

bool PopupMenu::Checked(int index) const
{
    return item(index) && item(index)->isChecked();
}

bool PopupMenu::SetChecked(int index, bool checked)
{
    QAction* a = item(index);
    if (!a)
        return false;
    // Only a checkable action can hold a check. From then on, even after setting false, a pick
    // flips the check before onClick runs.
    a->setCheckable(true);
    a->setChecked(checked);
    return true;
}

bool PopupMenu::clickItem(int index)
{
    QAction* a = item(index);
    if (!a || a->isSeparator() || !a->isEnabled() || !a->isVisible())
        return false;
    a->trigger();
    return true;
}

bool PopupMenu::Popup(std::optional<QPoint> globalPos)
{
    if (chooser()) {
        // The answer goes through clickItem, so choosing an item the user could not pick raises no
        // Click and Popup returns false. globalPos is not used here.
        const std::optional<int> picked = chooser()(*this);
        return picked && clickItem(*picked);
    }
    // The chosen action triggers Click before exec returns.
    return m_menu->exec(globalPos.value_or(QCursor::pos())) != nullptr;
}

} // namespace ui
