// An image list: pictures numbered from 1, optionally with a key.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <optional>
#include <vector>

namespace ui
{

class ImageList : public QObject
{
    Q_OBJECT
public:
    explicit ImageList(QObject* parent = nullptr);

    int Count() const { return static_cast<int>(m_images.size()); }
    // Adds a picture (scaled to ImageWidth x ImageHeight when those are set) and answers its index.
    // A key already in use fails (0).
    int Add(const QPixmap& picture, const QString& key = QString());
    bool Remove(int index);
    void Clear() { m_images.clear(); }
    // The picture at a 1-based index or with a key; a null pixmap when there is none.
    QPixmap Picture(int index) const;
    QPixmap Picture(const QString& key) const;
    // The picture as an icon, made once when it was added (a null icon when there is none): controls
    // showing one picture on many items share it.
    QIcon Icon(int index) const;
    std::optional<int> IndexOf(const QString& key) const;
    bool Has(int index) const { return index >= 1 && index <= Count(); }
    // Picture i with picture j drawn over it (transparent parts of j show i).
    QPixmap Overlay(int i, int j) const;

    int ImageWidth() const { return m_width; } // pixels, 0 = as added
    int ImageHeight() const { return m_height; }
    void SetImageSize(int width, int height);

private:
    struct Image {
        QPixmap picture;
        QString key;
        QIcon icon;
    };
    std::vector<Image> m_images;
    int m_width = 0;
    int m_height = 0;
};

} // namespace ui
