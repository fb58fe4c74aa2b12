/*
 * Stores one pixmap and draws it inside the widget's contents rectangle. The setters only keep
 * state and schedule a repaint; paintEvent reads that state later.
 */
#include "PictureBox.h"

#include "UiUnits.h"

#include <QPainter>
#include <QStyle>

namespace ui
{

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
{
}

Twips PictureBox::ScaleWidth() const
{
    return PixelsToTwips(contentsRect().width());
}

Twips PictureBox::ScaleHeight() const
{
    return PixelsToTwips(contentsRect().height());
}

bool PictureBox::LoadPicture(const QString& path)
{
    // A failed QPixmap::load invalidates its pixmap, so the file goes into a local one first.
    QPixmap picture;
    if (!picture.load(path))
        return false;
    SetPicture(picture);
    return true;
}

void PictureBox::SetPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void PictureBox::SetStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    const QRect area = contentsRect();
    // Unstretched, the device-independent size counts: 200 pixels at ratio 2 are drawn 100 wide.
    if (m_stretch)
        painter.drawPixmap(area, m_picture);
    else
        painter.drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                               m_picture.deviceIndependentSize().toSize(), area),
            m_picture);
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The new geometry is already in force, so handlers can lay out from ScaleWidth and
    // ScaleHeight.
    onResize();
}

} // namespace ui
