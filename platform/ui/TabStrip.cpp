#include "TabStrip.h"

namespace ui
{

TabStrip::TabStrip(QWidget* parent)
    : QTabBar(parent)
{
    connect(this, &QTabBar::currentChanged, this, [this](int) {
        if (!m_quiet && onClick)
            onClick();
    });
}

bool TabStrip::Add(const QString& key, const QString& caption, int index)
{
    if (index != -1 && (index < 1 || index > count() + 1))
        return false;
    for (int i = 1; i <= count(); ++i)
        if (!key.isEmpty() && TabKey(i) == key)
            return false;
    m_quiet = true;
    const int at = insertTab(index == -1 ? count() : index - 1, caption);
    setTabData(at, key);
    m_quiet = false;
    return true;
}

bool TabStrip::Remove(int index)
{
    if (index < 1 || index > count())
        return false;
    m_quiet = true;
    removeTab(index - 1);
    m_quiet = false;
    return true;
}

void TabStrip::Clear()
{
    m_quiet = true;
    while (count())
        removeTab(0);
    m_quiet = false;
}

QString TabStrip::TabKey(int index) const
{
    return (index >= 1 && index <= count()) ? tabData(index - 1).toString() : QString();
}

bool TabStrip::SetSelectedIndex(int index)
{
    if (index < 1 || index > count())
        return false;
    m_quiet = true;
    setCurrentIndex(index - 1);
    m_quiet = false;
    return true;
}

bool TabStrip::clickTab(int index)
{
    if (index < 1 || index > count() || !isEnabled() || !isTabEnabled(index - 1))
        return false;
    setCurrentIndex(index - 1); // Click when it changes
    return true;
}

} // namespace ui
