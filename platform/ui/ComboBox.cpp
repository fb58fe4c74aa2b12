/*
 * Adapts Qt's combo box so that a pick raises onClick and a text edit raises onChange, whether
 * user or code made it. Setters work with signals blocked and then raise the event themselves
 * unless quiet; user actions arrive through Qt's signals. m_last holds the text already accounted
 * for, so an edit that ends in the same text raises nothing. m_shown follows the edit text and is
 * what the validator compares an edit with.
 */
#include "ComboBox.h"

#include "FocusLeaveGuard.h"
#include "KeyDownFilter.h"
#include "KeyPressFilter.h"
#include "PastedText.h"
#include "QuietScope.h"
#include "TypedEdit.h"
#include "UserEditValidator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace ui
{

ComboBox::ComboBox(QWidget* parent, int style)
    : QComboBox(parent)
    , m_style(style)
{
    // This comes first because lineEdit() is null until the combo is editable.
    setEditable(style != vbComboDropdownList);
    if (isEditable()) {
        // Without a completer typed text is not extended, and NoInsert keeps Enter from adding it
        // to the list.
        setCompleter(nullptr);
        setInsertPolicy(QComboBox::NoInsert);
        connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) { m_shown = text; });
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
            if (text == m_last)
                return;
            m_last = text;
            if (onChange)
                onChange();
        });
        // A paste or a drop brings in only what typing could; then the typing rule holds.
        lineEdit()->setValidator(new UserEditValidator(lineEdit(), [this](QString& edited, int& cursor) {
            // The validator runs before textChanged, so m_shown still holds the text from before
            // the edit.
            DropUntypeable(m_shown, edited, cursor);
            if (m_typingRule)
                edited = FitTypedEdit(m_shown, edited, m_typingRule, cursor);
            return true;
        }));
    }
    // A pick from the list: Click only, also when the same item is picked again. Losing the focus is
    // no pick, even when Qt reports the edit text as one.
    const FocusLeaveGuard* focus = new FocusLeaveGuard(this);
    connect(this, &QComboBox::activated, this, [this, focus](int) {
        if (focus->Leaving())
            return;
        m_last = currentText();
        if (onClick)
            onClick();
    });
    new KeyPressFilter(isEditable() ? static_cast<QObject*>(lineEdit()) : this, [this](int& keyAscii) {
        if (onKeyPress)
            onKeyPress(keyAscii);
    });
    // A key the user presses reaches the combo, which holds the focus for its line edit and hands the key
    // on to it: KeyDown is seen there, once, also for a key the line edit does not take (Escape).
    new KeyDownFilter(this, [this](int& keyCode, int shift) {
        if (onKeyDown)
            onKeyDown(keyCode, shift);
    });
}

void ComboBox::setIndexQuietly(int index)
{
    const QSignalBlocker blocker(this);
    const QString edit = isEditable() ? lineEdit()->text() : QString();
    setCurrentIndex(index);
    // Index -1 makes Qt clear the edit text, so what was there is put back.
    if (isEditable() && index < 0)
        lineEdit()->setText(edit);
}

void ComboBox::setEditQuietly(const QString& text)
{
    const QSignalBlocker blocker(this);
    // The line edit sends its own signals, which blocking the combo alone would not stop.
    const QSignalBlocker editBlocker(lineEdit());
    lineEdit()->setText(text);
    // With textChanged blocked, m_shown has to be updated by hand.
    m_shown = lineEdit()->text();
}

bool ComboBox::SetText(const QString& text)
{
    const int match = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!isEditable()) {
        // A dropdown list takes only the text of one of its items. Empty text that matches no item
        // goes on as index -1 and clears the selection.
        if (match < 0 && !text.isEmpty())
            return false;
        return SetListIndex(match);
    }
    if (text == currentText())
        return true;
    // The index goes first because setting it can overwrite the edit text. Text that matches no
    // item leaves the list without a selection.
    setIndexQuietly(match);
    setEditQuietly(text);
    m_last = text;
    if (onChange && !IsQuiet())
        onChange();
    return true;
}

bool ComboBox::SetListIndex(int index)
{
    if (index < -1 || index >= count())
        return false;
    // Setting the same index raises no event, whereas a user who picks the same item again does
    // raise onClick.
    if (index == currentIndex())
        return true;
    setIndexQuietly(index);
    // setIndexQuietly keeps the old edit text for index -1, so the text that belongs to the new
    // index is written here.
    if (isEditable())
        setEditQuietly(index >= 0 ? itemText(index) : QString());
    m_last = currentText();
    if (onClick && !IsQuiet())
        onClick();
    return true;
}

