#pragma once

// The prompter of qelcom-call. The server's questions take the answers given on the command line, in
// order, through the scripted prompter; an information box (OK only) is reported and needs no answer.
// A question that no answer fits (none left, or the next one is not a button of the box) is answered as
// closing the box would answer it, so that the operation ends at once instead of waiting for a user who
// is not there, and it is reported as an error.

#include "ScriptedPrompter.h"

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace qelcom
{

class CallPrompter : public prompter::ScriptedPrompter
{
public:
    using Report = std::function<void(const QString& text)>;

    // `message` receives the text of every information box, `error` one line for every question that
    // could not be answered (once per question text).
    CallPrompter(Report message, Report error);

    // The button an answer word stands for: 是, 否, 确定, 取消; nothing for another word.
    static std::optional<int> ButtonOf(const std::string& word);
    // Queues the answer (a word ButtonOf knows).
    void Answer(const std::string& word);

    // Questions left unanswered so far.
    int Unanswered() const { return m_unanswered; }
    // Answers given and not used.
    std::size_t UnusedAnswers() const { return pendingAnswers(); }

protected:
    int showMessageBox(const prompter::MessageBoxRequest& request) override;

private:
    Report m_message;
    Report m_error;
    std::deque<QString> m_words; // the queued answers' words, in step with the scripted queue
    QStringList m_reported;
    int m_unanswered = 0;
};

} // namespace qelcom
