/*
 * Turns an Enter press on an enabled push button into a click and swallows the key, so it does not
 * travel on to the dialog. A disabled button or another kind of widget leaves the key alone.
 */
#include "FocusedButtonTakesEnter.h"

#include <QKeyEvent>
#include <QPushButton>

namespace ui
{

bool FocusedButtonTakesEnter::IsEnter(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent&>(event).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool FocusedButtonTakesEnter::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsEnter(*event))
        return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

void FocusedButtonTakesEnter::Install(QWidget* root)
{
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        // The filter is its button's child, so a repeated Install() finds it and adds no second
        // one.
        if (!button->findChild<FocusedButtonTakesEnter*>())
            button->installEventFilter(new FocusedButtonTakesEnter(button));
    }
}

} // namespace ui
