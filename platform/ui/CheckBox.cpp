/*
 * Maps Qt's three check states to the values 0 to 2. A user's click raises onClick through Qt's
 * clicked signal, while SetValue blocks signals and calls onClick itself.
 */
#include "CheckBox.h"

#include "QuietScope.h"

#include <QSignalBlocker>

namespace ui
{

CheckBox::CheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    // `clicked` comes only from the user (or tick()); code changes go through SetValue.
    connect(this, &QCheckBox::clicked, this, [this] {
        if (onClick)
            onClick();
    });
}

int CheckBox::Value() const
{
    switch (checkState()) {
    case Qt::Checked:
        return vbChecked;
    case Qt::PartiallyChecked:
        return vbGrayed;
    default:
        return vbUnchecked;
    }
}

bool CheckBox::SetValue(int value)
{
    if (value < vbUnchecked || value > vbGrayed)
        return false;
    if (value == Value())
        return true;
    {
        const QSignalBlocker blocker(this);
        // Tristate stays on afterwards, so later user clicks pass through grayed too.
        if (value == vbGrayed)
            setTristate(true);
        setCheckState(
            value == vbChecked ? Qt::Checked : (value == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked));
    }
    if (onClick && !IsQuiet())
        onClick();
    return true;
}

bool CheckBox::tick()
{
    // isHidden concerns the box itself, so a box in a parent that is not visible can still be
    // ticked.
    if (!isEnabled() || isHidden())
        return false;
    click();
    return true;
}

} // namespace ui
