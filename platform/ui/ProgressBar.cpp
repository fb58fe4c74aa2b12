#include "ProgressBar.h"

#include <algorithm>
#include <cmath>

namespace ui
{

namespace
{
    // The Qt bar runs over 0..kSteps; the logical range is mapped onto it.
    constexpr int kSteps = 10000;
} // namespace

ProgressBar::ProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setTextVisible(false);
    setRange(0, kSteps);
    apply();
}

bool ProgressBar::SetMin(double min)
{
    m_min = min;
    m_value = std::max(m_value, min);
    apply();
    return true;
}

bool ProgressBar::SetMax(double max)
{
    m_max = max;
    m_value = std::min(m_value, std::max(max, m_min));
    apply();
    record();
    return true;
}

bool ProgressBar::SetValue(double value)
{
    if (value < m_min || value > std::max(m_max, m_min))
        return false;
    m_value = value;
    apply();
    record();
    return true;
}

void ProgressBar::apply()
{
    if (m_max <= m_min) {
        // No room: an empty bar (a 0..0 range would make Qt show a busy bar).
        QProgressBar::setValue(0);
        return;
    }
    const double fraction = (m_value - m_min) / (m_max - m_min);
    QProgressBar::setValue(static_cast<int>(std::lround(fraction * kSteps)));
}

void ProgressBar::setVisible(bool visible)
{
    const bool changed = isHidden() == visible;
    QProgressBar::setVisible(visible);
    if (changed)
        record();
}

void ProgressBar::record()
{
    if (m_recording)
        m_history.push_back({ m_max, m_value, !isHidden() });
}

} // namespace ui
