/*
 * Answers the server's message boxes from a queue filled in advance by Answer. The base class
 * holds the button codes and decides whether the next one fits; this class keeps the matching
 * words beside them, for its error texts only. Both queues must therefore gain and lose entries
 * together.
 */
#include "CallPrompter.h"

namespace qelcom
{

namespace
{

    struct AnswerWord {
        const char* word;
        int button;
    };
    constexpr AnswerWord kWords[] = {
        { "是", prompter::vbYes },
        { "否", prompter::vbNo },
        { "确定", prompter::vbOK },
        { "取消", prompter::vbCancel },
    };

    // The buttons of a box as their words, e.g. "是/否".
    QString ButtonWords(int style)
    {
        switch (style & prompter::kButtonsMask) {
        case prompter::vbOKCancel:
            return QStringLiteral("确定/取消");
        case prompter::vbAbortRetryIgnore:
            return QStringLiteral("中止/重试/忽略");
        case prompter::vbYesNoCancel:
            return QStringLiteral("是/否/取消");
        case prompter::vbYesNo:
            return QStringLiteral("是/否");
        case prompter::vbRetryCancel:
            return QStringLiteral("重试/取消");
        default:
            return QStringLiteral("确定");
        }
    }

} // namespace

CallPrompter::CallPrompter(Report message, Report error)
    : m_message(std::move(message))
    , m_error(std::move(error))
{
}

std::optional<int> CallPrompter::ButtonOf(const std::string& word)
{
    for (const AnswerWord& w : kWords)
        if (word == w.word)
            return w.button;
    return std::nullopt;
}

void CallPrompter::Answer(const std::string& word)
{
    const std::optional<int> button = ButtonOf(word);
    // An unknown word is dropped without a sign, so callers test it with ButtonOf first.
    if (!button)
        return;
    answerMsgBox(*button);
    m_words.push_back(QString::fromStdString(word));
}

int CallPrompter::showMessageBox(const prompter::MessageBoxRequest& request)
{
    if (request.buttons() == prompter::vbOKOnly) {
        if (m_message)
            m_message(request.text);
        return prompter::vbOK;
    }
    // The counts before the call show afterwards whether the base class used up an answer and
    // whether it logged an error.
    const std::size_t answersBefore = pendingAnswers();
    const qsizetype errorsBefore = errors().size();
    const int result = ScriptedPrompter::showMessageBox(request);
    QString given;
    // The word is removed even when the answer fitted, or the words would fall out of step with
    // the button codes.
    if (pendingAnswers() < answersBefore && !m_words.empty()) {
        given = m_words.front();
        m_words.pop_front();
    }
    if (errors().size() == errorsBefore)
        return result;
    // Counts each failed question, while the report below comes once per text: the same question
    // failing three times adds 3 but gives one message.
    ++m_unanswered;
    const QString question = QStringLiteral("\"") + request.text + QStringLiteral("\" (")
        + ButtonWords(request.style) + QLatin1Char(')');
    if (m_error && !m_reported.contains(request.text)) {
        m_reported << request.text;
        m_error(given.isEmpty()
                ? QStringLiteral("no answer left for the question ") + question
                    + QStringLiteral("; give one with --answer")
                : QStringLiteral("the answer ") + given + QStringLiteral(" does not fit the question ")
                    + question);
    }
    return result;
}

} // namespace qelcom
