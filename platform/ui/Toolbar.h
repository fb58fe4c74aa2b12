// A toolbar whose buttons are addressed by key. ButtonClick is raised for the user's click on an
// enabled, visible button; changing a button from code raises nothing.
#pragma once

#include "Event.h"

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
    QString ButtonToolTipText(const QString& key) const;
    bool SetButtonToolTipText(const QString& key, const QString& text);
    QString ButtonDescription(const QString& key) const;
    bool SetButtonDescription(const QString& key, const QString& text);

    // The same by 1-based position, separators counted (Buttons(index)).
    int ButtonIndex(const QString& key) const; // 0 when there is no such button
    bool ButtonEnabled(int index) const;
    bool SetButtonEnabled(int index, bool enabled);
    bool ButtonVisible(int index) const;
    bool SetButtonVisible(int index, bool visible);
    QString ButtonCaption(int index) const;
    bool IsSeparator(int index) const;

    // Reader of the test driver: every button in index order.
    struct ButtonState {
        QString key;
        QString caption;
        bool separator;
        bool visible;
        bool enabled;
    };
    std::vector<ButtonState> buttons() const;

    Event<const QString& /*key*/> onButtonClick;

    // Test seam: the user clicks the button; fails (raising nothing) for a missing, disabled or hidden
    // button, a separator, or a disabled toolbar.
    bool clickButton(const QString& key);
    bool clickButton(int index);

private:
    struct Button {
        QString key;
        QAction* action = nullptr;
        QString description;
    };
    QAction* find(const QString& key) const;
    QAction* at(int index) const;
    bool click(QAction* action);

    const ImageList* m_images = nullptr;
    std::vector<Button> m_buttons;
};

} // namespace ui
