// The masked edit box. Its Text is the displayed text: placeholders not yet typed show the prompt
// character, literals stand in place ("__7", "012-345"). Change is raised whenever the displayed text
// differs from before, when the user types and when code sets it (not inside a QuietScope). Setting
// Mask empties every place silently. A Text set by code fills the places from the left (a shorter text
// leaves the rest empty); one that does not fit the mask (too long, a wrong literal, a character a
// placeholder refuses) fails and changes nothing.
// Placeholders: '#' and '9' digit, '?' letter, 'A'/'a' letter or digit, '&'/'C' any character; a
// placeholder also accepts the prompt character. Every other mask character is a literal.
// With an empty Mask the box is a plain text box.
#pragma once

#include "Event.h"

#include <QLineEdit>
#include <functional>

namespace ui
{

class MaskEdBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit MaskEdBox(QWidget* parent = nullptr);

    QString Mask() const { return m_mask; }
    void SetMask(const QString& mask); // the text becomes all prompts (and literals)
    QChar PromptChar() const { return m_prompt; }
    void SetPromptChar(QChar prompt);
    QString Text() const { return text(); }
    bool SetText(const QString& text);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);

    // Whether `text` fits `mask` with prompt character `prompt` (pure rule, also used by SetText).
    static bool Fits(const QString& mask, QChar prompt, const QString& text);
    static bool IsPlaceholder(QChar maskChar);
    static bool Accepts(QChar maskChar, QChar ch);

    Event<> onChange;
    Event<int& /*keyAscii*/> onKeyPress;

    // Test seam: types `text` as key presses (KeyPress filtering applies; "\b" is Backspace).
    void typeText(const QString& text);
    // Test seam: a context-menu paste. The text overwrites the places from the start of the
    // selection (or the cursor); a result the mask refuses changes nothing. No KeyPress is raised.
    bool paste(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show(const QString& text); // sets the display and raises Change when it differs
    int nextPlaceholder(int from) const;
    int previousPlaceholder(int before) const;
    QString blank() const;

    QString m_mask;
    QChar m_prompt = QLatin1Char('_');
    QString m_last;
};

} // namespace ui
