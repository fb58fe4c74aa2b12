#include "ProgressBar.h"

namespace ui
{

ProgressBar::ProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setTextVisible(false);
    apply();
}

bool ProgressBar::SetMin(int min)
{
    m_min = min;
    m_value = std::max(m_value, min);
    apply();
    return true;
}

bool ProgressBar::SetMax(int max)
{
    m_max = max;
    m_value = std::min(m_value, std::max(max, m_min));
    apply();
    return true;
}

bool ProgressBar::SetValue(int value)
{
    if (value < m_min || value > std::max(m_max, m_min))
        return false;
    m_value = value;
    apply();
    return true;
}

void ProgressBar::apply()
{
    if (m_max <= m_min) {
        // No room: an empty bar (a 0..0 range would make Qt show a busy bar).
        setRange(0, 1);
        QProgressBar::setValue(0);
        return;
    }
    setRange(m_min, m_max);
    QProgressBar::setValue(m_value);
}

} // namespace ui
