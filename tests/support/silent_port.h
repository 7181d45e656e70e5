#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

// A loopback listener that never accepts, with its accept queue already full: Linux then drops every
// further SYN, so a connection attempt to address() hangs the way a server that drops packets does
// (the system gives up only after about two minutes). ready() is true once an attempt was seen to hang.
class SilentLocalServer
{
public:
    SilentLocalServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // A loopback handshake that can complete does so at once; one still pending after a long
        // second never completes, since nothing ever accepts.
        for (int i = 0; i < 8 && !m_ready; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (filler < 0)
                return;
            m_fillers.push_back(filler);
            ::connect(filler, reinterpret_cast<const sockaddr *>(&address), sizeof address);
            pollfd wait{filler, POLLOUT, 0};
            m_ready = ::poll(&wait, 1, 1000) == 0;
        }
    }
    ~SilentLocalServer()
    {
        for (const int fd : m_fillers)
            ::close(fd);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    SilentLocalServer(const SilentLocalServer &) = delete;
    SilentLocalServer &operator=(const SilentLocalServer &) = delete;

    bool ready() const { return m_ready; }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    bool m_ready = false;
    std::vector<int> m_fillers;
};
