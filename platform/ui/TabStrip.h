// The tab strip: tabs numbered from 1 with keys. Selecting a tab from code is silent. The user's choice
// of another tab (mouse or arrow keys) is first offered to BeforeClick(cancel): a cancel keeps the tab
// and raises nothing; otherwise the tab changes and Click is raised.
#pragma once

#include "Event.h"

#include <QTabBar>
#include <functional>

namespace ui
{

class TabStrip : public QTabBar
{
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    bool Add(const QString& key, const QString& caption, int index = -1); // index 1-based, -1 = last
    bool Remove(int index);
    void Clear();
    int TabCount() const { return count(); }
    QString TabKey(int index) const;
    QString TabCaption(int index) const { return tabText(index - 1); }
    int SelectedIndex() const { return currentIndex() + 1; } // 0 = none
    bool SetSelectedIndex(int index); // silent
    QString SelectedKey() const { return TabKey(SelectedIndex()); }

    Event<> onClick;
    Event<bool& /*cancel*/> onBeforeClick;

    // Test seam: the user clicks tab `index`; false when it cannot be clicked or BeforeClick cancelled.
    bool clickTab(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool offer(int qtIndex); // false when BeforeClick cancels a change to this tab

    bool m_quiet = false;
};

} // namespace ui
