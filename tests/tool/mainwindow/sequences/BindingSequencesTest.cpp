// Seeded random sequences of a user's acts on the hand-key bindings, on the real main window against a
// simulated panel, in each family (BindingSequence.h says what a sequence does and checks).
//  - CI: a fixed set of seeds per family, and the shrunk sequences kept as named cases (cases/*.scn; CTest
//    lists a new case once the program is built again).
//  - QEL_SEQ_SEEDS=FIRST:LAST (and QEL_SEQ_FAMILY=740,310,... for fewer families) runs those seeds
//    instead; every failure is shrunk (steps dropped while it still fails a check) and printed, and with
//    QEL_SEQ_CASES=DIR written there as a script for qelcfg-scenario.
// A failing sequence prints its seed, its steps, the answers drawn and what disagrees.
#include "BindingSequence.h"
#include "ScenarioRunner.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>

namespace
{
using sequence::Family;
using sequence::Step;

const QString kSequencesDir = QStringLiteral(QEL_SOURCE_DIR "/tests/tool/mainwindow/sequences");

struct Outcome {
    bool passed = true;
    QString error; // the runner's, naming the line
    int step = -1; // the step it failed in (from 0), -1 for the start
    QStringList notDone; // the steps whose act could not be done as drawn, and why
    QStringList answered; // the questions the answerer answered
    // Whether a check failed, not an act: an act that cannot be done says nothing about the bindings.
    bool CheckFailed() const { return !passed && IsCheckFailure(error); }
    static bool IsCheckFailure(const QString& error)
    {
        return error.contains(QStringLiteral("disagree")) || error.contains(QStringLiteral("differ"));
    }
};

// Runs the start, then each step on the same program. An act that cannot be done as drawn (a row the
// panes do not show, a menu item not offered, ...) is noted and the sequence goes on with the next step;
// a failed check ends it.
Outcome RunSequence(const QStringList& start, const std::vector<QStringList>& steps)
{
    ScenarioRunner runner(QStringLiteral(QEL_BUILT_PROGRAM_DIR), kSequencesDir);
    Outcome o;
    o.passed = runner.RunMore(start);
    for (std::size_t i = 0; o.passed && i < steps.size(); ++i) {
        if (runner.RunMore(steps[i]))
            continue;
        o.error = runner.Error();
        o.step = static_cast<int>(i);
        if (Outcome::IsCheckFailure(o.error)) {
            o.passed = false;
            break;
        }
        o.notDone << QStringLiteral("step %1: %2").arg(i + 1).arg(o.error);
        runner.ForgetQueued();
        o.error.clear();
        o.step = -1;
    }
    if (!o.passed && o.error.isEmpty())
        o.error = runner.Error();
    o.answered = runner.AnsweredByAnswerer();
    return o;
}

Outcome RunSteps(const Family& family, const std::vector<Step>& steps)
{
    std::vector<QStringList> lines;
    for (std::size_t i = 0; i < steps.size(); ++i)
        lines.push_back(
            QStringList { QStringLiteral("# step %1: %2").arg(i + 1).arg(steps[i].label) } + steps[i].lines);
    return RunSequence(sequence::Script(family, {}), lines);
}

// A script's start and its steps, parted by its "# step" lines.
std::pair<QStringList, std::vector<QStringList>> Parted(const QStringList& lines)
{
    QStringList start;
    std::vector<QStringList> steps;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("# step ")))
            steps.emplace_back();
        (steps.empty() ? start : steps.back()) << line;
    }
    return { start, steps };
}

constexpr const char* kOutcomeMark = "sequence outcome: ";

