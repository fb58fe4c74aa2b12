// qelcom-call: creates the communication server's control object through the class registry, as the
// configuration tool does, and runs the operations named on the command line, separated by "--":
//
//     qelcom-call [--folder DIR] OpenQelCom 1 1 50 0 -- DownDevice 1 1 1 01020304 描述 0 0 0 0 -- CloseQelCom
//     1
//
// One line per operation: its name, result=N, then every output argument as name=value.

#include "ComCreate.h"
#include "ComTypes.h"
#include "IQelComCtl.h"
#include "OperationCall.h"
#include "QelComIds.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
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
              << "usage: qelcom-call [--folder DIR] OPERATION ARG... [-- OPERATION ARG...]...\n"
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
    if (pos < words.size() && words[pos] == "--folder") {
        if (pos + 1 >= words.size()) {
            PrintUsage("--folder needs a folder");
            return kExitUsage;
        }
        ::setenv("QELCFG_HOME", words[pos + 1].c_str(), 1);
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
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    comlite::ComPtr<qelcom::IQelComCtl> control;
    const comlite::HRESULT hr = comlite::CoCreateInstance(qelcom::CLSID_QelComCtl, control);
    if (comlite::FAILED(hr)) {
        std::cerr << "qelcom-call: cannot create QelComCtl: " << comlite::HResultName(hr) << std::endl;
        return kExitFailure;
    }
    for (const Step& step : steps) {
        const qelcom::OperationOutcome outcome = qelcom::CallOperation(*control, *step.member, step.inputs);
        std::cout << qelcom::FormatOutcome(*step.member, outcome) << std::endl;
    }
    control.Reset();
    return 0;
}
