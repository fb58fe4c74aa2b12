#pragma once

// A progress bar that prints its percentage (or its own text) over itself: the text takes the window
// colour where the bar lies under it and the bar colour over the empty part, so it changes colour in
// mid-character where the bar ends. The bar redraws only when its filled width changes.

#include <QColor>
#include <QString>
#include <QWidget>

namespace qelcom
{

class CPercentProgressBar : public QWidget
{
public:
    explicit CPercentProgressBar(QWidget* parent = nullptr);

    void SetRange(int lower, int upper);
    // Stores the position; redraws at once when the filled width changes. Answers the previous position.
    int SetPos(int position);
    int Pos() const { return m_position; }
    void SetStep(int step) { m_step = step; }
    void StepIt() { SetPos(m_position + m_step); }
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }

    // A text printed instead of the percentage while it is not empty; the bar repaints only when the
    // text changes.
    void SetWindowText(const QString& text);
    const QString& WindowText() const { return m_text; }
    void SetShowText(bool show) { m_showText = show; }

    // What the bar prints now: its own text, else the percentage ("25%"); empty for an empty range.
    QString DisplayText() const;

    QColor BarColor() const { return m_barColor; }
    QColor BackgroundColor() const { return m_backgroundColor; }
    QColor TextOverBackground() const { return m_textOverBackground; }
    QColor TextOverBar() const { return m_textOverBar; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Share of the range that the position covers; nothing for an empty range.
    bool Fraction(double& fraction) const;
    int BarWidth() const;

    int m_position = 0;
    int m_step = 1;
    int m_upper = 100;
    int m_lower = 0;
    QString m_text;
    bool m_showText = true;
    int m_lastBarWidth = -1;
    QColor m_barColor;
    QColor m_backgroundColor;
    QColor m_textOverBackground;
    QColor m_textOverBar;
};

} // namespace qelcom
