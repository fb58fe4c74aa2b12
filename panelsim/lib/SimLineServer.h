#pragma once

#include "FamilyPanel.h"

#include <memory>
#include <string>
#include <vector>

namespace panelsim
{

class SimPanel;

// The panel end of the simulated line: listens on a Unix-domain socket, takes one server connection at
// a time, hands every character (data byte, flags byte) to the panel and sends the panel's characters
// back the same way.
class SimLineServer final : public PanelLine
{
public:
    // Listens at the path; nothing when that fails, with the reason in *error when given. Only a stale
    // socket (one nobody listens on) is replaced: a path that holds anything else, or a socket another
    // process listens on, is left alone and refused.
    static std::unique_ptr<SimLineServer> Listen(const std::string& socketPath, std::string* error = nullptr);
    ~SimLineServer() override;

    SimLineServer(const SimLineServer&) = delete;
    SimLineServer& operator=(const SimLineServer&) = delete;

    // Waits at most timeoutMs for a connection or characters and handles what came. False when the
    // listening socket failed.
    bool Poll(SimPanel& panel, int timeoutMs);
    bool Connected() const { return m_client >= 0; }
    const std::string& Path() const { return m_path; }

    void Send(uint8_t byte, serial::Parity parity) override;
    using PanelLine::Send;

private:
    SimLineServer(int listener, std::string path, unsigned long inode);
    void DropClient();

    int m_listener = -1;
    int m_client = -1;
    std::string m_path;
    unsigned long m_inode = 0; // of the socket file bound, so that only that file is removed at the end
    std::vector<uint8_t> m_partial;
};

} // namespace panelsim
