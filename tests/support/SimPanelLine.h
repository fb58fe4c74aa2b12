// The far end of an end-to-end transfer test: COM<port> mapped by a port map (QELCOM_PORTS) to a
// simulated line in the test's folder, the real communication library registered into the class
// registry, and a simulated panel answering on the line from a thread of its own. A test keeps one as
// a member: MapPort, Serve and NewClient from SetUp (they fail the test through ASSERT: check
// HasFatalFailure), Close from TearDown; the variables it set get their previous values back when it goes.
#pragma once

#include "ClsComm.h"
#include "ComCreate.h"
#include "FamilyPanel.h"
#include "ModPublic.h"
#include "SimLineServer.h"
#include "SimPanel.h"
#include "SilentPanel.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class SimPanelLine
{
public:
    SimPanelLine() = default;
    SimPanelLine(const SimPanelLine&) = delete;
    SimPanelLine& operator=(const SimPanelLine&) = delete;
    ~SimPanelLine()
    {
        Close();
        Restore("QELCOM_PORTS", m_oldPorts, m_setPorts);
        Restore("QEL_COM_REGISTRY", m_oldRegistry, m_setRegistry);
    }

    // Writes "<folder>/QelComPorts.ini" sending COM<port> to "<folder>/panel.sock" and points
    // QELCOM_PORTS at it; with `ownRegistry` QEL_COM_REGISTRY points at "<folder>/ComRegistry.ini"
    // (else the folder's owner has set it). Then registers `library` there.
    void MapPort(const QString& folder, int port, const char* library, bool ownRegistry)
    {
        m_socket = folder + QStringLiteral("/panel.sock");
        const QString ports = folder + QStringLiteral("/QelComPorts.ini");
        QFile file(ports);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Ports]\r\nCOM%1=sim:%2\r\n").arg(port).arg(m_socket).toUtf8());
        file.close();
        m_oldPorts = qgetenv("QELCOM_PORTS");
        m_setPorts = true;
        qputenv("QELCOM_PORTS", ports.toLocal8Bit());
        if (ownRegistry) {
            m_oldRegistry = qgetenv("QEL_COM_REGISTRY");
            m_setRegistry = true;
            qputenv("QEL_COM_REGISTRY", (folder + QStringLiteral("/ComRegistry.ini")).toLocal8Bit());
        }
        std::string detail;
        ASSERT_EQ(comlite::CallServerRegistration(library, false, &detail), comlite::S_OK) << detail;
    }

    // A simulated panel of protocol family `code` at `address` answers on the line, polled every `pollMs`.
    void Serve(int code, int address, int pollMs)
    {
        m_panel = std::make_unique<panelsim::SimPanel>(code, address, panelsim::MakeFamilyPanel(code));
        m_silentPanel = std::make_unique<panelsim::SimPanel>(
            code, address, std::make_unique<panelsim::SilentPanel>());
        m_server = panelsim::SimLineServer::Listen(m_socket.toStdString());
        ASSERT_NE(m_server, nullptr);
        m_line = std::thread([this, pollMs] {
            while (!m_stop) {
                const std::lock_guard<std::mutex> lock(m_panelMutex);
                m_server->Poll(m_silent ? *m_silentPanel : *m_panel, pollMs);
            }
        });
    }

    // A new panel-link client of the module (g_objComm); the test fails when it could not create the
    // communication library.
    static void NewClient()
    {
        ModPublic::g_objComm = std::make_unique<ClsComm>();
        ASSERT_TRUE(ModPublic::g_objComm->IsAvailable())
            << ModPublic::g_objComm->CreationError().toStdString();
    }

    // The whole far end of a test of one panel: COM<port> mapped in `folder` with the folder's own
    // registry holding `library`, the panel of family `code` at `address` answering, a new client, and
    // the port taken as found by the start-up probe. Check HasFatalFailure afterwards.
    void Connect(const QString& folder, int port, const char* library, int code, int address, int pollMs)
    {
        MapPort(folder, port, library, true);
        if (::testing::Test::HasFatalFailure())
            return;
        Serve(code, address, pollMs);
        if (::testing::Test::HasFatalFailure())
            return;
        NewClient();
        if (::testing::Test::HasFatalFailure())
            return;
        ModPublic::g_nComPort = static_cast<std::uint8_t>(port);
        ModPublic::g_bComFound = true;
    }

    // Ends what Connect set up: the client's link on `port` closed and the client released, the panel
    // stopped, the port no longer taken as found.
    void Disconnect(int port)
    {
        if (ModPublic::g_objComm)
            ModPublic::g_objComm->StopComm(port);
        Close();
        ModPublic::g_objComm.reset();
        ModPublic::g_bComFound = false;
    }

    // The panel stops answering for good, as a switched-off panel on a line still plugged in: the port
    // opens and closes as before, and what the server sends reaches nobody. The line goes on taking
    // and dropping connections, so that no open of the port depends on whether the line had taken the
    // earlier ones before the panel went silent. From the return on, the panel receives nothing more.
    void Stop()
    {
        const std::lock_guard<std::mutex> lock(m_panelMutex);
        m_silent = true;
    }

    // The line goes: its thread ends and the socket is closed, so a late open of the port (a client
    // going away offers its unsent changes once more) is refused at once.
    void Close()
    {
        m_stop = true;
        if (m_line.joinable())
            m_line.join();
        m_server.reset();
    }

    // Runs `f` on the panel while the line leaves it alone.
    template <typename F> auto WithPanel(F&& f)
    {
        const std::lock_guard<std::mutex> lock(m_panelMutex);
        return f(*m_panel);
    }

private:
    static void Restore(const char* name, const QByteArray& value, bool wasSet)
    {
        if (!wasSet)
            return;
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QString m_socket;
    QByteArray m_oldPorts;
    QByteArray m_oldRegistry;
    bool m_setPorts = false;
    bool m_setRegistry = false;
    std::unique_ptr<panelsim::SimPanel> m_panel;
    std::unique_ptr<panelsim::SimPanel> m_silentPanel; // takes the line's characters once the panel is silent
    std::unique_ptr<panelsim::SimLineServer> m_server;
    std::mutex m_panelMutex;
    bool m_silent = false; // under m_panelMutex
    std::atomic<bool> m_stop { false };
    std::thread m_line;
};