// Runs the steps in a new process of this program (what one run leaves in the program's globals must not
// decide whether another fails): whether a check failed, and in which step.
Outcome RunFresh(const Family& family, const std::vector<Step>& steps)
{
    Outcome o;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("sequence.scn")));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly)) {
        o.passed = false;
        o.error = QStringLiteral("cannot write the sequence to run");
        return o;
    }
    file.write(sequence::Script(family, steps).join(QLatin1Char('\n')).toUtf8());
    file.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QEL_SEQ_RUN"), file.fileName());
    env.remove(QStringLiteral("QEL_SEQ_SEEDS"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=SequenceFile.*") });
    child.waitForFinished(600000);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const qsizetype at = out.indexOf(QLatin1String(kOutcomeMark));
    if (at < 0) {
        o.passed = false;
        o.error = QStringLiteral("the run gave no outcome");
        return o;
    }
    const QStringList words = out.mid(at + qsizetype(qstrlen(kOutcomeMark))).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
    o.passed = words.value(0) == QStringLiteral("passed");
    o.step = words.value(1).toInt();
    o.error = out.mid(at).section(QLatin1Char('\n'), 1).section(QStringLiteral("\nsequence end"), 0, 0);
    return o;
}

QString Describe(const Family& family, std::uint32_t seed, const std::vector<Step>& steps, const Outcome& o)
{
    QString text;
    QTextStream out(&text);
    out << "family " << family.name << ", seed " << seed << ": " << steps.size() << " steps\n";
    for (std::size_t i = 0; i < steps.size(); ++i)
        out << (static_cast<int>(i) == o.step ? "> " : "  ") << (i + 1) << ". " << steps[i].label << "\n";
    if (!o.notDone.isEmpty())
        out << "acts not done as drawn:\n  " << o.notDone.join(QStringLiteral("\n  ")) << "\n";
    if (!o.answered.isEmpty())
        out << "questions answered:\n  " << o.answered.join(QStringLiteral("\n  ")) << "\n";
    out << "failure: " << o.error << "\n";
    return text;
}

// Drops steps while the sequence still fails a check, each try in a new process: first everything after
// the failing step, then one step at a time from the end, for as long as a pass drops any.
std::vector<Step> Shrink(const Family& family, std::vector<Step> steps, Outcome& outcome)
{
    if (outcome.step >= 0 && outcome.step + 1 < static_cast<int>(steps.size()))
        steps.resize(static_cast<std::size_t>(outcome.step) + 1);
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (int i = static_cast<int>(steps.size()) - 1; i >= 0 && steps.size() > 1; --i) {
            std::vector<Step> fewer = steps;
            fewer.erase(fewer.begin() + i);
            const Outcome o = RunFresh(family, fewer);
            if (o.CheckFailed()) {
                steps = std::move(fewer);
                outcome = o;
                if (outcome.step >= 0 && outcome.step + 1 < static_cast<int>(steps.size()))
                    steps.resize(static_cast<std::size_t>(outcome.step) + 1);
                dropped = true;
            }
        }
    }
    return steps;
}

