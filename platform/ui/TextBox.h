// A single-line text box. Change is raised, nested and synchronously, whenever the text differs from
// before: when the user edits it and when code sets a different text (the same text raises nothing;
// inside a QuietScope a code change raises nothing either).
// Lengths count UTF-16 units.
#pragma once

#include "Event.h"

#include <QLineEdit>
#include <algorithm>
#include <functional>

namespace ui
{

class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString& text);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const { return selectedText(); }
    int MaxLength() const { return m_maxLength; } // 0 = no limit
    void SetMaxLength(int length);
    // What the user brings in (typing, a paste, a drop, an input method) stops at `length` characters
    // (0 = no limit); unlike MaxLength, a text set by code is kept whole.
    int TypingLimit() const { return m_typingLimit; }
    void SetTypingLimit(int length);
    // A paste or a drop brings in no character typing could not (PastedText.h).
    // What the user's edits (typing, a paste, a drop) may bring in: only these characters, so the text
    // stays what deleting characters from the text code set last, and inserting these, can make of it
    // (empty: anything). An edit that brings in any other character is undone whole, before Change.
    QString InsertableCharacters() const { return m_insertable; }
    void SetInsertableCharacters(const QString& characters);
    bool Locked() const { return isReadOnly(); }
    void SetLocked(bool locked) { setReadOnly(locked); }

    QString PasswordChar() const
    {
        return echoMode() == QLineEdit::Password ? QStringLiteral("*") : QString();
    }
    void SetPasswordChar(const QString& ch)
    {
        setEchoMode(ch.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    }

    Event<> onChange;
    Event<int& /*keyCode*/, int /*shift*/> onKeyDown; // before KeyPress; 0 drops the key
    Event<int& /*keyAscii*/> onKeyPress;
    Event<> onDblClick;

    // Test seam: types `text` as key presses at the cursor (KeyPress filtering applies).
    void typeText(const QString& text);
    // Test seams: a context-menu paste (no KeyPress; Change; MaxLength holds) over the selection at the
    // cursor, and a double-click on the box.
    void paste(const QString& text);
    void dblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool InsertsOnly(const QString& edited) const;
    // A user's edit as the box takes it: false refuses it; a text grown past the typing limit is cut to
    // what fits.
    bool AcceptEdit(QString& edited, int& cursor) const;
    void InstallEditValidator();

    QString m_last;
    QString m_base; // the text as code set it last
    QString m_insertable;
    int m_maxLength = 0;
    int m_typingLimit = 0;
};

} // namespace ui
