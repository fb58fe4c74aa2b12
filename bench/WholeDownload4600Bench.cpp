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

#include "ClsBroadCast740Ch.h"
#include "ClsComm.h"
#include "ClsControlInfoCh4600.h"
#include "ClsDatabase.h"
#include "ClsEquationInfoCh4600.h"
#include "ClsKeyInfoCh4600.h"
#include "ClsLoopInfoCh4600.h"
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
#include "clsDevInfoCh4600.h"

#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{

using bench::Clock;
using bench::Option;
using bench::PacedPanel;
using bench::WireRate;

constexpr double kBitsPerChar = 10.0;
constexpr double kBaud = 38400.0;
const Clock::duration kCharTime = bench::CharTime(kBitsPerChar, kBaud);
constexpr int kType = ClsControlInfo::kType4600New;
constexpr int kPanelAddress = 1;
constexpr int kPort = 1;
constexpr int kServerPollMs = 1;
constexpr int kKeysPerPanel = 64;
constexpr int kPointsPerPanel = 14;
constexpr int kBroadCastKeysPerPanel = 90;

// Answers every question Yes and every notice OK: the server's questions before the batch goes out.
class YesPrompter final : public prompter::Prompter
{
protected:
    int showMessageBox(const prompter::MessageBoxRequest& request) override
    {
        const int buttons = request.style & prompter::kButtonsMask;
        return buttons == prompter::vbOKOnly ? prompter::vbOK : prompter::vbYes;
    }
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

struct Sizes {
    int loops = 0;
    int devices = 0;
    int keys = 0;
    int points = 0;
    int broadcast = 0;
    int equations = 0;
};

// A controller with `loops` loops of `devices` registered devices, one hand-key panel of `keys` keys,
// one multi-line panel of `points` points and one broadcast panel of `broadcast` keys each, and
// `equations` equations.
void Fill(ClsControlInfoCh4600& c, const Sizes& n)
{
    for (int l = 1; l <= n.loops; ++l) {
        auto loop = std::make_shared<ClsLoopInfoCh4600>();
        loop->SetLoopNumber(l);
        loop->SetControllerID(c.ControllerID());
        c.loops().Add(loop, NumberKey(l));
        for (int a = 1; a <= n.devices; ++a) {
            auto d = std::make_shared<clsDevInfoCh4600>();
            d->SetControllerID(c.ControllerID());
            d->SetLoopNumber(l);
            d->Setonecode(a);
            d->SetDeviceNumber(QStringLiteral("1") + Digits(l, 2) + Digits(a, 3));
            d->SetDeviceType(2);
            d->SetDevProperty(1);
            d->SetDescription(QStringLiteral("回路%1设备%2").arg(l).arg(a));
            d->SetRegisteredFlag(true);
            loop->Devices().Add(d, NumberKey(a));
        }
        if (n.keys > 0) {
            auto panel = std::make_shared<KeyPanel>();
            for (int k = 1; k <= n.keys && k <= kKeysPerPanel; ++k) {
                auto key = std::make_shared<ClsKeyInfoCh4600>();
                key->SetID(k);
                key->SetKeyNum(k);
                key->Setloopnum(l);
                key->Setpanelnum(1);
                key->SetControllerID(c.ControllerID());
                key->SetDeviceNumber(QStringLiteral("3") + Digits(l, 2) + Digits(k, 3));
                key->SetDevtype(3);
                panel->Add(key, NumberKey(k));
            }
            loop->handkeys().Add(panel);
        }
        if (n.points > 0) {
            auto panel = std::make_shared<MultiKzPanel>();
            for (int k = 1; k <= n.points && k <= kPointsPerPanel; ++k) {
                auto p = std::make_shared<ClsMultiKz740Ch>();
                p->SetControllerID(c.ControllerID());
                p->SetLoopNumber(l);
                p->SetPanelNo(1);
                p->SetKeyNo(k);
                p->SetMultiKzNumber(QStringLiteral("2") + Digits(l, 2) + Digits(k, 3));
                p->SetMultiKzType(3);
                p->SetmkzProperty(1);
                p->SetDescription(QStringLiteral("多线%1").arg(k));
                panel->Add(p, NumberKey(k));
            }
            loop->MultiKzs()->Add(panel);
        }
        if (n.broadcast > 0) {
            auto panel = std::make_shared<BroadCastPanel>();
            for (int k = 1; k <= n.broadcast && k <= kBroadCastKeysPerPanel; ++k) {
                auto b = std::make_shared<ClsBroadCast740Ch>();
                b->SetControllerID(c.ControllerID());
                b->SetLoopNumber(l);
                b->SetPanelNo(1);
                b->SetKeyNo(k);
                b->SetBroadCastType(ClsBroadCast::kBroadcastType);
                b->SetBroadCastNumber(QStringLiteral("4") + Digits(l, 2) + Digits(k, 3));
                panel->Add(b, NumberKey(k));
            }
            loop->BroadCasts().Add(panel);
        }
    }
    for (int e = 1; e <= n.equations; ++e) {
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
    Sizes n;
    n.loops = Option(argc, argv, "--loops", 8);
    n.devices = Option(argc, argv, "--devices", 242);
    n.keys = Option(argc, argv, "--keys", kKeysPerPanel);
    n.points = Option(argc, argv, "--points", kPointsPerPanel);
    n.broadcast = Option(argc, argv, "--broadcast", kBroadCastKeysPerPanel);
    n.equations = Option(argc, argv, "--equations", 500);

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
    panelsim::SimPanel panel(
        code, kPanelAddress, std::make_unique<PacedPanel>(panelsim::MakeFamilyPanel(code), wire));
    std::atomic<bool> stop { false };
    std::thread serverThread([&] {
        while (!stop)
            server->Poll(panel, kServerPollMs);
    });

    ModPublic::g_nComPort = kPort;
    ModPublic::g_objComm = std::make_unique<ClsComm>();
    ModPublic::g_bComFound = ModPublic::g_objComm->GetActiveCom(kPort);
    auto driver = std::make_shared<ClsControlInfoCh4600>();
    driver->SetControllerID(1);
    driver->SetControllerType(kType);
    driver->ID = kPanelAddress;
    driver->SetbSaved(true);
    ModPublic::g_colControllers.Add(driver, NumberKey(1));
    ModPublic::g_curController = driver;
    Fill(*driver, n);

    const long charsBefore = wire.Chars();
    const Clock::time_point start = Clock::now();
    driver->TLBButtonClick(QStringLiteral("download"), QStringLiteral("TLBControllerInfor"));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long chars = wire.Chars() - charsBefore;

    stop = true;
    serverThread.join();
    const QString log = FrmMsgBox::Text();
    // The family writes no success line: a download went through when nothing failed or stayed unsent
    // and the panel holds every device.
    const int stored = panel.Store().Root().value(QStringLiteral("devices")).toObject().count();
    const int expectedDevices = n.loops * (n.devices + std::min(n.points, kPointsPerPanel));
    const bool ok = !log.contains(QStringLiteral("出错")) && !log.contains(QStringLiteral("没能进行"))
        && stored >= expectedDevices;
    ModPublic::g_curController.reset();
    ModPublic::g_colControllers.Clear();
    ModPublic::g_objComm.reset();
    ModPublic::ReleaseDatabase();
    FrmMsgBox::Unload();

    const double reference = static_cast<double>(chars) * kBitsPerChar / kBaud;
    std::printf("loops %d, devices %d, hand keys %d, multi-line points %d, broadcast keys %d, equations %d\n",
        n.loops, n.loops * n.devices, n.loops * n.keys, n.loops * n.points, n.loops * n.broadcast,
        n.equations);
    std::printf("download %s, characters on the line %ld, device entries on the panel %d\n",
        ok ? "succeeded" : "FAILED", chars, stored);
    if (!ok)
        std::printf("%s\n", qPrintable(log));
    std::printf("measured %.2f s, protocol pacing %.2f s, ratio %.3f\n", seconds, reference,
        reference > 0 ? seconds / reference : 0.0);
    return ok ? 0 : 1;
}
