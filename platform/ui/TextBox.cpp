#include "TextBox.h"

#include "KeyDownFilter.h"
#include "KeyPressFilter.h"
#include "QuietScope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QValidator>

namespace ui
{

namespace
{
    constexpr int kQtUnlimitedLength = 32767;
    constexpr int kFirstPrintableKey = 32;

    // Refuses a user's edit that the box's InsertsOnly does not allow; the line edit then undoes it.
    // A text set by code (the box is not modified by the user then) is always taken.
    class InsertableValidator : public QValidator
    {
    public:
        InsertableValidator(TextBox* box, std::function<bool(const QString&)> allowed)
            : QValidator(box)
            , m_box(box)
            , m_allowed(std::move(allowed))
        {
        }
        State validate(QString& input, int&) const override
        {
            return !m_box->isModified() || m_allowed(input) ? Acceptable : Invalid;
        }

    private:
        TextBox* m_box;
        std::function<bool(const QString&)> m_allowed;
    };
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
    if (!validator())
        setValidator(
            new InsertableValidator(this, [this](const QString& edited) { return InsertsOnly(edited); }));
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
