// The device query over a controller of about 124 000 devices (512 loops x 242 addresses): the time
// of each filter change until the list holds its rows (target: under 200 ms), and the time to print a
// listing of 2 000 devices to PDF (target: under 5 s).
#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsLoopInfo.h"
#include "ComboBox.h"
#include "DevQueryPrint.h"
#include "DeviceListWalk.h"
#include "FrmDevQuery.h"
#include "ListView.h"
#include "ModPublic.h"
#include "Printer.h"
#include "TextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace
{
// 512 loops of 242 addresses make 123 904 devices.
constexpr int kLoops = 512;
constexpr int kAddresses = 242;
constexpr int kPrintedRows = 2000;

// A time equal to the target still counts as ok. SLOW is only printed; it does not change the exit
// code.
void Report(const char* what, qint64 ms, qint64 target)
{
    std::printf("%-44s %6lld ms  (target %lld ms) %s\n", what, static_cast<long long>(ms),
        static_cast<long long>(target), ms <= target ? "ok" : "SLOW");
}
} // namespace

int main(int argc, char* argv[])
{
    // Has to be set before QApplication is constructed, because the platform plugin is chosen
    // there. With it the benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Registers types 0 to 20, which covers the types 1 to 20 given to the devices below.
    for (int t = 0; t <= 20; ++t) {
        auto e = std::make_shared<ClsDevType>();
        e->mDeviceTypeID = static_cast<std::int16_t>(t);
        e->mDeviceTypeName = QStringLiteral("类型%1").arg(t);
        ModPublic::g_colDevTypes.Add(e, NumberKey(t));
    }
    auto controller = std::make_shared<ClsControlInfo>();
    controller->SetControllerID(1);
    controller->SetControllerType(50);
    for (int l = 1; l <= kLoops; ++l) {
        auto loop = std::make_shared<ClsLoopInfo>();
        loop->SetLoopNumber(l);
        for (int a = 1; a <= kAddresses; ++a) {
            auto d = std::make_shared<ClsDevInfo>();
            d->SetLoopNumber(l);
            d->Setonecode(a);
            // Two digits of the loop and four of the address: loop 512, address 7 gives "120007".
            // Loops 12, 112, 212 and so on repeat the same numbers.
            d->SetDeviceNumber(QStringLiteral("%1%2").arg(l % 100, 2, 10, QLatin1Char('0')).arg(a, 4, 10, QLatin1Char('0')));
            // Type 3 falls on addresses 2, 22, ... 242, which is 13 in a loop and 6656 in all.
            d->SetDeviceType(1 + a % 20);
            d->SetZoneNumber(a % 50);
            d->SetRegisteredFlag(true);
            d->SetDescription(QStringLiteral("一层走廊"));
            loop->Devices().Add(d, NumberKey(a));
        }
        controller->loops().Add(loop, NumberKey(l));
    }
    ModPublic::g_curController = controller;
    std::printf("devices: %d\n", kLoops * kAddresses);

    QElapsedTimer timer;
    timer.start();
    {
        int n = 0;
        // The callback only counts, so this time contains no work of the list view.
        DeviceListWalk::Walk(*controller, {}, false, [&n](DeviceListWalk::Row&&) { ++n; });
        Report("(the walk alone over every loop)", timer.elapsed(), 200);
    }
    timer.restart();
    FrmDevQuery* query = FrmDevQuery::ShowWindow();
    Report("open (first loop)", timer.elapsed(), 200);
    timer.restart();
    query->CmbLoop->pickItem(query->CmbLoop->ListCount() - 1);
    Report("loop: all loops (first rows shown)", timer.elapsed(), 200);
    std::printf("  rows shown: %d, to follow: %d\n", query->ListView->Count(), query->ListView->PendingRows());
    timer.restart();
    // The remaining rows arrive while events are processed, so the loop has to run the event queue
    // until none are pending.
    while (query->ListView->PendingRows() > 0)
        QCoreApplication::processEvents();
    Report("  (the rest of the list, added meanwhile)", timer.elapsed(), 5000);
    timer.restart();
    query->CmbType->pickItem(4);
    Report("type 03 over all loops", timer.elapsed(), 200);
    std::printf("  rows shown: %d, to follow: %d\n", query->ListView->Count(), query->ListView->PendingRows());
    timer.restart();
    // No filter is reset between the steps, so the code is typed with the loop and type choices
    // still in place.
    query->TxtCode->typeText(QStringLiteral("1"));
    Report("code prefix \"1\" over all loops", timer.elapsed(), 200);
    std::printf("  rows shown: %d, to follow: %d\n", query->ListView->Count(), query->ListView->PendingRows());

    std::vector<DevQueryPrint::Row> rows;
    // Sample rows made without the controller, 242 to a loop: i = 241 is address 242 of loop 1, i
    // = 242 is address 1 of loop 2, and the last row is address 64 of loop 9.
    for (int i = 0; i < kPrintedRows; ++i)
        rows.push_back({ QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QString::number(i % 242 + 1),
            QString::number(i / 242 + 1), QStringLiteral("3"), QStringLiteral("03-感烟探测器"),
            QStringLiteral("一层走廊东侧") });
    QTemporaryDir dir;
    timer.restart();
    {
        // The block ends the printer and then the writer before the time is taken, so finishing
        // the file is part of the measurement.
        QPdfWriter pdf(dir.filePath(QStringLiteral("list.pdf")));
        ui::Printer printer(&pdf);
        DevQueryPrint::Print(printer, rows);
    }
    Report("print 2000 rows to PDF", timer.elapsed(), 5000);
    // The window goes first, while the controller and the QApplication still exist.
    delete query;
    ModPublic::g_curController.reset();
    return 0;
}
