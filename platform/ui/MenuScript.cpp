/*
 * Stands in for the user when popup menus open, by registering choose as PopupMenu's chooser. Pick
 * and Dismiss queue answers beforehand; each popup takes the front one, and choose records the
 * menu's state and any mismatch. Mismatches are collected as messages and do not stop the run.
 */
#include "MenuScript.h"

namespace ui
{

// The earlier chooser is read before this one replaces it. Nested scripts must be destroyed in
// reverse order for the right one to return.
MenuScript::MenuScript()
    : m_previous(PopupMenu::PopupChooser())
{
    PopupMenu::SetPopupChooser([this](PopupMenu& menu) { return choose(menu); });
}

MenuScript::~MenuScript()
{
    PopupMenu::SetPopupChooser(m_previous);
}

void MenuScript::Pick(int index, const QString& menu)
{
    m_answers.push_back({ menu, index });
}

void MenuScript::Dismiss(const QString& menu)
{
    m_answers.push_back({ menu, std::nullopt });
}

std::optional<int> MenuScript::choose(PopupMenu& menu)
{
    Popup popup { menu.Name(), {}, std::nullopt, false, true };
    for (int index : menu.Indices())
        popup.items.push_back(
            { index, menu.Caption(index), menu.ItemVisible(index), menu.ItemEnabled(index) });
    if (m_answers.empty()) {
        popup.expected = false;
        m_errors << QStringLiteral("unexpected popup menu %1").arg(menu.Name());
        m_popups.push_back(std::move(popup));
        return std::nullopt;
    }
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    // A wrong menu name is only reported; the answer is still used up and applied.
    if (!answer.menu.isEmpty() && answer.menu != menu.Name())
        m_errors << QStringLiteral("popup menu %1 shown where %2 was expected").arg(menu.Name(), answer.menu);
    popup.answer = answer.index;
    if (answer.index) {
        const int i = *answer.index;
        // An item captioned "-" counts as not choosable, like a missing, hidden or disabled one.
        popup.picked = menu.Has(i) && menu.ItemVisible(i) && menu.ItemEnabled(i)
            && menu.Caption(i) != QStringLiteral("-");
        if (!popup.picked)
            m_errors << QStringLiteral("item %1 of popup menu %2 cannot be chosen").arg(i).arg(menu.Name());
    }
    // Recorded before the item's Click runs, so that popups opened by that handler follow this one.
    m_popups.push_back(popup);
    return answer.index;
}

QStringList MenuScript::VisibleCaptions(const Popup& popup)
{
    QStringList captions;
    for (const Item& item : popup.items)
        if (item.visible)
            captions << item.caption;
    return captions;
}

} // namespace ui
