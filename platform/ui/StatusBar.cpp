#include "StatusBar.h"

#include "UiUnits.h"

#include <QHBoxLayout>
#include <QLabel>

namespace ui
{

StatusBar::StatusBar(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
}

int StatusBar::Add(int widthTwips, bool autoSize)
{
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    if (autoSize) {
        label->setMinimumWidth(TwipsToPixels(widthTwips));
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    } else {
        label->setFixedWidth(TwipsToPixels(widthTwips));
    }
    static_cast<QHBoxLayout*>(layout())->addWidget(label, autoSize ? 1 : 0);
    m_panels.push_back(label);
    m_autoSize.push_back(autoSize);
    return PanelCount();
}

QString StatusBar::PanelText(int index) const
{
    return (index >= 1 && index <= PanelCount()) ? m_panels[index - 1]->text() : QString();
}

bool StatusBar::SetPanelText(int index, const QString& text)
{
    if (index < 1 || index > PanelCount())
        return false;
    m_panels[index - 1]->setText(text);
    return true;
}

int StatusBar::PanelWidth(int index) const
{
    if (index < 1 || index > PanelCount())
        return -1;
    return PixelsToTwips(m_panels[index - 1]->width());
}

bool StatusBar::PanelAutoSize(int index) const
{
    return index >= 1 && index <= PanelCount() && m_autoSize[index - 1];
}

} // namespace ui
