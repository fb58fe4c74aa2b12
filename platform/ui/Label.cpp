/*
 * Applies the settings of a plain-text label: caption and AutoSize changes both end in fit, while
 * colours are converted for the palette and kept unconverted for reading back.
 */
#include "Label.h"

namespace ui
{

Label::Label(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

Label::Label(const QString& caption, QWidget* parent)
    : Label(parent)
{
    SetCaption(caption);
}

void Label::SetCaption(const QString& caption)
{
    setText(caption);
    fit();
}

void Label::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    fit();
}

void Label::fit()
{
    if (m_autoSize)
        resize(sizeHint());
}

void Label::SetForeColor(VbColor color)
{
    m_foreColor = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    setPalette(p);
}

void Label::SetBackColor(VbColor color)
{
    m_backColor = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(color));
    setPalette(p);
    // Without auto-fill the label would leave its Window colour unpainted.
    setAutoFillBackground(true);
}

} // namespace ui
