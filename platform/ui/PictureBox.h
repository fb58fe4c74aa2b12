// A picture box used as a pane container: its inner size in twips (ScaleWidth, ScaleHeight), a Resize
// event raised whenever its size changes, and an optional picture drawn centred at its own size or
// stretched over the whole box (the logo). ZOrder 0 (ui::ZOrder) brings a pane to the front.
#pragma once

#include "Event.h"
#include "UiUnits.h"

#include <QPixmap>
#include <QWidget>

namespace ui
{

class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    Twips ScaleWidth() const;
    Twips ScaleHeight() const;
    // LoadPicture: a file Qt can read (.ico included); fails and keeps the old picture otherwise.
    bool LoadPicture(const QString& path);
    void SetPicture(const QPixmap& picture);
    QPixmap Picture() const { return m_picture; }
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool stretch);

    Event<> onResize;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_picture;
    bool m_stretch = false;
};

} // namespace ui
