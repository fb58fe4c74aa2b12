#include "CommandButton.h"

#include "FocusedButtonTakesEnter.h"

#include <QKeyEvent>

namespace ui
{

CommandButton::CommandButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (onClick)
            onClick();
    });
}

void CommandButton::keyPressEvent(QKeyEvent* e)
{
    // Keys reach the button only while it has the focus.
    if (FocusedButtonTakesEnter::IsEnter(*e) && isEnabled()) {
        click();
        e->accept();
        return;
    }
    QPushButton::keyPressEvent(e);
}

void ClearAutoDefaults(QWidget* root)
{
    // A command button takes Enter itself.
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        if (!qobject_cast<CommandButton*>(button) && !button->findChild<FocusedButtonTakesEnter*>())
            button->installEventFilter(new FocusedButtonTakesEnter(button));
    }
}

} // namespace ui
