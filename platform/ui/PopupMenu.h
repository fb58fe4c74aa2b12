// A menu whose items are a control array addressed by index (menuLoopOperator(3)). Click(index) is
// raised when the user picks an enabled, visible item. Popup() shows the menu and returns after the
// chosen item's Click ran; tests replace the chooser (SetPopupChooser) to pick an item or none.
#pragma once

#include "Event.h"

#include <QObject>
#include <QPoint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace ui
{

class PopupMenu : public QObject
{
    Q_OBJECT
public:
    explicit PopupMenu(const QString& name, QWidget* parent = nullptr);
    ~PopupMenu() override;

    QString Name() const { return m_name; }
    bool AddItem(int index, const QString& caption); // caption "-" = separator; duplicate index fails
    bool RemoveItem(int index);
    bool Has(int index) const { return m_items.count(index) != 0; }
    QString Caption(int index) const;
    bool SetCaption(int index, const QString& caption);
    bool ItemEnabled(int index) const;
    bool SetItemEnabled(int index, bool enabled);
    bool ItemVisible(int index) const;
    bool SetItemVisible(int index, bool visible);
    bool Checked(int index) const;
    bool SetChecked(int index, bool checked);
    QMenu* menu() const { return m_menu; }
    // The item indices in ascending order (separators included).
    std::vector<int> Indices() const;

    // Shows the menu (at the cursor by default) and raises Click for the item chosen, before it
    // returns. Answers false when the menu was dismissed without a choice (nothing ran).
    bool Popup(std::optional<QPoint> globalPos = std::nullopt);

    Event<int /*index*/> onClick;

    // Test seam: the user picks item `index`; fails for a missing, disabled, hidden or separator item.
    bool clickItem(int index);

    // Replaces how Popup chooses (tests): answers the index picked, or nothing. nullptr = the real menu.
    using Chooser = std::function<std::optional<int>(PopupMenu& menu)>;
    static void SetPopupChooser(Chooser chooser);
    static Chooser PopupChooser();

private:
    QAction* item(int index) const;
    static void applyCaption(QAction* action, const QString& caption);

    QString m_name;
    QMenu* m_menu;
    std::map<int, QAction*> m_items;
};

} // namespace ui
