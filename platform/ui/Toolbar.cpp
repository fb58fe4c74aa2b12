/*
 * Keeps an ordered list of entries, each tying a key to the QAction that the toolbar shows for it.
 * The accessors first resolve a key or a 1-based position to an entry, then read or change the
 * action itself, so Qt holds the live state and only the key and the description are stored beside
 * it. A missing entry gives false, 0 or an empty string. User clicks and the click methods meet in
 * the action's triggered signal, which Add connects to onButtonClick.
 */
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
    // Only non-empty keys must be unique. Entries with an empty key may repeat and are reached by
    // position alone, because find never matches an empty key.
    if (!key.isEmpty() && find(key))
        return false;
    // Both checks come before any action is created, so a failed Add leaves the toolbar unchanged.
    // Image 0 means no picture; any other number needs SetImageList to have been called first.
    if (image != 0 && !(m_images && m_images->Has(image)))
        return false;
    QAction* action = nullptr;
    // A placeholder becomes a plain separator too: caption, picture and tooltip are dropped, and
    // IsSeparator answers true for it.
    if (style == tbrSeparator || style == tbrPlaceholder) {
        action = addSeparator();
    } else {
        action = addAction(caption);
        if (image != 0)
            action->setIcon(m_images->Icon(image));
        action->setCheckable(style == tbrCheck || style == tbrButtonGroup);
        action->setToolTip(toolTip.isEmpty() ? caption : toolTip);
        // The key is captured by value because the connection outlives this call. Qt flips a
        // checkable action before it emits triggered, so a handler that reads ButtonValue sees the
        // new state.
        connect(action, &QAction::triggered, this, [this, key] {
            if (onButtonClick)
                onButtonClick(key);
        });
    }
    m_buttons.push_back({ key, action, QString() });
    return true;
}

QString Toolbar::ButtonKey(int index) const
{
    return (index >= 1 && index <= ButtonCount()) ? m_buttons[index - 1].key : QString();
}

QAction* Toolbar::find(const QString& key) const
{
    if (key.isEmpty())
        return nullptr;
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
    // A hidden button keeps its entry in m_buttons, so the positions of the others do not shift.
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
    // Only the check and button group styles are checkable; for other buttons the call fails and
    // nothing changes.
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
    // A tooltip that Add copied from a non-empty caption stays as it was; it does not follow the
    // new caption.
    a->setText(caption);
    return true;
}

QString Toolbar::ButtonToolTipText(const QString& key) const
{
    QAction* a = find(key);
    return a ? a->toolTip() : QString();
}

bool Toolbar::SetButtonToolTipText(const QString& key, const QString& text)
{
    QAction* a = find(key);
    if (!a)
        return false;
    a->setToolTip(text);
    return true;
}

QString Toolbar::ButtonDescription(const QString& key) const
{
    // The description lives in the entry and not in the action, so this goes through the index:
    // index 3 reads m_buttons[2], and 0 means no such key.
    const int index = ButtonIndex(key);
    return index ? m_buttons[index - 1].description : QString();
}

bool Toolbar::SetButtonDescription(const QString& key, const QString& text)
{
    const int index = ButtonIndex(key);
    if (!index)
        return false;
    m_buttons[index - 1].description = text;
    return true;
}

int Toolbar::ButtonIndex(const QString& key) const
{
    if (key.isEmpty())
        return 0;
    for (int i = 0; i < ButtonCount(); ++i)
        if (m_buttons[i].key == key)
            return i + 1;
    return 0;
}

QAction* Toolbar::at(int index) const
{
    // With a button, a separator and a button added in that order, position 3 is the second
    // button.
    return (index >= 1 && index <= ButtonCount()) ? m_buttons[index - 1].action : nullptr;
}

bool Toolbar::ButtonEnabled(int index) const
{
    QAction* a = at(index);
    return a && a->isEnabled();
}

bool Toolbar::SetButtonEnabled(int index, bool enabled)
{
    QAction* a = at(index);
    if (!a)
        return false;
    a->setEnabled(enabled);
    return true;
}

bool Toolbar::ButtonVisible(int index) const
{
    QAction* a = at(index);
    return a && a->isVisible();
}

bool Toolbar::SetButtonVisible(int index, bool visible)
{
    QAction* a = at(index);
    if (!a)
        return false;
    a->setVisible(visible);
    return true;
}

QString Toolbar::ButtonCaption(int index) const
{
    QAction* a = at(index);
    return a ? a->text() : QString();
}

bool Toolbar::IsSeparator(int index) const
{
    QAction* a = at(index);
    return a && a->isSeparator();
}

std::vector<Toolbar::ButtonState> Toolbar::buttons() const
{
    std::vector<ButtonState> out;
    for (const Button& b : m_buttons)
        out.push_back({ b.key, b.action->text(), b.action->isSeparator(), b.action->isVisible(),
            b.action->isEnabled() });
    return out;
}

bool Toolbar::clickButton(const QString& key)
{
    return click(find(key));
}

bool Toolbar::clickButton(int index)
{
    return click(at(index));
}

bool Toolbar::click(QAction* a)
{
    // A failed look-up by key or position arrives here as null. The last test is on the toolbar
    // itself, the others are on the action.
    if (!a || a->isSeparator() || !a->isEnabled() || !a->isVisible() || !isEnabled())
        return false;
    // Takes the same path as a real click: a check button toggles, then onButtonClick runs before
    // this returns.
    a->trigger();
    return true;
}

} // namespace ui
