/*
 * Plays back queued answers in place of real dialogs and records what was shown. Each show method
 * copies its request into a ShownDialog and passes it to take(), which records it, runs the
 * while-open handler and removes the front answer if its kind fits. Misfits go through fail(), and
 * the dialog then answers as if closed or cancelled. A message box that finds the queue empty goes
 * to the answerer instead, when one is set. The queue is strictly first in, first out, so answers
 * must be queued in the order the dialogs take them.
 */
#include "ScriptedPrompter.h"

namespace prompter
{

namespace
{

    QString kindName(DialogKind kind)
    {
        switch (kind) {
        case DialogKind::MessageBox:
            return QStringLiteral("message box");
        case DialogKind::InputBox:
            return QStringLiteral("input box");
        case DialogKind::FileOpen:
            return QStringLiteral("file open dialog");
        case DialogKind::FileSave:
            return QStringLiteral("file save dialog");
        case DialogKind::Color:
            return QStringLiteral("colour dialog");
        }
        return QString();
    }

    // Has to agree with the button sets that QtPrompter shows, so that a script cannot press a
    // button a real box would lack.
    bool boxHasButton(int style, int result)
    {
        switch (style & kButtonsMask) {
        case vbOKOnly:
            return result == vbOK;
        case vbOKCancel:
            return result == vbOK || result == vbCancel;
        case vbAbortRetryIgnore:
            return result == vbAbort || result == vbRetry || result == vbIgnore;
        case vbYesNoCancel:
            return result == vbYes || result == vbNo || result == vbCancel;
        case vbYesNo:
            return result == vbYes || result == vbNo;
        case vbRetryCancel:
            return result == vbRetry || result == vbCancel;
        default:
            return false;
        }
    }

} // namespace

ScriptedPrompter& ScriptedPrompter::answerMsgBox(int result)
{
    // Answer's kind is MessageBox by default, so it is not set here. With expectedText left unset,
    // take() accepts any message.
    Answer a;
    a.button = result;
    m_answers.push_back(a);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerMsgBox(const QString& expectedText, int result)
{
    Answer a;
    a.button = result;
    a.expectedText = expectedText;
    m_answers.push_back(a);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerInput(const QString& text)
{
    Answer a;
    a.kind = DialogKind::InputBox;
    a.text = text;
    m_answers.push_back(a);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::cancelInput()
{
    // Leaving the text unset is what marks a cancel: showInputBox() passes the std::nullopt on.
    // answerInput(QString()) instead answers an accepted, empty field.
    Answer a;
    a.kind = DialogKind::InputBox;
    m_answers.push_back(a);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerOpen(const QString& path)
{
    Answer a;
    a.kind = DialogKind::FileOpen;
    a.text = path;
    m_answers.push_back(a);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerSave(const QString& path)
{
    Answer a;
    a.kind = DialogKind::FileSave;
    a.text = path;
    m_answers.push_back(a);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::cancelFile()
{
    Answer a;
    // The kind is a placeholder: anyFileKind makes the answer fit a save dialog too. It does show
    // in the error text, as "file open dialog", when some other dialog comes first.
    a.kind = DialogKind::FileOpen;
    a.anyFileKind = true;
    m_answers.push_back(a);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerColor(std::int32_t vbColor)
{
    Answer a;
    a.kind = DialogKind::Color;
    a.color = vbColor;
    m_answers.push_back(a);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::cancelColor()
{
    Answer a;
    // The colour stays unset, which showColorDialog() returns as a cancel. Black is 0 and
    // therefore a real answer.
    a.kind = DialogKind::Color;
    m_answers.push_back(a);
    return *this;
}

QStringList ScriptedPrompter::shownTexts() const
{
    QStringList texts;
    for (const ShownDialog& d : m_shown)
        texts << d.text;
    return texts;
}

// The error handler, the while-open handler and the answerer stay installed.
void ScriptedPrompter::clear()
{
    m_answers.clear();
    m_shown.clear();
    m_errors.clear();
}

void ScriptedPrompter::fail(const QString& error)
{
    // Recorded before the handler is called, so the handler already finds this error in errors().
    m_errors << error;
    if (m_onError)
        m_onError(error);
}

// Answers the front of the queue if it fits the dialog, else std::nullopt after reporting an
// error. An unexpected message text is reported too, but the answer is still used up and returned.
std::optional<ScriptedPrompter::Answer> ScriptedPrompter::take(DialogKind kind, const ShownDialog& dialog)
{
    // Recorded first, so dialogs that turn out to be unexpected appear in shown() as well.
    m_shown.push_back(dialog);
    const QString what = kindName(kind) + QStringLiteral(" \"") + dialog.title + QStringLiteral("\": \"")
        + dialog.text + QLatin1Char('"');
    // A dialog nobody answers is reported before anything runs while it is open, so that the errors
    // stand in the order the dialogs came.
    if (m_answers.empty()) {
        fail(QStringLiteral("unexpected ") + what);
        if (m_whileOpen)
            m_whileOpen(dialog);
        return std::nullopt;
    }
    if (m_whileOpen)
        m_whileOpen(dialog);
    // Checked again because the handler may itself show a dialog on this prompter. With one answer
    // queued, the inner dialog takes it and the outer one finds the queue empty here.
    if (m_answers.empty()) {
        fail(QStringLiteral("unexpected ") + what);
        return std::nullopt;
    }
    // Read after the handler has run, since the handler may have changed the queue; a reference
    // taken earlier could dangle.
    const Answer& next = m_answers.front();
    const bool fileKind = kind == DialogKind::FileOpen || kind == DialogKind::FileSave;
    const bool kindMatches = next.kind == kind || (next.anyFileKind && fileKind);
    if (!kindMatches) {
        // The queued answer stays for the dialog it was meant for.
        fail(QStringLiteral("unexpected ") + what + QStringLiteral(" (next answer is for a ")
            + kindName(next.kind) + QLatin1Char(')'));
        return std::nullopt;
    }
    // Copied before pop_front(), which destroys the element that next refers to.
    Answer answer = next;
    m_answers.pop_front();
    if (answer.expectedText && *answer.expectedText != dialog.text)
        fail(QStringLiteral("expected message \"") + *answer.expectedText + QStringLiteral("\", shown ")
            + what);
    return answer;
}

int ScriptedPrompter::showMessageBox(const MessageBoxRequest& request)
{
    ShownDialog d;
    d.kind = DialogKind::MessageBox;
    d.title = request.title;
    d.titleKind = request.titleKind;
    d.text = request.text;
    d.style = request.style;
    d.buttons = request.buttons();
    d.icon = request.icon();
    // The answerer's boxes skip take(), so recording and the while-open handler are repeated here.
    // A button the box does not have quietly becomes the close result, without the error a queued
    // answer would cause.
    if (m_answers.empty() && m_answerer) {
        m_shown.push_back(d);
        if (m_whileOpen)
            m_whileOpen(d);
        const int button = m_answerer(d);
        return boxHasButton(request.style, button) ? button : closeResult(request.style);
    }
    const std::optional<Answer> answer = take(d.kind, d);
    if (!answer)
        return closeResult(request.style);
    // The answer has already left the queue here. For example, vbOK queued for a vbYesNo box is
    // reported and the box answers vbNo.
    if (!boxHasButton(request.style, answer->button)) {
        fail(QStringLiteral("scripted answer %1 is not a button of message box \"%2\"")
                 .arg(answer->button)
                 .arg(request.text));
        return closeResult(request.style);
    }
    return answer->button;
}

std::optional<QString> ScriptedPrompter::showInputBox(const InputBoxRequest& request)
{
    ShownDialog d;
    d.kind = DialogKind::InputBox;
    d.title = request.title;
    d.text = request.prompt;
    d.defaultText = request.defaultText;
    const std::optional<Answer> answer = take(d.kind, d);
    // A missing answer and a queued cancel look the same to the caller; errors() tells them apart.
    return answer ? answer->text : std::nullopt;
}

std::optional<QString> ScriptedPrompter::showFileDialog(const FileDialogRequest& request)
{
    ShownDialog d;
    // ShowOpen() or ShowSave() has already set the kind, which decides whether an open or a save
    // answer fits.
    d.kind = request.kind;
    d.title = request.title;
    // A file dialog has no message, so its title stands in for the text in shownTexts() and in
    // error messages.
    d.text = request.title;
    d.file = request;
    const std::optional<Answer> answer = take(d.kind, d);
    return answer ? answer->text : std::nullopt;
}

std::optional<std::int32_t> ScriptedPrompter::showColorDialog(const ColorDialogRequest& request)
{
    ShownDialog d;
    d.kind = DialogKind::Color;
    // Title and text stay empty for a colour dialog, so it adds an empty entry to shownTexts().
    d.initialColor = request.initialColor;
    const std::optional<Answer> answer = take(d.kind, d);
    return answer ? answer->color : std::nullopt;
}

} // namespace prompter
