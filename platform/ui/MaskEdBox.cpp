/*
 * Keeps a line edit's text in step with a mask of placeholders and literals by overwriting places
 * instead of inserting characters. Typed keys, SetText and paste each build a complete candidate
 * text and check it before display. The textChanged handler is the common end of these paths: it
 * compares with m_last, the last accepted text, restores that when the mask refuses the new one,
 * and otherwise raises onChange. Silent changes block signals and must therefore update m_last
 * themselves.
 */
#include "MaskEdBox.h"

#include "KeyPressFilter.h"
#include "QuietScope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace ui
{

MaskEdBox::MaskEdBox(QWidget* parent)
    : QLineEdit(parent)
{
    // Plain text mode (no mask) forwards edits; masked mode handles keys itself.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text == m_last)
            return;
        if (!Fits(m_mask, m_prompt, text)) {
            // Paste, undo and the like cannot put a text into the box that the mask refuses.
            const QSignalBlocker blocker(this);
            setText(m_last);
            return;
        }
        // Stored before onChange, so that a handler which sets the text again is compared with the
        // current one.
        m_last = text;
        if (onChange)
            onChange();
    });
    new KeyPressFilter(this, [this](int& keyAscii) {
        if (onKeyPress)
            onKeyPress(keyAscii);
    });
}

bool MaskEdBox::IsPlaceholder(QChar m)
{
    static const QString placeholders = QStringLiteral("#9?Aa&C");
    return placeholders.contains(m);
}

// Judges typed characters only. The prompt is let through by Fits, not here, so typing '_' on a
// '#' place is refused. Literals accept nothing.
bool MaskEdBox::Accepts(QChar m, QChar ch)
{
    switch (m.unicode()) {
    case '#':
    case '9':
        return ch.isDigit();
    case '?':
        return ch.isLetter();
    case 'A':
    case 'a':
        return ch.isLetterOrNumber();
    case '&':
    case 'C':
        return ch.isPrint();
    default:
        return false;
    }
}

// The text must match the mask place by place and in length. With mask "##-#" and prompt '_',
// "1_-2" fits, while "1-23" fails at its second character.
bool MaskEdBox::Fits(const QString& mask, QChar prompt, const QString& text)
{
    if (mask.isEmpty())
        return true;
    if (text.size() != mask.size())
        return false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar m = mask.at(i);
        const QChar ch = text.at(i);
        if (IsPlaceholder(m)) {
            if (ch != prompt && !Accepts(m, ch))
                return false;
        } else if (ch != m) {
            return false;
        }
    }
    return true;
}

QString MaskEdBox::blank() const
{
    QString t = m_mask;
    for (auto& ch : t)
        if (IsPlaceholder(ch))
            ch = m_prompt;
    return t;
}

void MaskEdBox::show(const QString& text)
{
    // setText moves the cursor to the end, so the position is saved and put back, limited to the
    // new length.
    const int cursor = cursorPosition();
    setText(text); // textChanged -> Change when it differs
    setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
}

void MaskEdBox::SetMask(const QString& mask)
{
    m_mask = mask;
    if (mask.isEmpty())
        return;
    // A new mask empties every place and raises no Change.
    m_last = blank();
    const QSignalBlocker blocker(this);
    setText(m_last);
    setMaxLength(static_cast<int>(mask.size()));
}

void MaskEdBox::SetPromptChar(QChar prompt)
{
    if (m_mask.isEmpty()) {
        m_prompt = prompt;
        return;
    }
    // Only places still showing the old prompt change: with mask "###", "_7_" becomes "*7*" for
    // prompt '*'.
    QString t = text();
    for (qsizetype i = 0; i < t.size() && i < m_mask.size(); ++i)
        if (IsPlaceholder(m_mask.at(i)) && t.at(i) == m_prompt)
            t[i] = prompt;
    // Must precede show, whose textChanged handler checks the text against m_prompt and would
    // otherwise refuse the new prompts.
    m_prompt = prompt;
    show(t);
}

bool MaskEdBox::SetText(const QString& text)
{
    QString full = text;
    // A shorter text fills the places from the left; the rest stay empty.
    if (!m_mask.isEmpty() && full.size() < m_mask.size())
        full += blank().mid(full.size());
    // The check runs on the completed text: with mask "###-###", "012" has become "012-___",
    // whereas "0123" fails because '3' stands where '-' belongs.
    if (!Fits(m_mask, m_prompt, full))
        return false;
    if (full == this->text())
        return true;
    if (IsQuiet()) {
        // The blocked signal cannot update m_last, and a stale value would be put back at the next
        // refused edit.
        m_last = full;
        const QSignalBlocker blocker(this);
        setText(full);
        return true;
    }
    setText(full);
    return true;
}

