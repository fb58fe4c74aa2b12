// Exports the largest 740-family controller (99 loops, every one-code registered, every loop's hand-key,
// broadcast, telephone and multi-line panels filled, equations) into a definition workbook and imports
// it again, and writes the same cells with libxlsxwriter alone for comparison.
// Targets: export and import each within 3 s; the export within 1.5 times the plain write. The peak
// memory of the process is printed after a small and after the largest controller (`LOOPS` argument:
// run once with a small number and once with 99 to compare; constant-memory mode keeps it flat).
#include "ClsControlInfoEn740.h"
#include "ClsDatabase.h"
#include "ClsRecordInfo.h"
#include "ControllerDrivers.h"
#include "DefineTemplate.h"
#include "ExchangeFamily.h"
#include "Full740Controller.h"
#include "ModPublic.h"
#include "RunFrame.h"
#include "WorkbookExport.h"
#include "WorkbookImport.h"
#include "XlsxFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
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

    const auto controller = Full740::Make(loops, 400);
    QString error;
    const std::optional<Workbook> templ = DefineTemplate::Load(DefineTemplate::DefaultPath(), &error);
    if (!templ)
        return 2;
    QuietRunFrame frame;
    const QString path = home.path() + "/export.xlsx";

    QElapsedTimer timer;
    timer.start();
    Workbook book = *templ;
    WorkbookExport exporter(frame, *controller);
    exporter.SetRecordSource([](int, int, ClsRecordInfo&) { return false; });
    bool cancelled = false;
    exporter.Run(book, cancelled);
    const qint64 fillMs = timer.elapsed();
    XlsxFile::Write(book, path, &error);
    const qint64 exportMs = timer.elapsed();

    timer.restart();
    plainWrite(book, home.path() + "/plain.xlsx");
    const qint64 plainMs = timer.elapsed();

    timer.restart();
    const std::optional<Workbook> read = XlsxFile::Read(path, &error);
    const ExchangeFamily& family = ExchangeFamily::Of(ExchangeFamily::Option::F7400);
    auto imported = ControllerDrivers::Create(WorkbookImport::TypeFor(family, *read));
    imported->ID = 2;
    imported->SetControllerID(2);
    imported->SetControllerType(WorkbookImport::TypeFor(family, *read));
    WorkbookImport importer(frame, family, *imported, *templ);
    const bool ok = read && importer.Check(*read) && importer.Run(*read) == WorkbookImport::Outcome::Done;
    const qint64 importMs = timer.elapsed();

    long cells = 0;
    for (const WorkbookSheet& s : book.Sheets())
        cells += s.CellCount();
    const double ratio = plainMs > 0 ? double(exportMs) / double(plainMs) : 0.0;
    std::printf("loops %d, cells %ld\n", loops, cells);
    std::printf("export %lld ms (target 3000), plain libxlsxwriter %lld ms, ratio %.2f (target 1.5)\n",
        static_cast<long long>(exportMs), static_cast<long long>(plainMs), ratio);
    std::printf("  of which filling the sheets %lld ms\n", static_cast<long long>(fillMs));
    std::printf("import %lld ms (target 3000), %s\n", static_cast<long long>(importMs), ok ? "complete" : "FAILED");
    std::printf("peak memory %ld kB\n", peakKb());
    ModPublic::ReleaseDatabase();
    const bool met = ok && exportMs <= 3000 && importMs <= 3000 && ratio <= 1.5;
    std::printf("%s\n", met ? "targets met" : "targets NOT met");
    return met ? 0 : 1;
}
