#include "CommandButton.h"

#include <QKeyEvent>

namespace ui
{

namespace
{
bool IsEnter(const QKeyEvent& e)
{
    return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}

// Enter at a plain push button with the focus clicks it: without autoDefault Qt would hand the key on to
// the dialog, whose Default would answer instead of the button the user stands on.
class FocusedButtonTakesEnter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !IsEnter(*static_cast<QKeyEvent*>(event)))
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};
} // namespace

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
    if (IsEnter(*e) && isEnabled()) {
        click();
        e->accept();
        return;
    }
    QPushButton::keyPressEvent(e);
}

void ClearAutoDefaults(QWidget* root)
{
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        if (!qobject_cast<CommandButton*>(button) && !button->findChild<FocusedButtonTakesEnter*>())
            button->installEventFilter(new FocusedButtonTakesEnter(button));
    }
}

} // namespace ui
