// The tab strip: tabs numbered from 1 with keys. Selecting a tab from code is silent; the user's
// choice of another tab raises Click.
#pragma once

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

    std::function<void()> onClick;

    // Test seam: the user clicks tab `index`.
    bool clickTab(int index);

private:
    bool m_quiet = false;
};

} // namespace ui
