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
#include "ClsComm.h"
#include "ClsControlInfoEn740.h"
#include "ClsDatabase.h"
#include "ClsDevInfoEn740.h"
#include "ClsEquationInfoEn740.h"
#include "ClsKeyInfoEn740.h"
#include "ClsLoopInfoEn740.h"
#include "ClsMultiKz740Ch.h"
#include "ComCreate.h"
#include "EquationText.h"
#include "FamilyPanel.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "PacedPanel.h"
#include "Prompter.h"
#include "SimLineServer.h"
#include "SimPanel.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{

using bench::Clock;
using bench::Option;
using bench::PacedPanel;
using bench::WireRate;

constexpr double kBitsPerChar = 11.0;
constexpr double kBaud = 2400.0;
const Clock::duration kCharTime = bench::CharTime(kBitsPerChar, kBaud);
constexpr int kType = ClsControlInfo::kType740New;
constexpr int kPanelAddress = 1;
constexpr int kPort = 1;
constexpr int kServerPollMs = 1;
constexpr int kKeysPerPanel = 64;
constexpr int kPointsPerPanel = 14;

// Answers the download question with Yes.
class YesPrompter final : public prompter::Prompter
{
protected:
    int showMessageBox(const prompter::MessageBoxRequest&) override { return prompter::vbYes; }
    std::optional<QString> showInputBox(const prompter::InputBoxRequest&) override { return std::nullopt; }
    std::optional<QString> showFileDialog(const prompter::FileDialogRequest&) override
    {
        return std::nullopt;
    }
    std::optional<std::int32_t> showColorDialog(const prompter::ColorDialogRequest&) override
    {
        return std::nullopt;
    }
};