int MaskEdBox::SelStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

// Moving the cursor drops any selection, so set the start before the length.
void MaskEdBox::SetSelStart(int start)
{
    setCursorPosition(std::clamp(start, 0, static_cast<int>(text().size())));
}

int MaskEdBox::SelLength() const
{
    return static_cast<int>(selectedText().size());
}

void MaskEdBox::SetSelLength(int length)
{
    const int start = SelStart();
    // The length is cut at the end of the text: from start 4 in "012-345", a length of 9 selects 3
    // characters.
    setSelection(start, std::clamp(length, 0, static_cast<int>(text().size()) - start));
}

// The search includes `from` itself, whereas previousPlaceholder starts just left of `before`. In
// "###-###", next from 3 is 4 and previous before 4 is 2.
int MaskEdBox::nextPlaceholder(int from) const
{
    for (int i = std::max(0, from); i < m_mask.size(); ++i)
        if (IsPlaceholder(m_mask.at(i)))
            return i;
    return -1;
}

int MaskEdBox::previousPlaceholder(int before) const
{
    for (int i = std::min(before, static_cast<int>(m_mask.size())) - 1; i >= 0; --i)
        if (IsPlaceholder(m_mask.at(i)))
            return i;
    return -1;
}

void MaskEdBox::keyPressEvent(QKeyEvent* event)
{
    if (m_mask.isEmpty() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QString t = text();
    // The edits below use mask positions as indexes into t, so a text of another length is
    // replaced by the empty mask.
    if (t.size() != m_mask.size())
        t = blank();
    const bool selection = hasSelectedText();
    const int selStart = selection ? selectionStart() : cursorPosition();
    const int selEnd = selection ? selStart + static_cast<int>(selectedText().size()) : selStart;
    auto clearRange = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            if (IsPlaceholder(m_mask.at(i)))
                t[i] = m_prompt;
    };

    // Deleting puts prompts back and shifts nothing. In "012-345" with the cursor at 4, Backspace
    // skips the literal and gives "01_-345" with the cursor at 2; Delete at 3 gives "012-_45" and
    // the cursor stays.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        int cursor = selStart;
        if (selection) {
            clearRange(selStart, selEnd);
        } else if (event->key() == Qt::Key_Backspace) {
            const int p = previousPlaceholder(selStart);
            if (p >= 0) {
                t[p] = m_prompt;
                cursor = p;
            }
        } else {
            const int p = nextPlaceholder(selStart);
            if (p >= 0)
                t[p] = m_prompt;
        }
        setText(t);
        setCursorPosition(cursor);
        return;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint()) {
        const int p = nextPlaceholder(selStart);
        // Tested before the selection is cleared, so a refused key leaves the selected text
        // intact.
        if (p < 0 || !Accepts(m_mask.at(p), typed.at(0)))
            return; // refused: nothing changes
        if (selection)
            clearRange(selStart, selEnd);
        t[p] = typed.at(0);
        setText(t);
        // The cursor jumps over literals: typing 2 at position 2 of "01_-___" gives "012-___" with
        // the cursor at 4.
        const int next = nextPlaceholder(p + 1);
        setCursorPosition(next < 0 ? static_cast<int>(t.size()) : next);
        return;
    }
    // Navigation keys and the rest behave as in a line edit, without changing the text.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QLineEdit::keyPressEvent(event);
        break;
    default:
        // Ignoring the event passes it to the parent widget, so a dialog can still react to Enter
        // or Esc.
        event->ignore();
        break;
    }
}

void MaskEdBox::typeText(const QString& text)
{
    for (const QChar ch : text) {
        const bool back = ch.unicode() == vbKeyBack;
        // Printable characters need no key code, since keyPressEvent reads their text; Backspace
        // is recognised by its code.
        QKeyEvent press(QEvent::KeyPress, back ? int(Qt::Key_Backspace) : 0, Qt::NoModifier,
            back ? QString() : QString(ch));
        QApplication::sendEvent(this, &press);
    }
}

bool MaskEdBox::paste(const QString& pasted)
{
    if (m_mask.isEmpty()) {
        insert(pasted);
        return true;
    }
    const int from = hasSelectedText() ? selectionStart() : cursorPosition();
    QString candidate = text();
    // Overwrites at most what remains. In "___-___" from 4, "12" gives "___-12_", while "1234"
    // makes 8 characters and is refused for its length.
    candidate.replace(from, std::min<qsizetype>(pasted.size(), candidate.size() - from), pasted);
    if (!Fits(m_mask, m_prompt, candidate))
        return false;
    show(candidate);
    setCursorPosition(std::min<int>(from + pasted.size(), candidate.size()));
    return true;
}

} // namespace ui
