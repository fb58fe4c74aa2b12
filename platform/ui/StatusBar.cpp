/*
 * Shows a row of labels, one per panel, and rewrites the date and time ones from a timer. Adding
 * such a panel starts the timer, and each tick runs RefreshClockPanels. The clock function is
 * shared by all status bars; panels, timer and history belong to one bar. Callers count panels
 * from 1, so panel `index` is m_panels[index - 1].
 */
#include "StatusBar.h"

#include "UiUnits.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace ui
{

namespace
{
    constexpr int kClockIntervalMs = 1000;

    StatusBar::Clock& clock()
    {
        static StatusBar::Clock c;
        return c;
    }
    QDateTime now()
    {
        // An empty std::function must not be called, so it is tested first.
        return clock() ? clock()() : QDateTime::currentDateTime();
    }
} // namespace

StatusBar::StatusBar(QWidget* parent)
    : QWidget(parent)
    , m_clockTimer(new QTimer(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_clockTimer->setInterval(kClockIntervalMs);
    connect(m_clockTimer, &QTimer::timeout, this, &StatusBar::RefreshClockPanels);
}

void StatusBar::SetClock(Clock c)
{
    clock() = std::move(c);
}

QString StatusBar::DateText(const QDateTime& when)
{
    // The Chinese short date, whatever the machine's locale.
    return when.date().toString(QStringLiteral("yyyy/M/d"));
}

QString StatusBar::TimeText(const QDateTime& when)
{
    return when.time().toString(QStringLiteral("HH:mm"));
}

int StatusBar::Add(int widthTwips, bool autoSize, int style)
{
    auto* label = new QLabel(this);
    // By default QLabel guesses the format and would render a text that looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    if (autoSize) {
        label->setMinimumWidth(TwipsToPixels(widthTwips));
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    } else {
        label->setFixedWidth(TwipsToPixels(widthTwips));
    }
    // Only auto-size panels get a stretch factor, so the spare width goes to them.
    static_cast<QHBoxLayout*>(layout())->addWidget(label, autoSize ? 1 : 0);
    m_panels.push_back({ label, autoSize, style });
    if (style == sbrDate || style == sbrTime) {
        // Filled at once; otherwise the panel would stay blank until the first tick.
        RefreshClockPanels();
        m_clockTimer->start();
    }
    return PanelCount();
}

void StatusBar::RefreshClockPanels()
{
    // Read once for all panels, so a date and a time shown together cannot fall on different sides
    // of midnight.
    const QDateTime when = now();
    for (const Panel& p : m_panels) {
        if (p.style == sbrDate)
            p.label->setText(DateText(when));
        else if (p.style == sbrTime)
            p.label->setText(TimeText(when));
    }
}

bool StatusBar::ClockRunning() const
{
    return m_clockTimer->isActive();
}

QString StatusBar::PanelText(int index) const
{
    return (index >= 1 && index <= PanelCount()) ? m_panels[index - 1].label->text() : QString();
}

bool StatusBar::SetPanelText(int index, const QString& text)
{
    if (index < 1 || index > PanelCount())
        return false;
    // On a date or time panel this text lasts only until the next refresh.
    m_panels[index - 1].label->setText(text);
    if (m_recording && m_panels[index - 1].style == sbrText)
        m_history.emplace_back(index, text);
    return true;
}

int StatusBar::PanelWidth(int index) const
{
    if (index < 1 || index > PanelCount())
        return -1;
    // This is the label's present width, which for an auto-size panel may exceed the width given
    // to Add.
    return PixelsToTwips(m_panels[index - 1].label->width());
}

bool StatusBar::PanelAutoSize(int index) const
{
    return index >= 1 && index <= PanelCount() && m_panels[index - 1].autoSize;
}

int StatusBar::PanelStyle(int index) const
{
    return (index >= 1 && index <= PanelCount()) ? m_panels[index - 1].style : -1;
}

} // namespace ui
