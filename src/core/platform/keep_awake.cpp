/*
 * Counts holders of one keep-awake request and, in the ScreenSaver variant, asks the freedesktop
 * ScreenSaver service on the session bus to stop the display blanking. acquire and release turn
 * the first acquire into one inhibit and the last release into one uninhibit. The Inhibit reply
 * arrives later carrying a cookie. The shared State records whether inhibition is still wanted
 * when it arrives, and the reply handler holds only a weak reference, so a reply that outlives
 * this object still hands its cookie back.
 */
#include "platform/keep_awake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

void KeepAwake::acquire()
{
    // Post-increment: only the step from zero to one holder inhibits; later acquires only count.
    if (m_holders++ == 0)
        inhibit();
}

void KeepAwake::release()
{
    // An unmatched release is ignored, so the count never goes below zero and uninhibit is not
    // sent twice.
    if (m_holders == 0)
        return;
    if (--m_holders == 0)
        uninhibit();
}

namespace {
constexpr auto kService = "org.freedesktop.ScreenSaver";
constexpr auto kPath = "/org/freedesktop/ScreenSaver";
constexpr auto kInterface = "org.freedesktop.ScreenSaver";
} // namespace

// The cookie arrives later; a release that comes first is remembered and applied when it does.
struct ScreenSaverKeepAwake::State
{
    quint32 cookie = 0;
    bool haveCookie = false;
    // wanted is true after inhibit and false after uninhibit; pending means an Inhibit call awaits
    // its reply, so no second call is sent.
    bool wanted = false;
    bool pending = false;
};

ScreenSaverKeepAwake::ScreenSaverKeepAwake(QString applicationName)
    : m_state(std::make_shared<State>()), m_applicationName(std::move(applicationName))
{
}

ScreenSaverKeepAwake::~ScreenSaverKeepAwake()
{
    // Only a held cookie is returned here; a reply still pending finds the State gone and
    // un-inhibits by itself.
    if (m_state->haveCookie)
        uninhibit();
}

static void sendUninhibit(quint32 cookie)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage msg = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                      QLatin1String(kInterface), QStringLiteral("UnInhibit"));
    msg << cookie;
    bus.call(msg, QDBus::NoBlock);
}

void ScreenSaverKeepAwake::inhibit()
{
    m_state->wanted = true;
    // A held cookie or an outstanding request already covers this; setting wanted first makes a
    // pending reply keep its cookie.
    if (m_state->haveCookie || m_state->pending)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage msg = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                      QLatin1String(kInterface), QStringLiteral("Inhibit"));
    msg << m_applicationName << QStringLiteral("Playing video");
    m_state->pending = true;
    // Non-blocking call with a 5000 ms timeout; the watcher deletes itself once finished.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(msg, 5000));
    std::weak_ptr<State> weak = m_state;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [weak](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<quint32> reply = *w;
        auto state = weak.lock();
        // With the State gone there is no owner left to hold the cookie, so a successful
        // inhibition is undone at once.
        if (!state) {
            if (!reply.isError())
                sendUninhibit(reply.value());
            return;
        }
        state->pending = false;
        if (reply.isError())
            return;
        // A release during the pending call cleared wanted, so the fresh cookie is returned
        // straight away.
        if (state->wanted) {
            state->cookie = reply.value();
            state->haveCookie = true;
        } else {
            sendUninhibit(reply.value());
        }
    });
}

void ScreenSaverKeepAwake::uninhibit()
{
    m_state->wanted = false;
    // Without a cookie only wanted is cleared; the pending reply handler honours it.
    if (!m_state->haveCookie)
        return;
    m_state->haveCookie = false;
    sendUninhibit(m_state->cookie);
}
