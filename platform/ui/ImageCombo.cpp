#include "ImageCombo.h"

#include "FocusLeaveGuard.h"
#include "ImageList.h"
#include "KeyDownFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace ui
{

namespace
{
    constexpr int kKeyRole = Qt::UserRole + 1;
    constexpr qint64 kTypingPauseMs = 1000; // digits further apart start a new number

    // The number an item's text begins with ("07-感烟": "07"), or empty.
    QString NumberPart(const QString& text)
    {
        const qsizetype dash = text.indexOf(QLatin1Char('-'));
        if (dash <= 0)
            return {};
        const QString digits = text.left(dash);
        for (const QChar c : digits)
            if (!c.isDigit())
                return {};
        return digits;
    }
} // namespace

ImageCombo::ImageCombo(QWidget* parent)
    : QComboBox(parent)
{
    // Editable only so that any text can be shown (placement shows "???-未定义"); the user cannot type.
    setEditable(true);
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setReadOnly(true);
    // Losing the focus is no pick, even when Qt reports the shown text as one.
    const FocusLeaveGuard* focus = new FocusLeaveGuard(this);
    connect(this, &QComboBox::activated, this, [this, focus](int) {
        if (focus->Leaving())
            return;
        if (onClick)
            onClick();
    });
    new KeyDownFilter(this, [this](int& keyCode, int shift) {
        if (onKeyDown)
            onKeyDown(keyCode, shift);
    });
}

bool ImageCombo::AddItem(const QString& key, const QString& text, int image, int index)
{
    if (!key.isEmpty() && findData(key, kKeyRole, Qt::MatchExactly) >= 0)
        return false;
    if (index != -1 && (index < 1 || index > count() + 1))
        return false;
    QIcon icon;
    // A picture index of 0 or one the image list lacks adds the item without an icon.
    if (image != 0 && m_images && m_images->Has(image))
        icon = m_images->Icon(image);
    const QSignalBlocker blocker(this);
    const int current = currentIndex();
    const QString shown = currentText();
    const int at = index == -1 ? count() : index - 1;
    insertItem(at, icon, text);
    setItemData(at, key, kKeyRole);
    if (current < 0)
        setCurrentIndex(-1);
    lineEdit()->setText(shown);
    return true;
}

void ImageCombo::Clear()
{
    const QSignalBlocker blocker(this);
    clear();
}

QString ImageCombo::ItemKey(int index) const
{
    return itemData(index - 1, kKeyRole).toString();
}
QString ImageCombo::ItemText(int index) const
{
    return itemText(index - 1);
}

bool ImageCombo::SetSelectedIndex(int index)
{
    if (index < 0 || index > count())
        return false;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index - 1);
    return true;
}

QString ImageCombo::SelectedKey() const
{
    return currentIndex() < 0 ? QString() : ItemKey(currentIndex() + 1);
}

bool ImageCombo::SelectByKey(const QString& key)
{
    const int i = findData(key, kKeyRole, Qt::MatchExactly);
    if (i < 0)
        return false;
    return SetSelectedIndex(i + 1);
}

bool ImageCombo::SetText(const QString& text)
{
    const QSignalBlocker blocker(this);
    if (currentIndex() >= 0 && itemText(currentIndex()) != text)
        setCurrentIndex(-1);
    lineEdit()->setText(text);
    return true;
}

bool ImageCombo::pickItem(int index)
{
    if (index < 1 || index > count() || !isEnabled() || m_locked)
        return false;
    setCurrentIndex(index - 1);
    emit activated(index - 1);
    return true;
}

bool ImageCombo::pickImageItem(const QString& key)
{
    for (int i = 1; i <= ComboCount(); ++i)
        if (ItemKey(i) == key)
            return pickItem(i);
    return false;
}

namespace
{
    bool MovesTheItem(int key)
    {
        return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
            || key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_F4;
    }
} // namespace

void ImageCombo::showPopup()
{
    if (!m_locked)
        QComboBox::showPopup();
}

int ImageCombo::numberedItem(int number) const
{
    for (int i = 1; i <= count(); ++i) {
        const QString digits = NumberPart(ItemText(i));
        if (!digits.isEmpty() && digits.toInt() == number)
            return i;
    }
    return 0;
}

bool ImageCombo::longerNumberFollows(const QString& digits) const
{
    for (int i = 1; i <= count(); ++i) {
        const QString number = NumberPart(ItemText(i));
        if (number.size() > digits.size() && number.startsWith(digits))
            return true;
    }
    return false;
}

bool ImageCombo::typeDigit(QChar digit)
{
    if (!m_lastDigit.isValid() || m_lastDigit.elapsed() > kTypingPauseMs)
        m_typed.clear();
    m_lastDigit.start();
    m_typed += digit;
    int item = numberedItem(m_typed.toInt());
    if (item == 0 && m_typed.size() > 1) {
        // No item has the number so far: the digit starts a new one.
        m_typed = digit;
        item = numberedItem(m_typed.toInt());
    }
    if (item == 0)
        return false;
    if (longerNumberFollows(m_typed)) {
        SetSelectedIndex(item);
        m_typedShown = true;
        return true;
    }
    m_typed.clear();
    m_typedShown = false;
    return pickItem(item);
}

void ImageCombo::keyPressEvent(QKeyEvent* event)
{
    if (m_locked && (MovesTheItem(event->key()) || (event->modifiers() & Qt::AltModifier))) {
        event->accept();
        return;
    }
    const QString text = event->text();
    if (!m_locked && isEnabled() && text.size() == 1 && text.at(0).isDigit()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        typeDigit(text.at(0));
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && PickShown()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool ImageCombo::PickShown()
{
    if (!m_typedShown)
        return false;
    m_typedShown = false;
    m_typed.clear();
    pickItem(SelectedIndex());
    return true;
}

void ImageCombo::hideEvent(QHideEvent* event)
{
    m_typedShown = false;
    m_typed.clear();
    QComboBox::hideEvent(event);
}

void ImageCombo::wheelEvent(QWheelEvent* event)
{
    if (m_locked) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace ui
