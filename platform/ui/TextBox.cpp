#include "TextBox.h"

#include "KeyDownFilter.h"
#include "KeyPressFilter.h"
#include "PastedText.h"
#include "QuietScope.h"
#include "TypedEdit.h"
#include "UserEditValidator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace ui
{

namespace
{
    constexpr int kQtUnlimitedLength = 32767;
    constexpr int kFirstPrintableKey = 32;
} // namespace

TextBox::TextBox(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!isModified())
            m_base = text;
        if (text == m_last)
            return;
        m_last = text;
        if (onChange)
            onChange();
    });
    new KeyPressFilter(this, [this](int& keyAscii) {
        if (m_typingLimit > 0 && keyAscii >= kFirstPrintableKey
            && static_cast<int>(text().size()) - SelLength() >= m_typingLimit) {
            keyAscii = 0;
            return;
        }
        if (onKeyPress)
            onKeyPress(keyAscii);
    });
    // Installed last, so it runs first: KeyDown comes before KeyPress.
    new KeyDownFilter(this, [this](int& keyCode, int shift) {
        if (onKeyDown)
            onKeyDown(keyCode, shift);
    });
    // A paste or a drop brings in only what typing could.
    InstallEditValidator();
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (onDblClick)
        onDblClick();
}

void TextBox::SetText(const QString& text)
{
    if (text == this->text())
        return;
    if (IsQuiet()) {
        const QSignalBlocker blocker(this);
        setText(text);
        m_last = this->text(); // cut to MaxLength like the display
        m_base = m_last;
        return;
    }
    setText(text); // textChanged -> Change, synchronously
}

int TextBox::SelStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TextBox::SetSelStart(int start)
{
    setCursorPosition(std::clamp(start, 0, static_cast<int>(text().size())));
}

int TextBox::SelLength() const
{
    return static_cast<int>(selectedText().size());
}

void TextBox::SetSelLength(int length)
{
    const int start = SelStart();
    setSelection(start, std::clamp(length, 0, static_cast<int>(text().size()) - start));
}

void TextBox::SetMaxLength(int length)
{
    m_maxLength = std::max(0, length);
    setMaxLength(m_maxLength == 0 ? kQtUnlimitedLength : m_maxLength);
}

void TextBox::SetInsertableCharacters(const QString& characters)
{
    m_insertable = characters;
    InstallEditValidator();
}

void TextBox::SetTypingLimit(int length)
{
    m_typingLimit = std::max(0, length);
    InstallEditValidator();
}

void TextBox::InstallEditValidator()
{
    if (!validator())
        setValidator(new UserEditValidator(
            this, [this](QString& edited, int& cursor) { return AcceptEdit(edited, cursor); }));
}

bool TextBox::AcceptEdit(QString& edited, int& cursor) const
{
    QString kept = edited;
    int keptCursor = cursor;
    DropUntypeable(m_last, kept, keptCursor);
    if (!InsertsOnly(kept))
        return false;
    edited = kept;
    cursor = keptCursor;
    // An edit keeps of what it brought in only what fits the limit; a deletion stands whole, so a longer
    // name set by code shortens as the user deletes, and a replacement in it brings in nothing past it.
    if (m_typingLimit == 0)
        return true;
    edited = FitTypedEdit(
        m_last, edited, [this](const QString& text) { return text.size() <= m_typingLimit; }, cursor);
    return true;
}

bool TextBox::InsertsOnly(const QString& edited) const
{
    if (m_insertable.isEmpty())
        return true;
    // Deleting and inserting the allowed characters keeps the other characters of the base text, in
    // their order: what is left of the edited text without the allowed ones is a subsequence of it.
    qsizetype b = 0;
    for (const QChar c : edited) {
        if (m_insertable.contains(c))
            continue;
        while (b < m_base.size() && m_base.at(b) != c)
            ++b;
        if (b == m_base.size())
            return false;
        ++b;
    }
    return true;
}

void TextBox::typeText(const QString& text)
{
    for (const QChar ch : text) {
        const bool back = ch.unicode() == vbKeyBack;
        QKeyEvent press(QEvent::KeyPress, back ? int(Qt::Key_Backspace) : 0, Qt::NoModifier,
            back ? QString() : QString(ch));
        QApplication::sendEvent(this, &press);
    }
}

void TextBox::paste(const QString& text)
{
    insert(text); // replaces the selection; QLineEdit keeps MaxLength
}

void TextBox::dblClick()
{
    const QPointF pos(rect().center());
    QMouseEvent event(
        QEvent::MouseButtonDblClick, pos, mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(this, &event);
}

} // namespace ui
