// Starts the main window on the large project (BenchProject: 64 controllers x 8 loops x 242 devices) in
// a temporary program folder, as the login hands over to it, and measures the time to a ready window
// (constructed, loaded in the normal start-up order, shown and its events handled) and the peak memory.
// The plain sqlite3 read of the same rows (every controller, loop, device, hand-key, zone and equation
// row the start-up reads) is timed in the same run; targets: ready in under 2 s, at most 2.3 times the
// plain read and at most 3.5 times its CPU time, peak memory at most 100 MiB (judge the ratios on the
// best of five runs on two processors, `taskset -c 0,1`). The plain read of the device rows alone is
// shown beside it. Without arguments the program runs itself five times (each start-up in a fresh
// process, so each peak memory is its own) and prints the build type, the processor model and the
// ratios of the best ready and CPU times to the best plain read of the five runs; `--once` runs one
// start-up and prints its figures. The controllers load through the driver registered for their
// type, as the program registers them (ModelDrivers); a family without its own driver yet loads through
// the pending one.
// The controllers' stored items are read ahead on worker threads as the program reads them, so the
// CPU time (all threads) is shown beside the wall-clock time, and the pages touched for the first time
// (minor faults, costly on a virtual machine) beside the peak memory.
#include "AppInstance.h"
#include "BenchProject.h"
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsLoopInfo.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ModelDrivers.h"
#include "Prompter.h"
#include "ScriptedPrompter.h"
#include "SimProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <time.h>

namespace
{

constexpr int kPlainRepetitions = 3;
constexpr double kTargetReadyMs = 2000.0;
constexpr double kTargetRatio = 2.3;
constexpr double kTargetCpuRatio = 3.5;
constexpr double kTargetPeakMiB = 100.0;
constexpr double kNsPerMs = 1e6;
constexpr double kKiBPerMiB = 1024.0;

double peakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / kKiBPerMiB; // ru_maxrss is in KiB on Linux
}

// Pages the process touched for the first time (minor faults): on a virtual machine each costs a trap.
long minorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double ms(qint64 ns)
{
    return static_cast<double>(ns) / kNsPerMs;
}

// CPU time of the process (user and system), for runs on a busy machine where the wall clock also
// counts the time other processes had the processor.
qint64 cpuNs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The program folder as the tool finds it: device icons, the port map (every port leads to a line
// nobody listens on) and the registered communication server, as the scenario runner lays it out.
bool prepareFolder(const QString& home, const QString& programDir)
{
    if (!SimProgramFolder::PointAt(home))
        return false;
    if (!SimProgramFolder::CopyIcons(programDir, home))
        std::fprintf(stderr, "warning: no device icons in %s/Data/devico (build qel_program_data)\n",
            qPrintable(programDir));

    const QString regsvr = programDir + QStringLiteral("/qel-regsvr");
    if (!QFile::exists(regsvr)
        || QProcess::execute(regsvr, { programDir + QStringLiteral("/libQelCom.so") }) != 0)
        std::fprintf(
            stderr, "warning: the communication server is not registered (build QelCom, qel-regsvr)\n");

    QDir().mkpath(home + QStringLiteral("/Project"));
    ClsDatabase schema(ClsDatabase::DefaultDatabasePath());
    if (!schema.OpenDb())
        return false;
    schema.CloseDb();
    return BenchProject::Generate(ClsDatabase::DefaultDatabasePath().toStdString());
}

#ifndef QEL_BENCH_BUILD_TYPE
#define QEL_BENCH_BUILD_TYPE "unknown"
#endif

constexpr int kRuns = 5;
const char* const kOnce = "--once";
const char* const kResultTag = "run figures:";

// The processor model the kernel reports (the first "model name" line), or "unknown".
QString processorModel()
{
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (!info.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("unknown");
    // The kernel gives the file no size, so it is read whole rather than walked with atEnd().
    const QStringList lines = QString::fromLocal8Bit(info.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("model name")))
            return line.section(QLatin1Char(':'), 1).trimmed();
    }
    return QStringLiteral("unknown");
}

struct RunFigures {
    double readyMs = 0;
    double plainMs = 0;
    double cpuMs = 0;
    double plainCpuMs = 0;
    double peakMiB = 0;
};

