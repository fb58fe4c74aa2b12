#include "OptionButton.h"

#include "QuietScope.h"

#include <QSignalBlocker>

namespace ui
{

OptionButton::OptionButton(int index, QWidget* parent)
    : QRadioButton(parent)
    , m_index(index)
{
    connect(this, &QRadioButton::pressed, this, [this] { m_checkedAtPress = isChecked(); });
    connect(this, &QRadioButton::clicked, this, [this](bool checked) {
        if (checked && !m_checkedAtPress && onClick)
            onClick(m_index);
    });
}

void OptionButton::setCheckedQuietly(bool checked)
{
    const QSignalBlocker blocker(this);
    if (!checked) {
        // An auto-exclusive button refuses to be unchecked directly.
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
        return;
    }
    // The sibling that loses the choice emits `toggled` only; nothing of it reaches Click.
    setChecked(true);
}

void OptionButton::SetValue(bool value)
{
    if (value == isChecked())
        return;
    setCheckedQuietly(value);
    if (value && onClick && !IsQuiet())
        onClick(m_index);
}

bool OptionButton::choose()
{
    if (!isEnabled() || isHidden())
        return false;
    if (isChecked())
        return true; // already chosen: nothing changes, nothing is raised
    click();
    return true;
}

} // namespace ui
