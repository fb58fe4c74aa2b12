/*
 * Stacks two auto-repeating buttons that step a value kept between two bounds. A button's click
 * and a call from code take the same path through clickUp or clickDown, step and SetValue, so
 * onChange is raised before the click event.
 */
#include "UpDown.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace ui
{

namespace
{
    constexpr int kDefaultWidthPx = 16;
}

UpDown::UpDown(QWidget* parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : { m_up, m_down }) {
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    resize(kDefaultWidthPx, height());
    connect(m_up, &QToolButton::clicked, this, &UpDown::clickUp);
    connect(m_down, &QToolButton::clicked, this, &UpDown::clickDown);
}

bool UpDown::SetValue(int value)
{
    if (value < m_min || value > m_max)
        return false;
    // The new value is stored before the event, so a handler reads it.
    if (value != m_value) {
        m_value = value;
        if (onChange)
            onChange();
    }
    return true;
}

void UpDown::step(int delta)
{
    int v = m_value + delta;
    // The overshoot is not carried over: 9 plus 3 with bounds 0 and 10 becomes 0 when wrapping,
    // otherwise 10.
    if (v > m_max)
        v = m_wrap ? m_min : m_max;
    else if (v < m_min)
        v = m_wrap ? m_max : m_min;
    SetValue(v);
}

void UpDown::clickUp()
{
    if (!isEnabled())
        return;
    step(m_increment);
    if (onUpClick)
        onUpClick();
}

void UpDown::clickDown()
{
    if (!isEnabled())
        return;
    step(-m_increment);
    if (onDownClick)
        onDownClick();
}

} // namespace ui
