// Exports the largest 740-family controller (99 loops, every one-code registered, every loop's hand-key,
// broadcast, telephone and multi-line panels filled, equations) into a definition workbook and imports
// it again, and writes the same cells with libxlsxwriter alone for comparison.
// Targets: export and import each within 3 s; the export within 1.3 times the plain write (each the
// best of three runs after a warm-up); memory flat in the size of the controller: the export and the
// import stream their sheets, so what they add to the process's peak memory (beyond the imported
// controller itself) stays the same for a small and the largest controller. `LOOPS` argument: run
// once with 10 and once with 99 and compare the figures printed.
#include "ClsControlInfoEn740.h"
#include "ClsDatabase.h"
#include "ClsRecordInfo.h"
#include "ControllerDrivers.h"
#include "DefineTemplate.h"
#include "ExchangeFamily.h"
#include "FullController.h"
#include "ModPublic.h"
#include "RunFrame.h"
#include "WorkbookExport.h"
#include "WorkbookImport.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <sys/resource.h>
#include <xlsxwriter.h>

namespace
{

long peakKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The processor time the process has used in user mode, in ms: on a shared machine the wall time
// follows the load, this does not.
qint64 userMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<qint64>(usage.ru_utime.tv_sec) * 1000 + usage.ru_utime.tv_usec / 1000;
}

// A run's wall and user times.
struct Times {
    qint64 wall = 0;
    qint64 user = 0;
};

Times best(Times a, Times b)
{
    return { std::min(a.wall, b.wall), std::min(a.user, b.user) };
}

constexpr Times kNoRun { std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max() };

// The cells alone, through libxlsxwriter in constant-memory mode.
void plainWrite(const Workbook& book, const QString& path)
{
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    for (const WorkbookSheet& sheet : book.Sheets()) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.Name().toUtf8().constData());
        sheet.ForEachCell([&](int r, int c, const WorkbookCell& cell) {
            if (cell.number)
                worksheet_write_number(ws, r - 1, c - 1, static_cast<double>(cell.value), nullptr);
            else
                worksheet_write_string(ws, r - 1, c - 1, cell.text.toUtf8().constData(), nullptr);
        });
    }
    workbook_close(wb);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int loops = argc > 1 ? std::atoi(argv[1]) : 99;
    QTemporaryDir home;
    qputenv("QELCFG_HOME", home.path().toLocal8Bit());
    QDir().mkpath(home.path() + "/Project");
    QDir().mkpath(home.path() + "/data");
    QFile::copy(QStringLiteral(QEL_SOURCE_DIR "/data/define"), home.path() + "/data/define");
    if (!ModPublic::g_objDatabase().OpenDb())
        return 2;
    ModPublic::LoadDeviceTypes();
    ClsControlInfoEn740::RegisterDriver();

    const long startKb = peakKb();
    const auto controller = FullController::Make740(loops, 400);
    const long controllerKb = peakKb() - startKb;
    QString error;
    const std::optional<Workbook> templ = DefineTemplate::Load(DefineTemplate::DefaultPath(), &error);
    if (!templ)
        return 2;
    QuietRunFrame frame;
    const QString path = home.path() + "/export.xlsx";

    // One export: the sheets filled from the controller straight into the file.
    const auto exportOnce = [&] {
        QElapsedTimer t;
        t.start();
        const qint64 user = userMs();
        XlsxWriter out(*templ, path);
        WorkbookExport exporter(frame, *controller);
        exporter.SetRecordSource([](int, int, ClsRecordInfo&) { return false; });
        bool cancelled = false;
        exporter.Run(out, cancelled);
        if (!out.Commit(&error))
            std::printf("export failed: %s\n", qPrintable(error));
        return Times { t.elapsed(), userMs() - user };
    };
    // One import: the file read a row at a time, checked and turned into a new controller.
    const auto importOnce = [&](bool& ok) {
        QElapsedTimer t;
        t.start();
        const qint64 user = userMs();
        ok = false;
        const std::unique_ptr<XlsxReader> read = XlsxReader::Open(path, &error);
        if (!read)
            return Times { t.elapsed(), userMs() - user };
        const ExchangeFamily& family = ExchangeFamily::Of(ExchangeFamily::Option::F7400);
        const int type = WorkbookImport::TypeFor(family, *read);
        auto imported = ControllerDrivers::Create(type);
        imported->ID = 2;
        imported->SetControllerID(2);
        imported->SetControllerType(type);
        WorkbookImport importer(frame, family, *imported);
        ok = importer.Check(*read) && importer.Run(*read) == WorkbookImport::Outcome::Done;
        return Times { t.elapsed(), userMs() - user };
    };

    // Memory first, while nothing else has raised the peak: what one export adds, then what one import
    // adds (the imported controller included, which costs what the exported one cost).
    const long beforeExportKb = peakKb();
    exportOnce();
    const long exportKb = peakKb() - beforeExportKb;
    const long beforeImportKb = peakKb();
    bool ok = true;
    importOnce(ok);
    const long importKb = peakKb() - beforeImportKb;

    // The same cells in memory, for libxlsxwriter alone to write.
    Workbook book = *templ;
    {
        WorkbookExport exporter(frame, *controller);
        exporter.SetRecordSource([](int, int, ClsRecordInfo&) { return false; });
        bool cancelled = false;
        exporter.Run(book, cancelled);
    }
    const auto plainOnce = [&] {
        QElapsedTimer t;
        t.start();
        const qint64 user = userMs();
        plainWrite(book, home.path() + "/plain.xlsx");
        return Times { t.elapsed(), userMs() - user };
    };
    // A warm-up of each, then the best of three runs taken in turns, so that neither side pays for
    // cold caches or a burst of load on the machine.
    plainOnce();
    Times exportTimes = kNoRun;
    Times plainTimes = kNoRun;
    for (int run = 0; run < 3; ++run) {
        exportTimes = best(exportTimes, exportOnce());
        plainTimes = best(plainTimes, plainOnce());
    }
    Times importTimes = kNoRun;
    for (int run = 0; run < 3; ++run) {
        bool runOk = false;
        importTimes = best(importTimes, importOnce(runOk));
        ok = ok && runOk;
    }
    const qint64 exportMs = exportTimes.wall;
    const qint64 plainMs = plainTimes.wall;
    const qint64 importMs = importTimes.wall;

    long cells = 0;
    for (const WorkbookSheet& s : book.Sheets())
        cells += s.CellCount();
    const double ratio = plainMs > 0 ? double(exportMs) / double(plainMs) : 0.0;
    std::printf("loops %d, cells %ld\n", loops, cells);
    std::printf("export %lld ms (target 3000), plain libxlsxwriter %lld ms, ratio %.2f (target 1.3)\n",
        static_cast<long long>(exportMs), static_cast<long long>(plainMs), ratio);
    std::printf(
        "import %lld ms (target 3000), %s\n", static_cast<long long>(importMs), ok ? "complete" : "FAILED");
    std::printf("user CPU (best of three): export %lld ms, plain libxlsxwriter %lld ms, import %lld ms\n",
        static_cast<long long>(exportTimes.user), static_cast<long long>(plainTimes.user),
        static_cast<long long>(importTimes.user));
    std::printf("memory: the controller %ld kB; the export added %ld kB to the peak, the import %ld kB "
                "(its new controller included); peak %ld kB\n",
        controllerKb, exportKb, importKb, peakKb());
    ModPublic::ReleaseDatabase();
    const bool met = ok && exportMs <= 3000 && importMs <= 3000 && ratio <= 1.3;
    std::printf("%s\n", met ? "targets met" : "targets NOT met");
    return met ? 0 : 1;
}
