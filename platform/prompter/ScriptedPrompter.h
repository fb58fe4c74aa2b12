// A prompter for tests: answers dialogs from a queue, records every dialog shown (kind, title, text,
// buttons, icon), and records an error for each dialog the script did not expect (no answer queued,
// an answer of another kind, a message text other than the one expected, a button the box does not
// have); such a dialog is answered as if closed (closeResult). The error handler (e.g. one that calls
// ADD_FAILURE) is called for each error as it happens.
#pragma once

#include "Prompter.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace prompter
{

// One dialog as it was shown.
struct ShownDialog {
    DialogKind kind = DialogKind::MessageBox;
    QString title; // the caption shown
    TitleKind titleKind = TitleKind::Given; // message boxes: how the caller gave the title
    QString text; // message text or input prompt
    int style = 0; // message box style as passed
    int buttons = 0; // style & kButtonsMask
    int icon = 0; // style & kIconMask
    QString defaultText; // input box
    FileDialogRequest file; // file dialogs
    std::int32_t initialColor = 0; // colour dialog
};

class ScriptedPrompter : public Prompter
{
public:
    using ErrorHandler = std::function<void(const QString& error)>;

    ScriptedPrompter() = default;

    // Queue answers, in the order the dialogs will appear.
    ScriptedPrompter& answerMsgBox(int result);
    ScriptedPrompter& answerMsgBox(const QString& expectedText, int result);
    ScriptedPrompter& answerInput(const QString& text);
    ScriptedPrompter& cancelInput();
    ScriptedPrompter& answerOpen(const QString& path);
    ScriptedPrompter& answerSave(const QString& path);
    ScriptedPrompter& cancelFile(); // cancels the next open or save dialog
    ScriptedPrompter& answerColor(std::int32_t vbColor);
    ScriptedPrompter& cancelColor();

    const std::vector<ShownDialog>& shown() const { return m_shown; }
    QStringList shownTexts() const; // texts/prompts of every dialog shown, in order
    const QStringList& errors() const { return m_errors; }
    std::size_t pendingAnswers() const { return m_answers.size(); }

    void setErrorHandler(ErrorHandler handler) { m_onError = std::move(handler); }
    // Called for every dialog while it is "open" (before its answer is returned), e.g. to run
    // QCoreApplication::processEvents() once as the real modal loop would, or to click something.
    using ShownHandler = std::function<void(const ShownDialog& dialog)>;
    void setWhileOpen(ShownHandler handler) { m_whileOpen = std::move(handler); }
    // Answers every message box no queued answer is left for (the queue comes first): the button it
    // returns, or the box's close result when that is not one of the box's buttons. An empty answerer
    // (the default) leaves such a box unexpected.
    using Answerer = std::function<int(const ShownDialog& dialog)>;
    void setAnswerer(Answerer answerer) { m_answerer = std::move(answerer); }
    void clear(); // forgets answers, records and errors

protected:
    int showMessageBox(const MessageBoxRequest& request) override;
    std::optional<QString> showInputBox(const InputBoxRequest& request) override;
    std::optional<QString> showFileDialog(const FileDialogRequest& request) override;
    std::optional<std::int32_t> showColorDialog(const ColorDialogRequest& request) override;

private:
    struct Answer {
        DialogKind kind = DialogKind::MessageBox;
        bool anyFileKind = false;
        int button = vbOK;
        std::optional<QString> expectedText;
        std::optional<QString> text;
        std::optional<std::int32_t> color;
    };

    std::optional<Answer> take(DialogKind kind, const ShownDialog& dialog);
    void fail(const QString& error);

    std::deque<Answer> m_answers;
    std::vector<ShownDialog> m_shown;
    QStringList m_errors;
    ErrorHandler m_onError;
    ShownHandler m_whileOpen;
    Answerer m_answerer;
};

} // namespace prompter
