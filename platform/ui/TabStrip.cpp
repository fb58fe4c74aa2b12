/*
 * Puts 1-based indices, string keys and a change that handlers can veto on top of QTabBar. User
 * input and clickTab pass through offer, which raises onBeforeClick; unless cancelled, the change
 * goes on to QTabBar, whose currentChanged signal raises onClick. Add, Remove, Clear and
 * SetSelectedIndex set m_quiet meanwhile, so they raise no Click.
 */
#include "TabStrip.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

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
    // With 3 tabs, 1 to 4 are accepted, 4 meaning the end, as -1 does.
    if (index != -1 && (index < 1 || index > count() + 1))
        return false;
    // Only non-empty keys must be unique.
    for (int i = 1; i <= count(); ++i)
        if (!key.isEmpty() && TabKey(i) == key)
            return false;
    // Inserting the first tab makes it current, which emits currentChanged and would otherwise
    // raise Click.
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

bool TabStrip::offer(int qtIndex)
{
    // Staying on the current tab is no change, so nobody is asked.
    if (qtIndex < 0 || qtIndex == currentIndex())
        return true;
    bool cancel = false;
    if (onBeforeClick)
        onBeforeClick(cancel);
    return !cancel;
}

void TabStrip::mousePressEvent(QMouseEvent* event)
{
    const int target = tabAt(event->position().toPoint());
    // The question comes before the base class sees the press, since that is where the tab may
    // change.
    if (event->button() == Qt::LeftButton && target >= 0 && isTabEnabled(target) && !offer(target)) {
        event->accept(); // vetoed: the tab stays
        return;
    }
    QTabBar::mousePressEvent(event);
}

void TabStrip::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up)
        step = -1;
    else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down)
        step = 1;
    if (step != 0) {
        int target = currentIndex() + step;
        // Disabled tabs are skipped so that the question concerns the tab to be reached: from Qt
        // index 0 with 1 disabled, Right gives target 2.
        while (target >= 0 && target < count() && !isTabEnabled(target))
            target += step;
        if (target >= 0 && target < count() && !offer(target)) {
            event->accept();
            return;
        }
    }
    QTabBar::keyPressEvent(event);
}

void TabStrip::wheelEvent(QWheelEvent* event)
{
    event->ignore(); // the wheel does not change tabs (it would bypass BeforeClick)
}

bool TabStrip::clickTab(int index)
{
    // Refuses what a user could not click. The tab already current answers true but raises neither
    // event.
    if (index < 1 || index > count() || !isEnabled() || !isTabEnabled(index - 1))
        return false;
    if (!offer(index - 1))
        return false; // vetoed by BeforeClick
    setCurrentIndex(index - 1); // Click when it changes
    return true;
}

} // namespace ui
