// The menu script of the test driver: answers each popup menu from a queue ("pick item k" or
// "dismiss") and records every popup with the menu's name and each item's index, caption, visible
// and enabled state as they were when it popped up. A popup with no answer queued is recorded as
// unexpected and dismissed. While a MenuScript lives it is the popup chooser; the one before it comes
// back when it is destroyed.
#pragma once

#include "PopupMenu.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace ui
{

class MenuScript
{
public:
    struct Item {
        int index;
        QString caption;
        bool visible;
        bool enabled;
    };
    struct Popup {
        QString menu;
        std::vector<Item> items;
        std::optional<int> answer; // the item picked, or none (dismissed)
        bool picked; // the pick reached an item that could be clicked
        bool expected;
    };

    MenuScript();
    ~MenuScript();
    MenuScript(const MenuScript&) = delete;
    MenuScript& operator=(const MenuScript&) = delete;

    // Expects a popup of `menu` (empty: any menu) and picks item `index` in it.
    void Pick(int index, const QString& menu = QString());
    // Expects a popup of `menu` (empty: any menu) and dismisses it.
    void Dismiss(const QString& menu = QString());

    const std::vector<Popup>& Popups() const { return m_popups; }
    // Problems seen: unexpected popups, a popup of another menu than expected, a pick of an item that
    // cannot be chosen. Answers left unused are listed by Unused().
    const QStringList& Errors() const { return m_errors; }
    int Unused() const { return static_cast<int>(m_answers.size()); }
    // The captions of the items visible at a popup (in index order), for compact assertions.
    static QStringList VisibleCaptions(const Popup& popup);

private:
    struct Answer {
        QString menu;
        std::optional<int> index;
    };
    std::optional<int> choose(PopupMenu& menu);

    std::deque<Answer> m_answers;
    std::vector<Popup> m_popups;
    QStringList m_errors;
    PopupMenu::Chooser m_previous;
};

} // namespace ui
