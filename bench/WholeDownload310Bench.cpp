// How long the whole-controller download of a 310-family controller (type 20) takes, from the controller
// page's toolbar command of the driver through the panel-link client and the real communication server
// library (the sequenced family) to the simulated panel on the simulated line, against the pacing the
// protocol imposes for the same characters:
//  - the line at 2400 baud, 11 bits a character (start, 8 data, the Mark/Space parity bit, stop): the
//    panel side keeps to it, each character reaching the panel no sooner than the line could carry it
//    and each of its answers taking a character's time too;
//  - the sender's pause after every byte it writes (CSerialLink::kBytePauseMs), which overlaps the
//    character's way to the panel, and the pause after each frame's address byte
//    (CSerialLink::kAddressPauseMs), which does not.
// Reference = sum over the bytes sent of max(character time, byte pause) + address bytes x address pause
// + the panel's characters x character time. The plain wire time is printed too.
//
// usage: bench_whole_download_310 [--loops N] [--devices PER_LOOP] [--keys N] [--equations N]
// The defaults are one full loop, the controller's 64 hand keys and 50 equations.

#include "CSerialLink.h"
#include "ClsControlInfoVa310.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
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
constexpr int kType = ClsControlInfo::kType310;

// The controller's flat list of `count` hand keys, key k starting the loop-1 device at address k.
void AddHandKeys(ClsControlInfoVa310& c, int count, int devicesPerLoop)
{
    for (int k = 1; k <= count && k <= bench::kKeysPerPanel; ++k) {
        auto key = c.Records().newHandKey();
        key->SetID(k);
        key->SetKeyNum(k);
        key->SetControllerID(c.ControllerID());
        key->SetKeyType(ClsKeyInfo::kKeyStartDevice);
        const int address = (k - 1) % std::max(devicesPerLoop, 1) + 1;
        key->SetDevAddress(address);
        key->SetDeviceNumber(QStringLiteral("101") + Digits(address, 3));
        key->SetDevtype(2);
        c.handkeys().Add(key, NumberKey(k));
    }
}

// `count` equations on `c`: one condition device, "=", one action device with a delay.
void AddEquations(ClsControlInfoVa310& c, int count)
{
    for (int e = 1; e <= count; ++e) {
        const QString real = QStringLiteral("501") + Digits(e % 242 + 1, 3) + QStringLiteral("02=502")
            + Digits(e % 241 + 1, 3) + QStringLiteral("0305");
        auto equation = c.Records().newEquation();
        equation->SetControllerID(c.ControllerID());
        equation->SetEquationID(e);
        equation->SetContent(
            Digits(e, 3) + QStringLiteral("\t") + EquationText::GetContentFromRealContent(real));
        c.Equations().Add(equation, NumberKey(e));
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::LoopSizes n;
    n.loops = Option(argc, argv, "--loops", 1);
    n.devices = Option(argc, argv, "--devices", 242);
    const int keys = Option(argc, argv, "--keys", bench::kKeysPerPanel);
    const int equations = Option(argc, argv, "--equations", 50);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WireRate wire(kCharTime);
    bench::WholeDownloadRig<ClsControlInfoVa310> rig(kType, wire);
    if (!rig.Start())
        return 1;
    bench::FillLoops(rig.driver(), n);
    AddHandKeys(rig.driver(), keys, n.devices);
    AddEquations(rig.driver(), equations);

    const bench::DownloadRun run = rig.TimeDownload();
    const long chars = run.chars;
    const QString log = FrmMsgBox::Text();
    const bool ok = rig.driver().CommandRules().wholeDownload.successLine
        && log.contains(*rig.driver().CommandRules().wholeDownload.successLine);
    rig.StopPanel();

    const double charSeconds = kBitsPerChar / kBaud;
    const double bytePause = qelcom::CSerialLink::kBytePauseMs / 1000.0;
    const double addressPause = qelcom::CSerialLink::kAddressPauseMs / 1000.0;
    const double wireTime = static_cast<double>(chars) * charSeconds;
    const double reference = bench::BytePauseReference(run, charSeconds, bytePause, addressPause);
    std::printf("loops %d, devices %d, hand keys %d, equations %d\n", n.loops, n.loops * n.devices,
        std::min(keys, bench::kKeysPerPanel), equations);
    std::printf("download %s, characters on the line %ld (to the panel %ld, %ld of them address bytes)\n",
        ok ? "succeeded" : "FAILED", chars, run.received, run.addressed);
    if (!ok)
        std::printf("%s\n", qPrintable(log));
    std::printf("measured %.2f s, protocol pacing %.2f s, ratio %.3f (plain wire time %.2f s)\n", run.seconds,
        reference, reference > 0 ? run.seconds / reference : 0.0, wireTime);
    return ok ? 0 : 1;
}
