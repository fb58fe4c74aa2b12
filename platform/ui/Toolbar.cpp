#include "Toolbar.h"

#include "ImageList.h"

#include <QAction>
#include <QSignalBlocker>

namespace ui
{

Toolbar::Toolbar(QWidget* parent)
    : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
}

bool Toolbar::Add(const QString& key, const QString& caption, int image, int style, const QString& toolTip)
{
    if (!key.isEmpty() && find(key))
        return false;
    if (image != 0 && !(m_images && m_images->Has(image)))
        return false;
    QAction* action = nullptr;
    if (style == tbrSeparator || style == tbrPlaceholder) {
        action = addSeparator();
    } else {
        action = addAction(caption);
        if (image != 0)
            action->setIcon(QIcon(m_images->Picture(image)));
        action->setCheckable(style == tbrCheck || style == tbrButtonGroup);
        action->setToolTip(toolTip.isEmpty() ? caption : toolTip);
        connect(action, &QAction::triggered, this, [this, key] {
            if (onButtonClick)
                onButtonClick(key);
        });
    }
    m_buttons.push_back({ key, action });
    return true;
}

QString Toolbar::ButtonKey(int index) const
{
    return (index >= 1 && index <= ButtonCount()) ? m_buttons[index - 1].key : QString();
}

QAction* Toolbar::find(const QString& key) const
{
    for (const Button& b : m_buttons)
        if (b.key == key)
            return b.action;
    return nullptr;
}

bool Toolbar::ButtonEnabled(const QString& key) const
{
    QAction* a = find(key);
    return a && a->isEnabled();
}

bool Toolbar::SetButtonEnabled(const QString& key, bool enabled)
{
    QAction* a = find(key);
    if (!a)
        return false;
    a->setEnabled(enabled);
    return true;
}

bool Toolbar::ButtonVisible(const QString& key) const
{
    QAction* a = find(key);
    return a && a->isVisible();
}

bool Toolbar::SetButtonVisible(const QString& key, bool visible)
{
    QAction* a = find(key);
    if (!a)
        return false;
    a->setVisible(visible);
    return true;
}

bool Toolbar::ButtonValue(const QString& key) const
{
    QAction* a = find(key);
    return a && a->isChecked();
}

bool Toolbar::SetButtonValue(const QString& key, bool pressed)
{
    QAction* a = find(key);
    if (!a || !a->isCheckable())
        return false;
    const QSignalBlocker blocker(a);
    a->setChecked(pressed);
    return true;
}

QString Toolbar::ButtonCaption(const QString& key) const
{
    QAction* a = find(key);
    return a ? a->text() : QString();
}

bool Toolbar::SetButtonCaption(const QString& key, const QString& caption)
{
    QAction* a = find(key);
    if (!a)
        return false;
    a->setText(caption);
    return true;
}

bool Toolbar::clickButton(const QString& key)
{
    QAction* a = find(key);
    if (!a || a->isSeparator() || !a->isEnabled() || !a->isVisible() || !isEnabled())
        return false;
    a->trigger();
    return true;
}

} // namespace ui
