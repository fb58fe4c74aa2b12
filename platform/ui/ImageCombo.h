// The image combo: items with a key, a text and a picture from an ImageList. Selecting an item from
// code (by key or index) and setting Text are silent; only a pick by the user raises Click. The user
// cannot type text into it, but digits typed pick the item numbered so: an item whose text begins
// with a number and "-" ("07-感烟") is that number's. The digits typed within a moment make one number;
// while a further digit could still name another item ("1": 10 to 19), the item is only shown and
// Enter picks it; otherwise it is picked at once.
#pragma once

#include "Event.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <functional>

namespace ui
{

class ImageList;

class ImageCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit ImageCombo(QWidget* parent = nullptr);

    void SetImageList(const ImageList* images) { m_images = images; }
    // Adds an item (index 1-based, -1 = at the end). Fails on a duplicate key or a bad index; a
    // picture index of 0 or one the image list does not hold adds the item without an icon.
    bool AddItem(const QString& key, const QString& text, int image = 0, int index = -1);
    void Clear();
    int ComboCount() const { return count(); }
    QString ItemKey(int index) const; // 1-based
    QString ItemText(int index) const;

    // The selected item (1-based index, 0 = none) and its key; setting is silent.
    int SelectedIndex() const { return currentIndex() + 1; }
    bool SetSelectedIndex(int index);
    QString SelectedKey() const;
    bool SelectByKey(const QString& key);
    QString Text() const { return currentText(); }
    // Shows any text, silently; the selected item stays selected only when the text is its own.
    bool SetText(const QString& text);
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }

    Event<> onClick;
    // A key pressed on the combo, before the combo takes it (its list closed: the open list takes the keys
    // it handles itself, Escape closing it without a pick); a key code set to 0 drops the key.
    Event<int& /*keyCode*/, int /*shift*/> onKeyDown;

    // Enter's pick: the item that typed digits show and no pick has taken yet is picked (true: there was
    // one); otherwise nothing is done (false).
    bool PickShown();

    // Test seam: the user picks item `index` (1-based).
    bool pickItem(int index);
    bool pickImageItem(const QString& key); // the user picks the item with this key

    // A locked combo keeps its item: its list does not open and the arrow keys and the wheel move
    // nothing.
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // What was typed is forgotten when the combo is hidden: a later Enter picks nothing of it.
    void hideEvent(QHideEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The item numbered `number` (1-based index, 0 = none), and whether an item's number as written
    // begins with `digits` and is longer.
    int numberedItem(int number) const;
    bool longerNumberFollows(const QString& digits) const;
    bool typeDigit(QChar digit);

    const ImageList* m_images = nullptr;
    bool m_locked = false;
    QString m_typed; // the digits typed so far
    QElapsedTimer m_lastDigit;
    bool m_typedShown = false; // the item on show was selected by typing and is not yet picked
};

} // namespace ui