QString Digits(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// A controller with `loops` loops of `devices` registered devices, one hand-key panel of `keys` keys and
// one multi-line panel of `points` points each, and `normal` + `gas` equations.
void Fill(ClsControlInfoEn740& c, int loops, int devices, int keys, int points, int normal, int gas)
{
    for (int l = 1; l <= loops; ++l) {
        auto loop = std::make_shared<ClsLoopInfoEn740>();
        loop->SetLoopNumber(l);
        loop->SetControllerID(c.ControllerID());
        c.loops().Add(loop, NumberKey(l));
        for (int a = 1; a <= devices; ++a) {
            auto d = std::make_shared<ClsDevInfoEn740>();
            d->SetLoopNumber(l);
            d->Setonecode(a);
            d->SetDeviceNumber(QStringLiteral("1") + Digits(l, 2) + Digits(a, 3));
            d->SetDeviceType(2);
            d->SetDescription(QStringLiteral("回路%1设备%2").arg(l).arg(a));
            d->SetRegisteredFlag(true);
            loop->Devices().Add(d, NumberKey(a));
        }
        if (keys > 0) {
            auto panel = std::make_shared<KeyPanel>();
            for (int k = 1; k <= keys && k <= kKeysPerPanel; ++k) {
                auto key = std::make_shared<ClsKeyInfoEn740>();
                key->SetID(k);
                key->SetKeyNum(k);
                key->Setloopnum(l);
                key->Setpanelnum(1);
                key->SetDeviceNumber(QStringLiteral("1") + Digits(l, 2) + Digits(k, 3));
                panel->Add(key, NumberKey(k));
            }
            loop->handkeys().Add(panel);
        }
        if (points > 0) {
            auto panel = std::make_shared<MultiKzPanel>();
            for (int k = 1; k <= points && k <= kPointsPerPanel; ++k) {
                auto p = std::make_shared<ClsMultiKz740Ch>();
                p->SetLoopNumber(l);
                p->SetPanelNo(1);
                p->SetKeyNo(k);
                p->SetMultiKzNumber(QStringLiteral("2") + Digits(l, 2) + Digits(k, 3));
                p->SetDescription(QStringLiteral("多线%1").arg(k));
                panel->Add(p, NumberKey(k));
            }
            loop->MultiKzs()->Add(panel);
        }
    }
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
    const int loops = Option(argc, argv, "--loops", 2);
    const int devices = Option(argc, argv, "--devices", 242);
    const int keys = Option(argc, argv, "--keys", kKeysPerPanel);
    const int points = Option(argc, argv, "--points", kPointsPerPanel);
    const int normal = Option(argc, argv, "--normal", 50);
    const int gas = Option(argc, argv, "--gas", 10);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("QELCFG_HOME", home.path().toLocal8Bit());
    qputenv("QEL_COM_REGISTRY", (home.path() + QStringLiteral("/ComRegistry.ini")).toLocal8Bit());
    const QString socket = home.path() + QStringLiteral("/panel.sock");
    {
        QFile ports(home.path() + QStringLiteral("/QelComPorts.ini"));
        if (!ports.open(QIODevice::WriteOnly))
            return 1;
        ports.write(QStringLiteral("[Ports]\r\nCOM%1=sim:%2\r\n").arg(kPort).arg(socket).toUtf8());
        qputenv("QELCOM_PORTS", ports.fileName().toLocal8Bit());
    }
    std::string detail;
    if (comlite::CallServerRegistration(QELCOM_LIBRARY, false, &detail) != comlite::S_OK) {
        std::fprintf(stderr, "cannot register the communication server: %s\n", detail.c_str());
        return 1;
    }
    YesPrompter yes;
    prompter::ScopedPrompter scope(yes);
    if (!ModPublic::g_objDatabase().OpenDb())
        return 1;
    ModPublic::LoadDeviceTypes();

    WireRate wire(kCharTime);
    const int code = ClsComm::ProtocolCode(kType);
    auto server = panelsim::SimLineServer::Listen(socket.toStdString());
    if (!server) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(socket));
        return 1;
    }
    auto paced = std::make_unique<PacedPanel>(panelsim::MakeFamilyPanel(code), wire);
    const PacedPanel& pacedPanel = *paced;
    panelsim::SimPanel panel(code, kPanelAddress, std::move(paced));
    std::atomic<bool> stop { false };
    std::thread serverThread([&] {
        while (!stop)
            server->Poll(panel, kServerPollMs);
    });

    ModPublic::g_nComPort = kPort;
    ModPublic::g_objComm = std::make_unique<ClsComm>();
    ModPublic::g_bComFound = ModPublic::g_objComm->GetActiveCom(kPort);
    auto driver = std::make_shared<ClsControlInfoEn740>();
    driver->SetControllerID(1);
    driver->SetControllerType(kType);
    driver->ID = kPanelAddress;
    ModPublic::g_colControllers.Add(driver, NumberKey(1));
    ModPublic::g_curController = driver;
    Fill(*driver, loops, devices, keys, points, normal, gas);

    const long charsBefore = wire.Chars();
    const long receivedBefore = pacedPanel.Received();
    const long addressedBefore = pacedPanel.Addressed();
    const Clock::time_point start = Clock::now();
    driver->TLBButtonClick(QStringLiteral("download"), QStringLiteral("TLBControllerInfor"));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long chars = wire.Chars() - charsBefore;
    const long received = pacedPanel.Received() - receivedBefore;
    const long addressed = pacedPanel.Addressed() - addressedBefore;
    const bool ok = FrmMsgBox::Text().contains(QStringLiteral("下载 控制器成功"));

    stop = true;
    serverThread.join();
    ModPublic::g_curController.reset();
    ModPublic::g_colControllers.Clear();
    ModPublic::g_objComm.reset();
    ModPublic::ReleaseDatabase();
    FrmMsgBox::Unload();

    const double charSeconds = kBitsPerChar / kBaud;
    const double bytePause = qelcom::CSerialLink::kBytePauseMs / 1000.0;
    const double wireTime = static_cast<double>(chars) * charSeconds;
    const double reference = static_cast<double>(received) * std::max(charSeconds, bytePause)
        + static_cast<double>(chars - received) * charSeconds;
    std::printf("loops %d, devices %d, hand keys %d, multi-line points %d, equations %d + %d\n", loops,
        loops * devices, loops * keys, loops * points, normal, gas);
    std::printf("download %s, characters on the line %ld (to the panel %ld, %ld of them address bytes)\n",
        ok ? "succeeded" : "FAILED", chars, received, addressed);
    std::printf("measured %.2f s, protocol pacing %.2f s, ratio %.3f (plain wire time %.2f s)\n", seconds,
        reference, reference > 0 ? seconds / reference : 0.0, wireTime);
    return ok ? 0 : 1;
}
