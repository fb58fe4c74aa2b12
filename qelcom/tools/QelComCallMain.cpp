// qelcom-call: creates the communication server's control object through the class registry, as the
// configuration tool does, and runs the operations named on the command line, separated by "--":
//
//     qelcom-call [--folder DIR] [--answer 是|否|确定|取消]... OpenQelCom 1 1 50 0 --
//         DownDevice 1 1 1 01020304 描述 0 0 0 0 -- CloseQelCom 1
//
// One line per operation: its name, result=N, then every output argument as name=value; the text of an
// information box the server shows goes out as a line "message: TEXT" before it. The server's questions
// take the --answer words in order. With answers given, or without a display, nobody else can answer:
// a question no answer fits ends the run (error on stderr, the operations after it not run, exit 1).

#include "CallPrompter.h"
#include "ComCreate.h"
#include "ComTypes.h"
#include "IQelComCtl.h"
#include "OperationCall.h"
#include "QelComIds.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

struct Step {
    const qelcom::MemberInfo* member = nullptr;
    std::vector<std::string> inputs;
};

void PrintUsage(const std::string& error)
{
    std::cerr << "qelcom-call: " << error << "\n"
              << "usage: qelcom-call [--folder DIR] [--answer 是|否|确定|取消]... OPERATION ARG... "
                 "[-- OPERATION ARG...]...\n"
              << "operations:";
    for (const qelcom::MemberInfo& member : qelcom::QelComOperations()) {
        std::cerr << "\n  " << member.name;
        for (std::size_t i = 0; i < member.params.size(); ++i)
            if (member.IsInput(i))
                std::cerr << " " << member.params[i].name;
    }
    std::cerr << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    std::size_t pos = 0;
    std::vector<std::string> answers;
    while (pos < words.size() && (words[pos] == "--folder" || words[pos] == "--answer")) {
        const std::string& option = words[pos];
        if (pos + 1 >= words.size()) {
            PrintUsage(option == "--folder" ? "--folder needs a folder" : "--answer needs 是, 否, 确定 or 取消");
            return kExitUsage;
        }
        const std::string& value = words[pos + 1];
        if (option == "--folder") {
            ::setenv("QELCFG_HOME", value.c_str(), 1);
        } else if (qelcom::CallPrompter::ButtonOf(value)) {
            answers.push_back(value);
        } else {
            PrintUsage("--answer takes 是, 否, 确定 or 取消, not \"" + value + "\"");
            return kExitUsage;
        }
        pos += 2;
    }
    std::vector<Step> steps;
    while (pos < words.size()) {
        Step step;
        step.member = qelcom::FindOperation(words[pos]);
        if (!step.member) {
            PrintUsage("unknown operation \"" + words[pos] + "\"");
            return kExitUsage;
        }
        ++pos;
        while (pos < words.size() && words[pos] != "--")
            step.inputs.push_back(words[pos++]);
        if (pos < words.size())
            ++pos; // the separator
        if (const std::string error = qelcom::CheckOperationInputs(*step.member, step.inputs);
            !error.empty()) {
            PrintUsage(error);
            return kExitUsage;
        }
        steps.push_back(std::move(step));
    }
    if (steps.empty()) {
        PrintUsage("no operation given");
        return kExitUsage;
    }

    // The server's own message boxes need an application; without a display they cannot be shown.
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!display)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    bool unanswered = false;
    bool releasing = false;
    qelcom::CallPrompter answering(
        [](const QString& text) { std::cout << "message: " << text.toStdString() << std::endl; },
        [&](const QString& error) {
            unanswered = true;
            std::cerr << "qelcom-call: " << error.toStdString()
                      << (releasing ? " (asked as the server was released)" : "") << std::endl;
        });
    for (const std::string& answer : answers)
        answering.Answer(answer);
    // With a display and no answers given, the server's boxes are shown for a user to answer.
    std::optional<prompter::ScopedPrompter> scripted;
    if (!answers.empty() || !display)
        scripted.emplace(answering);

    comlite::ComPtr<qelcom::IQelComCtl> control;
    const comlite::HRESULT hr = comlite::CoCreateInstance(qelcom::CLSID_QelComCtl, control);
    if (comlite::FAILED(hr)) {
        std::cerr << "qelcom-call: cannot create QelComCtl: " << comlite::HResultName(hr) << std::endl;
        return kExitFailure;
    }
    std::size_t done = 0;
    for (const Step& step : steps) {
        const qelcom::OperationOutcome outcome = qelcom::CallOperation(*control, *step.member, step.inputs);
        std::cout << qelcom::FormatOutcome(*step.member, outcome) << std::endl;
        ++done;
        if (unanswered)
            break;
    }
    const bool stopped = unanswered;
    // Releasing the server may ask once more (unsent batch definitions); it is answered the same way.
    releasing = true;
    control.Reset();
    if (stopped) {
        std::cerr << "qelcom-call: stopped after " << steps[done - 1].member->name << "; "
                  << steps.size() - done << " operation(s) not run" << std::endl;
        return kExitFailure;
    }
    if (unanswered)
        return kExitFailure;
    if (answering.UnusedAnswers() > 0)
        std::cerr << "qelcom-call: " << answering.UnusedAnswers() << " answer(s) not used" << std::endl;
    return 0;
}
