#pragma once

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace tolvex::testing {

/// A port on 127.0.0.1 that takes no connection: its listening socket is never accepted from
/// and its queue is filled, so the system drops further connection attempts, which then neither
/// complete nor fail (as with a service behind a firewall that drops them).
class SilentPort
{
public:
    SilentPort()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("cannot open a listening socket");
        m_port = ntohs(address.sin_port);
        // The queue holds a system-dependent number of connections: fill it until one hangs.
        for (int i = 0; i < 16; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            m_fillers.push_back(filler);
            if (::connect(filler, reinterpret_cast<sockaddr *>(&address), length) == 0)
                continue;
            pollfd wait{.fd = filler, .events = POLLOUT, .revents = 0};
            if (::poll(&wait, 1, 300) == 0)
                return;
        }
        throw std::runtime_error("the listening socket's queue does not fill");
    }
    SilentPort(const SilentPort &) = delete;
    SilentPort &operator=(const SilentPort &) = delete;
    ~SilentPort()
    {
        for (const int filler : m_fillers)
            ::close(filler);
        ::close(m_listener);
    }

    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::vector<int> m_fillers;
};

} // namespace tolvex::testing