// Runs the start-up `kRuns` times, each in a process of its own, and prints the best of them.
int runSeveral(const QString& self)
{
    std::printf("build type: %s\nprocessor:  %s (%d processors usable)\n", QEL_BENCH_BUILD_TYPE,
        qPrintable(processorModel()), QThread::idealThreadCount());
    const QRegularExpression figures(QStringLiteral(
        "run figures: ready ([0-9.]+) plain ([0-9.]+) cpu ([0-9.]+) plaincpu ([0-9.]+) peak ([0-9.]+)"));
    std::vector<RunFigures> runs;
    for (int i = 1; i <= kRuns; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(self, { QString::fromLatin1(kOnce) });
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed\n", i);
            return 1;
        }
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        const QRegularExpressionMatch m = figures.match(out);
        if (!m.hasMatch()) {
            std::fprintf(stderr, "run %d printed no figures:\n%s\n", i, qPrintable(out));
            return 1;
        }
        const RunFigures r { m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
            m.captured(4).toDouble(), m.captured(5).toDouble() };
        std::printf("run %d: ready %.1f ms, plain read %.1f ms, cpu %.1f ms (plain %.1f ms), peak %.1f MiB\n", i,
            r.readyMs, r.plainMs, r.cpuMs, r.plainCpuMs, r.peakMiB);
        runs.push_back(r);
    }
    const auto best = [&](double RunFigures::*field) {
        double b = std::numeric_limits<double>::max();
        for (const RunFigures& r : runs)
            b = std::min(b, r.*field);
        return b;
    };
    double peak = 0;
    for (const RunFigures& r : runs)
        peak = std::max(peak, r.peakMiB);
    const double ratio = best(&RunFigures::readyMs) / std::max(best(&RunFigures::plainMs), 1e-3);
    const double cpuRatio = best(&RunFigures::cpuMs) / std::max(best(&RunFigures::plainCpuMs), 1e-3);
    std::printf("\nbest of %d: ready %.1f ms, plain read %.1f ms: ratio %.2f (target <= %.1f) %s\n", kRuns,
        best(&RunFigures::readyMs), best(&RunFigures::plainMs), ratio, kTargetRatio,
        ratio <= kTargetRatio ? "OK" : "OVER TARGET");
    std::printf("best of %d: cpu %.1f ms, plain read %.1f ms: cpu ratio %.2f (target <= %.1f) %s\n", kRuns,
        best(&RunFigures::cpuMs), best(&RunFigures::plainCpuMs), cpuRatio, kTargetCpuRatio,
        cpuRatio <= kTargetCpuRatio ? "OK" : "OVER TARGET");
    std::printf("highest peak memory: %.1f MiB (target <= %.0f MiB) %s\n", peak, kTargetPeakMiB,
        peak <= kTargetPeakMiB ? "OK" : "OVER TARGET");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2 || std::string(argv[1]) != kOnce)
        return runSeveral(QCoreApplication::applicationFilePath());
    QApplication::setQuitOnLastWindowClosed(false);
    ModelDrivers::RegisterAll();
    // Any message box the start-up shows is recorded and reported (none is expected).
    prompter::ScriptedPrompter answers;
    const prompter::ScopedPrompter scope(answers);

    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot make a temporary program folder\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    if (!prepareFolder(home.path(), QStringLiteral(QEL_BUILT_PROGRAM_DIR))) {
        std::fprintf(stderr, "cannot generate the project database\n");
        return 1;
    }
    const std::string dbPath = ClsDatabase::DefaultDatabasePath().toStdString();
    std::printf("generated %d controllers, %d devices in %.0f ms (%s)\n", BenchProject::kControllers,
        BenchProject::kDevices, ms(timer.nsecsElapsed()), dbPath.c_str());

    struct PlainTiming {
        qint64 ns = std::numeric_limits<qint64>::max();
        qint64 cpu = std::numeric_limits<qint64>::max();
        long long rows = 0;
    };
    const auto timePlain = [&](long long (*read)(const std::string&, long long&)) {
        PlainTiming t;
        for (int i = 0; i < kPlainRepetitions; ++i) {
            timer.restart();
            const qint64 cpuBefore = cpuNs();
            read(dbPath, t.rows);
            t.cpu = std::min(t.cpu, cpuNs() - cpuBefore);
            t.ns = std::min(t.ns, timer.nsecsElapsed());
        }
        return t;
    };
    const PlainTiming plain = timePlain(&BenchProject::PlainReadProject);
    const PlainTiming plainDevices = timePlain(&BenchProject::PlainRead);
    const double rssBefore = peakMiB();
    const long faultsBefore = minorFaults();

    QElapsedTimer clock;
    clock.start();
    const qint64 startCpuNs = cpuNs();
    auto* main = new FrmMain;
    const qint64 constructedNs = clock.nsecsElapsed();
    const bool loaded = main->Form_Load();
    const qint64 loadedNs = clock.nsecsElapsed();
    QCoreApplication::processEvents();
    const qint64 readyNs = clock.nsecsElapsed();
    const qint64 readyCpuNs = cpuNs() - startCpuNs;
    const double peak = peakMiB();
    const long faults = minorFaults() - faultsBefore;

    if (!loaded) {
        std::fprintf(stderr, "the main window did not load\n");
        return 1;
    }
    const int controllers = ModPublic::g_colControllers.Count();
    long long devices = 0;
    for (int c = 1; c <= controllers; ++c)
        for (int l = 1; l <= (*ModPublic::g_colControllers.Item(c))->loops().Count(); ++l)
            devices += (*(*ModPublic::g_colControllers.Item(c))->loops().Item(l))->Devices().Count();

    std::printf("loaded: %d controllers, %lld devices; plain read rows: %lld\n", controllers, devices, plain.rows);
    for (const QString& text : answers.shownTexts())
        std::printf("dialog shown during start-up: %s\n", qPrintable(text));
    const QString log = FrmMsgBox::Text();
    if (!log.isEmpty())
        std::printf("message window: %d lines, first: %s\n",
            static_cast<int>(log.count(QLatin1Char('\n')) + 1),
            qPrintable(log.section(QLatin1Char('\n'), 0, 0)));

    // Breakdown: the window's construction, the load in the start-up order (icons, communication
    // server and port probe, controller types, database and catalogue, tree roots, the controllers,
    // selection and tab), and the first event turn that shows it.
    std::printf("\nbreakdown (ms):\n  construct FrmMain            %8.1f\n", ms(constructedNs));
    std::printf("  Form_Load                    %8.1f\n", ms(loadedNs - constructedNs));
    std::printf("  first event turn (show)      %8.1f\n", ms(readyNs - loadedNs));

    const double readyMs = ms(readyNs);
    const double plainMs = ms(plain.ns);
    const double ratio = readyMs / std::max(plainMs, 1e-3);
    std::printf("\nready main window:   %.1f ms (target < %.0f ms) %s\n", readyMs, kTargetReadyMs,
        readyMs < kTargetReadyMs ? "OK" : "OVER TARGET");
    std::printf("plain sqlite3 read:  %.1f ms (best of %d, %lld rows of every table the start-up reads)\n",
        plainMs, kPlainRepetitions, plain.rows);
    std::printf("ratio:               %.2f (target <= %.1f) %s\n", ratio, kTargetRatio,
        ratio <= kTargetRatio ? "OK" : "OVER TARGET");
    const double cpuRatio = ms(readyCpuNs) / std::max(ms(plain.cpu), 1e-3);
    std::printf("cpu time:            %.1f ms to the ready window, %.1f ms for the plain read\n",
        ms(readyCpuNs), ms(plain.cpu));
    std::printf("cpu ratio:           %.2f (target <= %.1f) %s\n", cpuRatio, kTargetCpuRatio,
        cpuRatio <= kTargetCpuRatio ? "OK" : "OVER TARGET");
    std::printf("device rows alone:   %.1f ms plain read of %lld rows (ratio %.2f)\n", ms(plainDevices.ns),
        plainDevices.rows, readyMs / std::max(ms(plainDevices.ns), 1e-3));
    std::printf("peak memory:         %.1f MiB (target <= %.0f MiB) %s (%.1f MiB before the start-up)\n", peak,
        kTargetPeakMiB, peak <= kTargetPeakMiB ? "OK" : "OVER TARGET", rssBefore);
    std::printf("page faults:         %ld minor faults to the ready window\n", faults);
    std::printf("%s ready %.3f plain %.3f cpu %.3f plaincpu %.3f peak %.3f\n", kResultTag, readyMs, plainMs,
        ms(readyCpuNs), ms(plain.cpu), peak);

    // Leave without the shut-down questions.
    main->m_bExceptExit = true;
    delete main;
    ModPublic::g_colControllers.Clear();
    ModPublic::g_curController = nullptr;
    ModPublic::ReleaseDatabase();
    AppInstance::ReleaseLock();
    return 0;
}
