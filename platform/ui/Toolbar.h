// A toolbar whose buttons are addressed by key. ButtonClick is raised for the user's click on an
// enabled, visible button; changing a button from code raises nothing.
#pragma once

#include <QToolBar>
#include <functional>
#include <vector>

namespace ui
{

class ImageList;

enum ButtonStyle : int {
    tbrDefault = 0,
    tbrCheck = 1,
    tbrButtonGroup = 2,
    tbrSeparator = 3,
    tbrPlaceholder = 4
};

class Toolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit Toolbar(QWidget* parent = nullptr);

    void SetImageList(const ImageList* images) { m_images = images; }
    // Adds a button at the end. Fails on a duplicate key or a picture the image list lacks.
    bool Add(const QString& key, const QString& caption, int image = 0, int style = tbrDefault,
        const QString& toolTip = QString());
    int ButtonCount() const { return static_cast<int>(m_buttons.size()); }
    QString ButtonKey(int index) const; // 1-based
    bool Has(const QString& key) const { return find(key) != nullptr; }

    bool ButtonEnabled(const QString& key) const;
    bool SetButtonEnabled(const QString& key, bool enabled);
    bool ButtonVisible(const QString& key) const;
    bool SetButtonVisible(const QString& key, bool visible);
    bool ButtonValue(const QString& key) const; // pressed state of a check button
    bool SetButtonValue(const QString& key, bool pressed);
    QString ButtonCaption(const QString& key) const;
    bool SetButtonCaption(const QString& key, const QString& caption);

    std::function<void(const QString& key)> onButtonClick;

    // Test seam: the user clicks the button; fails for a missing, disabled or hidden one.
    bool clickButton(const QString& key);

private:
    struct Button {
        QString key;
        QAction* action = nullptr;
    };
    QAction* find(const QString& key) const;

    const ImageList* m_images = nullptr;
    std::vector<Button> m_buttons;
};

} // namespace ui
