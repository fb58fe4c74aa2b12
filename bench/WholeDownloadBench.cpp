// How long the whole-controller download of a 740-family controller takes, from the toolbar command of
// the driver through the panel-link client and the real communication server library to the simulated
// panel on the simulated line, against the pacing the protocol imposes for the same characters:
//  - the line at 2400 baud, 11 bits a character (start, 8 data, the Mark/Space parity bit, stop): the
//    panel side keeps to it, each character reaching the panel no sooner than the line could carry it
//    and each of its answers taking a character's time too;
//  - the sender's pause after every byte it writes (CSerialLink::kBytePauseMs), which overlaps the
//    character's way to the panel. (The handshake family switches the parity itself and sends its
//    address bytes like any other byte: no addressed-send pause.)
// Reference = sum over the bytes sent of max(character time, byte pause) + the panel's characters x
// character time. The plain wire time is printed too.
//
// usage: bench_whole_download [--loops N] [--devices PER_LOOP] [--keys PER_LOOP] [--points PER_LOOP]
//                             [--normal N] [--gas N]
// A full 740 controller is --loops 99 --devices 242 (about 24000 devices: hours at 2400 baud).

#include "CSerialLink.h"
#include "ClsControlInfoEn740.h"
#include "ClsEquationInfoEn740.h"
#include "EquationText.h"
#include "FrmMsgBox.h"
#include "PacedPanel.h"
#include "WholeDownloadRig.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace
{

using bench::Clock;
using bench::Digits;
using bench::Option;
using bench::WireRate;

constexpr double kBitsPerChar = 11.0;
constexpr double kBaud = 2400.0;
const Clock::duration kCharTime = bench::CharTime(kBitsPerChar, kBaud);
constexpr int kType = ClsControlInfo::kType740New;

// `normal` + `gas` equations on `c`.
void AddEquations(ClsControlInfoEn740& c, int normal, int gas)
{
    const auto add = [&](EquationList& list, int count, const QString& actionType) {
        for (int n = 1; n <= count; ++n) {
            const QString real = QStringLiteral("01%1").arg(n % 242 + 1, 4, 10, QLatin1Char('0'))
                + QStringLiteral("03+01") + Digits(n % 241 + 2, 4) + QStringLiteral("03=01")
                + Digits(n % 240 + 1, 4) + actionType + QStringLiteral("05");
            auto e = std::make_shared<ClsEquationInfoEn740>();
            e->SetEquationID(n);
            e->SetContent(
                Digits(n, 3) + QStringLiteral("\t") + EquationText::GetContentFromRealContent(real));
            list.Add(e, NumberKey(n));
        }
    };
    add(c.NormalEquations(), normal, QStringLiteral("03"));
    add(c.GasEquations(), gas, QStringLiteral("37"));
}

} // namespace

int main(int argc, char** argv)
{
    bench::LoopSizes n;
    n.loops = Option(argc, argv, "--loops", 2);
    n.devices = Option(argc, argv, "--devices", 242);
    n.keys = Option(argc, argv, "--keys", bench::kKeysPerPanel);
    n.points = Option(argc, argv, "--points", bench::kPointsPerPanel);
    const int normal = Option(argc, argv, "--normal", 50);
    const int gas = Option(argc, argv, "--gas", 10);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WireRate wire(kCharTime);
    bench::WholeDownloadRig<ClsControlInfoEn740> rig(kType, wire);
    if (!rig.Start())
        return 1;
    bench::FillLoops(rig.driver(), n);
    AddEquations(rig.driver(), normal, gas);

    const bench::DownloadRun run = rig.TimeDownload();
    const long chars = run.chars;
    const bool ok = FrmMsgBox::Text().contains(QStringLiteral("下载 控制器成功"));
    rig.StopPanel();

    const double charSeconds = kBitsPerChar / kBaud;
    const double bytePause = qelcom::CSerialLink::kBytePauseMs / 1000.0;
    const double wireTime = static_cast<double>(chars) * charSeconds;
    const double reference = bench::BytePauseReference(run, charSeconds, bytePause, 0.0);
    std::printf("loops %d, devices %d, hand keys %d, multi-line points %d, equations %d + %d\n", n.loops,
        n.loops * n.devices, n.loops * n.keys, n.loops * n.points, normal, gas);
    std::printf("download %s, characters on the line %ld (to the panel %ld, %ld of them address bytes)\n",
        ok ? "succeeded" : "FAILED", chars, run.received, run.addressed);
    std::printf("measured %.2f s, protocol pacing %.2f s, ratio %.3f (plain wire time %.2f s)\n", run.seconds,
        reference, reference > 0 ? run.seconds / reference : 0.0, wireTime);
    return ok ? 0 : 1;
}
