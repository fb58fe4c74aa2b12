/*
 * Keeps pictures in a vector and hands them out by 1-based index, which leaves 0 free to mean
 * failure in Add(). Lookups by key find the index first and then take the same path. Remove()
 * moves the later pictures down by one, so an index kept from before may name another picture.
 */
#include "ImageList.h"

#include <QPainter>

namespace ui
{

ImageList::ImageList(QObject* parent)
    : QObject(parent)
{
}

int ImageList::Add(const QPixmap& picture, const QString& key)
{
    if (!key.isEmpty() && IndexOf(key))
        return 0;
    QPixmap p = picture;
    // The proportions are not kept: with a size of 16 x 16, a 32 x 16 picture is squeezed to half
    // its width.
    if (m_width > 0 && m_height > 0 && !p.isNull() && p.size() != QSize(m_width, m_height))
        p = p.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_images.push_back({ p, key, QIcon(p) });
    return Count();
}

bool ImageList::Remove(int index)
{
    if (!Has(index))
        return false;
    m_images.erase(m_images.begin() + (index - 1));
    return true;
}

QPixmap ImageList::Picture(int index) const
{
    return Has(index) ? m_images[index - 1].picture : QPixmap();
}

QIcon ImageList::Icon(int index) const
{
    return Has(index) ? m_images[index - 1].icon : QIcon();
}

QPixmap ImageList::Picture(const QString& key) const
{
    const auto i = IndexOf(key);
    return i ? Picture(*i) : QPixmap();
}

std::optional<int> ImageList::IndexOf(const QString& key) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_images[i].key == key)
            return i + 1;
    return std::nullopt;
}

QPixmap ImageList::Overlay(int i, int j) const
{
    if (!Has(i) || !Has(j))
        return QPixmap();
    QPixmap result = Picture(i);
    if (i == j)
        return result;
    // Painting detaches the copy from the stored pixmap, so picture i in the list stays as it was.
    QPainter painter(&result);
    painter.drawPixmap(0, 0, Picture(j));
    return result;
}

// Pictures already in the list keep their size; only later Add() calls scale to this one.
void ImageList::SetImageSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

} // namespace ui