void WriteCase(const QString& dir, const Family& family, std::uint32_t seed, const std::vector<Step>& steps,
    const Outcome& o)
{
    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath(QStringLiteral("%1_seed_%2.scn").arg(family.name.toLower()).arg(seed)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    for (const QString& line : Describe(family, seed, steps, o).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out << "# " << line << "\n";
    out << sequence::Script(family, steps).join(QLatin1Char('\n')) << "\n";
}

// ---- CI: fixed seeds per family ----------------------------------------------------------------------

constexpr std::uint32_t kCiSeeds = 10; // seeds 1..kCiSeeds of every family

// Seeds whose sequence fails today: the step of its shrunk form that fails, and what disagrees then.
struct KnownFault {
    const char* family;
    std::uint32_t seed;
    const char* reason;
};
const std::vector<KnownFault> kKnownFaults {
};

struct SeedCase {
    QString family;
    std::uint32_t seed = 0;
};

void PrintTo(const SeedCase& c, std::ostream* os)
{
    *os << c.family.toStdString() << " seed " << c.seed;
}

std::vector<SeedCase> CiSeeds()
{
    std::vector<SeedCase> cases;
    for (const Family& f : sequence::Families())
        for (std::uint32_t seed = 1; seed <= kCiSeeds; ++seed)
            cases.push_back({ f.name, seed });
    return cases;
}

class SeededSequence : public ::testing::TestWithParam<SeedCase>
{
};

TEST_P(SeededSequence, KeepsEveryBindingAgreeing)
{
    const SeedCase& c = GetParam();
    for (const KnownFault& k : kKnownFaults)
        if (c.family == QString::fromLatin1(k.family) && c.seed == k.seed)
            GTEST_SKIP() << "known fault: " << k.reason;
    const Family& family = *sequence::FindFamily(c.family);
    const std::vector<Step> steps = sequence::Draw(family, c.seed);
    const Outcome o = RunSteps(family, steps);
    EXPECT_TRUE(o.passed) << Describe(family, c.seed, steps, o).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Ci, SeededSequence, ::testing::ValuesIn(CiSeeds()), [](const ::testing::TestParamInfo<SeedCase>& info) {
        return "F" + info.param.family.toStdString() + "_Seed" + std::to_string(info.param.seed);
    });

// ---- named cases: shrunk failures kept as scripts ----------------------------------------------------

std::vector<std::string> NamedCases()
{
    std::vector<std::string> names;
    for (const QString& name : QDir(kSequencesDir + QStringLiteral("/cases"))
                                   .entryList({ QStringLiteral("*.scn") }, QDir::Files, QDir::Name))
        names.push_back(QFileInfo(name).completeBaseName().toStdString());
    return names;
}

class NamedSequence : public ::testing::TestWithParam<std::string>
{
};

// A case's lines "# known fault: REASON" mark a fault not mended yet: the case is skipped with the reason.
// Its "# step" lines part the steps, run as a drawn sequence's are.
TEST_P(NamedSequence, KeepsEveryBindingAgreeing)
{
    QFile file(kSequencesDir + QStringLiteral("/cases/") + QString::fromStdString(GetParam())
        + QStringLiteral(".scn"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("# known fault: ")))
            GTEST_SKIP() << line.mid(2).toStdString();
    const auto [start, steps] = Parted(lines);
    const Outcome o = RunSequence(start, steps);
    EXPECT_TRUE(o.passed) << "step " << (o.step + 1) << ": " << o.error.toStdString()
                          << "\nquestions answered:\n  "
                          << o.answered.join(QStringLiteral("\n  ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, NamedSequence, ::testing::ValuesIn(NamedCases()),
    [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NamedSequence);

// ---- many seeds, from the environment ----------------------------------------------------------------

std::optional<std::pair<std::uint32_t, std::uint32_t>> SeedRange()
{
    const QString text = qEnvironmentVariable("QEL_SEQ_SEEDS");
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char(':'));
    const std::uint32_t first = parts.first().toUInt();
    const std::uint32_t last = parts.size() > 1 ? parts.at(1).toUInt() : first;
    return std::pair { first, last };
}

TEST(ManySequences, FromTheEnvironment)
{
    const auto range = SeedRange();
    if (!range)
        GTEST_SKIP()
            << "QEL_SEQ_SEEDS=FIRST:LAST runs those seeds (QEL_SEQ_FAMILY=740,310 for fewer families)";
    QStringList families = qEnvironmentVariable("QEL_SEQ_FAMILY").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (families.isEmpty())
        for (const Family& f : sequence::Families())
            families << f.name;
    const QString casesDir = qEnvironmentVariable("QEL_SEQ_CASES");
    const bool shrink = qEnvironmentVariable("QEL_SEQ_SHRINK") != QStringLiteral("0");
    std::map<QString, int> runs;
    std::map<QString, int> failures;
    for (const QString& name : families) {
        const Family* family = sequence::FindFamily(name);
        ASSERT_NE(family, nullptr) << "no family " << name.toStdString();
        for (std::uint32_t seed = range->first; seed <= range->second; ++seed) {
            std::vector<Step> steps = sequence::Draw(*family, seed);
            Outcome o = RunSteps(*family, steps);
            ++runs[family->name];
            if (o.passed)
                continue;
            // What an earlier run left in the program's globals is no fault of this sequence: it must fail
            // in a process of its own too.
            if (o.CheckFailed() && RunFresh(*family, steps).passed) {
                std::cout << "family " << family->name.toStdString() << ", seed " << seed
                          << ": fails only after other sequences in this process\n";
                continue;
            }
            ++failures[family->name];
            if (shrink && o.CheckFailed())
                steps = Shrink(*family, steps, o);
            ADD_FAILURE() << Describe(*family, seed, steps, o).toStdString();
            if (!casesDir.isEmpty())
                WriteCase(casesDir, *family, seed, steps, o);
        }
    }
    for (const auto& [name, count] : runs)
        std::cout << "family " << name.toStdString() << ": " << count << " sequences, " << failures[name]
                  << " failed\n";
}
// Runs the script QEL_SEQ_RUN names and prints its outcome (the shrinking runs each try so).
TEST(SequenceFile, FromTheEnvironment)
{
    const QString path = qEnvironmentVariable("QEL_SEQ_RUN");
    if (path.isEmpty())
        GTEST_SKIP() << "QEL_SEQ_RUN=SCRIPT runs one sequence script";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto [start, steps] = Parted(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')));
    const Outcome o = RunSequence(start, steps);
    std::cout << kOutcomeMark << (o.passed ? "passed " : (o.CheckFailed() ? "check " : "act ")) << o.step << "\n"
              << o.error.toStdString() << "\nsequence end" << std::endl;
}
} // namespace
