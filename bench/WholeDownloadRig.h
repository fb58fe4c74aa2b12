// What a whole-controller download benchmark runs on: a temporary program folder (QELCFG_HOME, a class
// registry of its own, COM1 mapped to a simulated line there) with the real communication server
// registered, a prompter answering every question Yes and every notice OK, the project database, a
// simulated panel of the controller type's protocol family held to the wire rate answering on the line
// from a thread of its own, the module's panel-link client with the port open, and the driver of that
// type at the panel's address, current and in the project. Also the controller's loops and panels
// every benchmark fills the same way, from the family's own records.
#pragma once

#include "ClsBroadCast.h"
#include "ClsComm.h"
#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ComCreate.h"
#include "FamilyPanel.h"
#include "FamilyRecords.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "PacedPanel.h"
#include "Prompter.h"
#include "SimLineServer.h"
#include "SimPanel.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace bench
{

inline QString Digits(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// How much of each loop a benchmark fills.
struct LoopSizes {
    int loops = 0;
    int devices = 0; // per loop
    int keys = 0; // of the loop's one hand-key panel
    int points = 0; // of its one multi-line panel
    int broadcast = 0; // of its one broadcast panel
};

constexpr int kKeysPerPanel = 64;
constexpr int kPointsPerPanel = 14;
constexpr int kBroadCastKeysPerPanel = 90;

// Fills `c` with `n.loops` loops of `n.devices` registered devices each ("1" + loop + address), one
// hand-key panel of `n.keys` keys ("3" ...), one multi-line panel of `n.points` points ("2" ...) and
// one broadcast panel of `n.broadcast` keys ("4" ...), each panel left out when empty.
inline void FillLoops(ClsControlInfoDriver& c, const LoopSizes& n)
{
    const FamilyRecords& records = c.Records();
    for (int l = 1; l <= n.loops; ++l) {
        auto loop = records.newLoop();
        loop->SetLoopNumber(l);
        loop->SetControllerID(c.ControllerID());
        c.loops().Add(loop, NumberKey(l));
        for (int a = 1; a <= n.devices; ++a) {
            auto d = records.newDevice();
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
                auto key = records.newHandKey();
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
                auto p = records.newMultiKzPoint();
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
                auto b = records.newBroadCastKey();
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
}

// What a whole download put on the line, and how long it took.
struct DownloadRun {
    double seconds = 0;
    long chars = 0; // both directions
    long received = 0; // by the panel
    long addressed = 0; // of those, sent with the ninth bit set
};

// The pacing of a line whose sender pauses after every byte it writes (overlapping the character's way
// to the panel) and after each address byte (not overlapping): sum over the bytes sent of max(character
// time, byte pause) + address bytes x address pause + the panel's characters x character time.
inline double BytePauseReference(const DownloadRun& run, double charSeconds, double bytePause, double addressPause)
{
    return static_cast<double>(run.received) * std::max(charSeconds, bytePause)
        + static_cast<double>(run.addressed) * addressPause
        + static_cast<double>(run.chars - run.received) * charSeconds;
}

template <typename Driver> class WholeDownloadRig
{
public:
    static constexpr int kPort = 1;
    static constexpr int kPanelAddress = 1;
    static constexpr int kServerPollMs = 1;

    // A panel of `controllerType`'s family, its characters held to `wire`.
    WholeDownloadRig(int controllerType, WireRate& wire)
        : m_type(controllerType)
        , m_wire(wire)
        , m_scope(m_yes)
    {
    }
    WholeDownloadRig(const WholeDownloadRig&) = delete;
    WholeDownloadRig& operator=(const WholeDownloadRig&) = delete;
    ~WholeDownloadRig()
    {
        StopPanel();
        ModPublic::g_curController.reset();
        ModPublic::g_colControllers.Clear();
        ModPublic::g_objComm.reset();
        ModPublic::ReleaseDatabase();
        FrmMsgBox::Unload();
    }

    // Sets everything up; false (with the reason on stderr) when something could not be.
    bool Start()
    {
        qputenv("QELCFG_HOME", m_home.path().toLocal8Bit());
        qputenv("QEL_COM_REGISTRY", (m_home.path() + QStringLiteral("/ComRegistry.ini")).toLocal8Bit());
        const QString socket = m_home.path() + QStringLiteral("/panel.sock");
        {
            QFile ports(m_home.path() + QStringLiteral("/QelComPorts.ini"));
            if (!ports.open(QIODevice::WriteOnly))
                return false;
            ports.write(QStringLiteral("[Ports]\r\nCOM%1=sim:%2\r\n").arg(kPort).arg(socket).toUtf8());
            qputenv("QELCOM_PORTS", ports.fileName().toLocal8Bit());
        }
        std::string detail;
        if (comlite::CallServerRegistration(QELCOM_LIBRARY, false, &detail) != comlite::S_OK) {
            std::fprintf(stderr, "cannot register the communication server: %s\n", detail.c_str());
            return false;
        }
        if (!ModPublic::g_objDatabase().OpenDb())
            return false;
        ModPublic::LoadDeviceTypes();

        const int code = ClsComm::ProtocolCode(m_type);
        m_server = panelsim::SimLineServer::Listen(socket.toStdString());
        if (!m_server) {
            std::fprintf(stderr, "cannot listen on %s\n", qPrintable(socket));
            return false;
        }
        auto paced = std::make_unique<PacedPanel>(panelsim::MakeFamilyPanel(code), m_wire);
        m_paced = paced.get();
        m_panel = std::make_unique<panelsim::SimPanel>(code, kPanelAddress, std::move(paced));
        m_thread = std::thread([this] {
            while (!m_stop)
                m_server->Poll(*m_panel, kServerPollMs);
        });

        ModPublic::g_nComPort = kPort;
        ModPublic::g_objComm = std::make_unique<ClsComm>();
        ModPublic::g_bComFound = ModPublic::g_objComm->GetActiveCom(kPort);
        m_driver = std::make_shared<Driver>();
        m_driver->SetControllerID(1);
        m_driver->SetControllerType(m_type);
        m_driver->ID = kPanelAddress;
        m_driver->SetbSaved(true);
        ModPublic::g_colControllers.Add(m_driver, NumberKey(1));
        ModPublic::g_curController = m_driver;
        return true;
    }

    // The panel stops answering: the line's thread ends.
    void StopPanel()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // Runs the controller page's toolbar download and times it.
    DownloadRun TimeDownload()
    {
        DownloadRun run;
        const long chars = m_wire.Chars();
        const long received = m_paced->Received();
        const long addressed = m_paced->Addressed();
        const auto start = std::chrono::steady_clock::now();
        m_driver->TLBButtonClick(QStringLiteral("download"), QStringLiteral("TLBControllerInfor"));
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.chars = m_wire.Chars() - chars;
        run.received = m_paced->Received() - received;
        run.addressed = m_paced->Addressed() - addressed;
        return run;
    }

    Driver& driver() { return *m_driver; }
    // The panel, and what reached it (read once the panel has stopped).
    panelsim::SimPanel& panel() { return *m_panel; }
    const PacedPanel& paced() const { return *m_paced; }

private:
    // Answers every question Yes and every notice OK.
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

    int m_type;
    WireRate& m_wire;
    YesPrompter m_yes;
    prompter::ScopedPrompter m_scope;
    QTemporaryDir m_home;
    std::unique_ptr<panelsim::SimLineServer> m_server;
    PacedPanel* m_paced = nullptr;
    std::unique_ptr<panelsim::SimPanel> m_panel;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
    std::shared_ptr<Driver> m_driver;
};

} // namespace bench