bool ComboBox::AddItem(const QString& text, int index)
{
    if (index < -1 || index > count())
        return false;
    const QSignalBlocker blocker(this);
    const QString edit = currentText();
    const int current = currentIndex();
    int at = index < 0 ? count() : index;
    // In a sorted list the given index is checked but not used. Adding "b" to "a", "C" passes "a"
    // and stops at "C", so it lands at 1; an equal text goes after those already there.
    if (m_sorted) {
        at = 0;
        while (at < count() && QString::compare(itemText(at), text, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    insertItem(at, text);
    // Qt selects the first item added to an empty list; the ported code expects no selection.
    if (current < 0)
        setCurrentIndex(-1);
    if (isEditable())
        setEditQuietly(edit);
    return true;
}

bool ComboBox::RemoveItem(int index)
{
    if (index < 0 || index >= count())
        return false;
    const QSignalBlocker blocker(this);
    const QString edit = currentText();
    removeItem(index);
    // Removing the current item makes Qt select a neighbour and show its text; the edit keeps what
    // it showed before.
    if (isEditable())
        setEditQuietly(edit);
    // In a dropdown list this may now be another item's text, and no event tells the program so.
    m_last = currentText();
    return true;
}

void ComboBox::Clear()
{
    const QSignalBlocker blocker(this);
    clear();
    if (isEditable())
        setEditQuietly(QString());
    m_last = currentText();
}

long ComboBox::ItemData(int index) const
{
    // An index out of range, or an item without data, gives 0.
    return itemData(index).toLongLong();
}

bool ComboBox::SetItemData(int index, long value)
{
    if (index < 0 || index >= count())
        return false;
    setItemData(index, QVariant::fromValue<qlonglong>(value));
    return true;
}

void ComboBox::SetSorted(bool sorted)
{
    m_sorted = sorted;
    // Turning sorting off leaves the items in their present order.
    if (sorted) {
        const QSignalBlocker blocker(this);
        const QString edit = currentText();
        model()->sort(0);
        if (isEditable())
            setEditQuietly(edit);
    }
}

void ComboBox::SetLocked(bool locked)
{
    m_locked = locked;
    // Read-only stops typing only; the popup, key and wheel overrides and pickItem test m_locked
    // themselves. Code can still change the text and index.
    if (isEditable())
        lineEdit()->setReadOnly(locked);
}

void ComboBox::SetTypingRule(std::function<bool(const QString& text)> takes)
{
    // The rule never refuses an edit whole: the validator keeps of what the edit brought in what fits.
    m_typingRule = std::move(takes);
}

int ComboBox::SelStart() const
{
    if (!isEditable())
        return 0;
    // Without a selection selectionStart is -1, so the cursor position is the answer.
    return lineEdit()->hasSelectedText() ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
}

void ComboBox::SetSelStart(int start)
{
    // Moving the cursor drops the selection, so set the start before the length.
    if (isEditable())
        lineEdit()->setCursorPosition(std::clamp(start, 0, static_cast<int>(lineEdit()->text().size())));
}

int ComboBox::SelLength() const
{
    return isEditable() ? static_cast<int>(lineEdit()->selectedText().size()) : 0;
}

void ComboBox::SetSelLength(int length)
{
    if (!isEditable())
        return;
    const int start = SelStart();
    // The length is cut at the end of the text: with "hello", start 3 and length 9, two characters
    // are selected.
    lineEdit()->setSelection(
        start, std::clamp(length, 0, static_cast<int>(lineEdit()->text().size()) - start));
}

bool ComboBox::pickItem(int index)
{
    if (index < 0 || index >= count() || !isEnabled() || m_locked)
        return false;
    setCurrentIndex(index); // as the popup does: index and text change first
    emit activated(index);
    return true;
}

void ComboBox::typeText(const QString& text)
{
    // The events go to the same object the KeyPressFilter was given.
    QWidget* target = isEditable() ? static_cast<QWidget*>(lineEdit()) : this;
    for (const QChar ch : text) {
        const bool back = ch.unicode() == vbKeyBack;
        // A backspace is sent as a key without text; other characters carry key code 0 and only
        // their text.
        QKeyEvent press(QEvent::KeyPress, back ? int(Qt::Key_Backspace) : 0, Qt::NoModifier,
            back ? QString() : QString(ch));
        QApplication::sendEvent(target, &press);
    }
}

namespace
{
    bool MovesTheItem(int key)
    {
        return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
            || key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_F4;
    }
} // namespace

void ComboBox::showPopup()
{
    if (!m_locked)
        QComboBox::showPopup();
}

void ComboBox::keyPressEvent(QKeyEvent* event)
{
    // Alt is held back as well because Alt with an arrow key opens the list.
    if (m_locked && (MovesTheItem(event->key()) || (event->modifiers() & Qt::AltModifier))) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void ComboBox::wheelEvent(QWheelEvent* event)
{
    if (m_locked) {
        // Accepting the event keeps it from passing to the parent, which might scroll instead.
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace ui
