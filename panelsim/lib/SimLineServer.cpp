#include "SimLineServer.h"

#include "SimPanel.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace panelsim
{

namespace
{

    constexpr int kBacklog = 1;
    constexpr std::size_t kReadChunk = 4096;

} // namespace

std::unique_ptr<SimLineServer> SimLineServer::Listen(const std::string& socketPath)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
        return nullptr;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    ::unlink(socketPath.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(fd, kBacklog) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SimLineServer>(new SimLineServer(fd, socketPath));
}

SimLineServer::SimLineServer(int listener, std::string path)
    : m_listener(listener)
    , m_path(std::move(path))
{
}

SimLineServer::~SimLineServer()
{
    DropClient();
    if (m_listener >= 0) {
        ::close(m_listener);
        ::unlink(m_path.c_str());
    }
}

void SimLineServer::DropClient()
{
    if (m_client >= 0)
        ::close(m_client);
    m_client = -1;
    m_partial.clear();
}

bool SimLineServer::Poll(SimPanel& panel, int timeoutMs)
{
    pollfd fds[1] {};
    fds[0].fd = m_client >= 0 ? m_client : m_listener;
    fds[0].events = POLLIN;
    const int ready = ::poll(fds, 1, timeoutMs);
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0)
        return true;
    if (m_client < 0) {
        m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        return m_client >= 0 || errno == EINTR || errno == EAGAIN;
    }
    uint8_t chunk[kReadChunk];
    const ssize_t n = ::recv(m_client, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n <= 0) {
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            DropClient(); // the server went; wait for the next one
        return true;
    }
    m_partial.insert(m_partial.end(), chunk, chunk + n);
    std::size_t used = 0;
    while (m_partial.size() - used >= serial::kSimCharSize) {
        const serial::SimChar c { m_partial[used], m_partial[used + 1] };
        used += serial::kSimCharSize;
        panel.OnChar(c, *this);
    }
    m_partial.erase(m_partial.begin(), m_partial.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

void SimLineServer::Send(uint8_t byte, serial::Parity parity)
{
    if (m_client < 0)
        return;
    const auto pair = serial::SimCharBytes(serial::EncodeSimChar(byte, parity));
    std::size_t sent = 0;
    while (sent < pair.size()) {
        const ssize_t n = ::send(m_client, pair.data() + sent, pair.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            DropClient();
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace panelsim
