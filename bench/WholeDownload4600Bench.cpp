// How long the whole-controller download of a 4600-family controller takes, from the controller page's
// toolbar command of the driver through the panel-link client and the real communication server library
// (the batch family: every item goes into the server's cache, the cache goes out when the link closes,
// after the server's questions, answered Yes) to the simulated panel on the simulated line at 38400
// baud, against the pacing the protocol imposes for the same characters: 10 bits a character (start,
// 8 data, stop), no pause between bytes at this rate, the panel side kept to the wire rate in both
// directions (each character reaches the panel no sooner than the line could carry it, and each of its
// answers takes a character's time too). Reference = characters on the line x character time.
//
// usage: bench_whole_download_4600 [--loops N] [--devices PER_LOOP] [--keys PER_LOOP]
//                                  [--points PER_LOOP] [--broadcast PER_LOOP] [--equations N]
// The defaults are a full controller of 8 loops; --loops 99 is the largest one.

#include "ClsControlInfoCh4600.h"
#include "ClsEquationInfoCh4600.h"
#include "EquationText.h"
#include "FrmMsgBox.h"
#include "PacedPanel.h"
#include "WholeDownloadRig.h"

#include <QApplication>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace
{

using bench::Clock;
using bench::Digits;
using bench::Option;
using bench::WireRate;

constexpr double kBitsPerChar = 10.0;
constexpr double kBaud = 38400.0;
const Clock::duration kCharTime = bench::CharTime(kBitsPerChar, kBaud);
constexpr int kType = ClsControlInfo::kType4600New;

// `count` equations on `c`.
void AddEquations(ClsControlInfoCh4600& c, int count)
{
    for (int e = 1; e <= count; ++e) {
        const QString real = QStringLiteral("01%1").arg(e % 242 + 1, 4, 10, QLatin1Char('0'))
            + QStringLiteral("02+01") + Digits(e % 241 + 2, 4) + QStringLiteral("02=01")
            + Digits(e % 240 + 1, 4) + QStringLiteral("1605");
        auto equation = std::make_shared<ClsEquationInfoCh4600>();
        equation->SetEquationID(e);
        equation->SetControllerID(c.ControllerID());
        equation->SetContent(
            Digits(e, 4) + QStringLiteral("\t") + EquationText::GetContentFromRealContent(real));
        c.Equations().Add(equation, NumberKey(e));
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::LoopSizes n;
    n.loops = Option(argc, argv, "--loops", 8);
    n.devices = Option(argc, argv, "--devices", 242);
    n.keys = Option(argc, argv, "--keys", bench::kKeysPerPanel);
    n.points = Option(argc, argv, "--points", bench::kPointsPerPanel);
    n.broadcast = Option(argc, argv, "--broadcast", bench::kBroadCastKeysPerPanel);
    const int equations = Option(argc, argv, "--equations", 500);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WireRate wire(kCharTime);
    bench::WholeDownloadRig<ClsControlInfoCh4600> rig(kType, wire);
    if (!rig.Start())
        return 1;
    bench::FillLoops(rig.driver(), n);
    AddEquations(rig.driver(), equations);

    const long charsBefore = wire.Chars();
    const Clock::time_point start = Clock::now();
    rig.driver().TLBButtonClick(QStringLiteral("download"), QStringLiteral("TLBControllerInfor"));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long chars = wire.Chars() - charsBefore;

    rig.StopPanel();
    const QString log = FrmMsgBox::Text();
    // The family writes no success line: a download went through when nothing failed or stayed unsent
    // and the panel holds every device.
    const int stored = rig.panel().Store().Root().value(QStringLiteral("devices")).toObject().count();
    const int expectedDevices = n.loops * (n.devices + std::min(n.points, bench::kPointsPerPanel));
    const bool ok = !log.contains(QStringLiteral("出错")) && !log.contains(QStringLiteral("没能进行"))
        && stored >= expectedDevices;

    const double reference = static_cast<double>(chars) * kBitsPerChar / kBaud;
    std::printf("loops %d, devices %d, hand keys %d, multi-line points %d, broadcast keys %d, equations %d\n",
        n.loops, n.loops * n.devices, n.loops * n.keys, n.loops * n.points, n.loops * n.broadcast,
        equations);
    std::printf("download %s, characters on the line %ld, device entries on the panel %d\n",
        ok ? "succeeded" : "FAILED", chars, stored);
    if (!ok)
        std::printf("%s\n", qPrintable(log));
    std::printf("measured %.2f s, protocol pacing %.2f s, ratio %.3f\n", seconds, reference,
        reference > 0 ? seconds / reference : 0.0);
    return ok ? 0 : 1;
}
