#include "CommandButton.h"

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

void ClearAutoDefaults(QWidget* root)
{
    for (QPushButton* button : root->findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

} // namespace ui
