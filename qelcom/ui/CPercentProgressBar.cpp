/*
 * Paints a horizontal progress bar with centred text that changes colour where the filled part
 * ends. Position and range are stored unclamped, and one shared calculation turns them into the
 * filled share used for the bar width, the percentage and the painting. A new position repaints
 * only when the bar's width in whole pixels changes.
 */
#include "CPercentProgressBar.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace qelcom
{

namespace
{

    constexpr double kPercent = 100.0;

} // namespace

CPercentProgressBar::CPercentProgressBar(QWidget* parent)
    : QWidget(parent)
    , m_barColor(palette().color(QPalette::Highlight))
    , m_backgroundColor(palette().color(QPalette::Base))
    , m_textOverBackground(palette().color(QPalette::Highlight))
    , m_textOverBar(palette().color(QPalette::Base))
{
    // The whole client area is painted every time: no background erase of its own.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPercentProgressBar::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
}

bool CPercentProgressBar::Fraction(double& fraction) const
{
    // An empty or reversed range has no share; stopping here also avoids dividing by zero.
    if (m_lower >= m_upper)
        return false;
    fraction = static_cast<double>(m_position - m_lower) / static_cast<double>(m_upper - m_lower);
    return true;
}

int CPercentProgressBar::BarWidth() const
{
    double fraction = 0.0;
    if (!Fraction(fraction))
        return 0;
    return static_cast<int>(fraction * width());
}

int CPercentProgressBar::SetPos(int position)
{
    const int previous = m_position;
    m_position = position;
    const int barWidth = BarWidth();
    // At 50 pixels and range 0 to 100, positions 50 and 51 both give 25, so the second paints
    // nothing.
    if (barWidth != m_lastBarWidth) {
        m_lastBarWidth = barWidth;
        // Paints at once, without waiting for the event loop.
        repaint();
    }
    return previous;
}

void CPercentProgressBar::SetWindowText(const QString& text)
{
    if (text == m_text && text.isNull() == m_text.isNull())
        return;
    m_text = text;
    update();
}

QString CPercentProgressBar::DisplayText() const
{
    double fraction = 0.0;
    if (!Fraction(fraction))
        return {};
    if (!m_text.isEmpty())
        return m_text;
    // The cast drops the fraction: 2 of 3 shows 66%.
    return QStringLiteral("%1%").arg(static_cast<int>(fraction * kPercent));
}

void CPercentProgressBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Positions within the range never give -1, so the next SetPos repaints.
    m_lastBarWidth = -1;
}

void CPercentProgressBar::paintEvent(QPaintEvent* /*event*/)
{
    double fraction = 0.0;
    if (!Fraction(fraction))
        return;
    // Widgets paint into a back buffer that reaches the screen in one piece, so nothing flickers.
    QPainter painter(this);
    const QRect client = rect();
    const int edge = client.left() + static_cast<int>(client.width() * fraction);
    // QRect corners are inclusive, hence the -1: a quarter of 200 pixels fills 0 to 49, and the
    // rest starts at 50.
    const QRect bar(
        QPoint(client.left(), client.top()), QPoint(std::min(edge, client.right() + 1) - 1, client.bottom()));
    const QRect rest(QPoint(std::max(edge, client.left()), client.top()), client.bottomRight());
    painter.fillRect(bar, m_barColor);
    painter.fillRect(rest, m_backgroundColor);
    if (!m_showText)
        return;
    const QString text = DisplayText();
    // The same text is drawn twice in the same place, clipped to each part, so a letter across the
    // edge gets both colours.
    painter.setClipRect(bar);
    painter.setPen(m_textOverBar);
    painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.setClipRect(rest);
    painter.setPen(m_textOverBackground);
    painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace qelcom
