/*
 * Routes calls between the app and the host through two tables. Receivers carry calls out through
 * invoke(), and handlers take calls in through deliverFromHost(). Setting an empty callable
 * removes the entry. Both paths go through call(), which returns nothing for a missing entry or a
 * thrown exception. noteFailure() prints each channel's failure once, until a success resets it.
 */
#include "platform/host_channels.h"

#include "log/console.h"

#include <QMutex>

namespace {
// A receiver that fails keeps failing (a log file that cannot be written): a failure is printed once,
// until the channel answers again.
void noteFailure(const QString &channel, const QString &method, const QString &why)
{
    static QMutex mutex;
    static QHash<QString, QString> lastFailure;
    {
        // The lock guards only the map, and printing happens after it is released. Failures are
        // tracked per channel, not per method.
        const QMutexLocker lock(&mutex);
        QString &last = lastFailure[channel];
        if (last == why)
            return;
        last = why;
    }
    // A success passes an empty reason, which clears the remembered failure. After "disk full",
    // then a success, then "disk full" again, the message is printed twice.
    if (!why.isEmpty())
        consoleLine(QStringLiteral("[HOST] ") + channel + QLatin1Char(' ') + method + QStringLiteral(" failed: ") + why);
}

std::optional<QVariant> call(const QHash<QString, HostChannels::Receiver> &table, const QString &channel,
                             const QString &method, const QVariant &arguments)
{
    const auto it = table.constFind(channel);
    // A channel that is missing or holds an empty callable yields nothing, the same as a failing
    // call.
    if (it == table.constEnd() || !*it)
        return std::nullopt;
    try {
        QVariant answer = (*it)(method, arguments);
        noteFailure(channel, method, QString());
        return answer;
    } catch (const std::exception &error) {
        noteFailure(channel, method, QString::fromUtf8(error.what()));
    } catch (...) {
        noteFailure(channel, method, QStringLiteral("unknown error"));
    }
    return std::nullopt;
}
} // namespace

void HostChannels::setReceiver(const QString &channel, Receiver receiver)
{
    if (receiver)
        m_receivers.insert(channel, std::move(receiver));
    else
        m_receivers.remove(channel);
}

bool HostChannels::hasReceiver(const QString &channel) const
{
    // Since empty callables are never stored, being present here means a callable is set.
    return m_receivers.contains(channel);
}

std::optional<QVariant> HostChannels::invoke(const QString &channel, const QString &method,
                                             const QVariant &arguments)
{
    return call(m_receivers, channel, method, arguments);
}

void HostChannels::setHandler(const QString &channel, Receiver handler)
{
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

std::optional<QVariant> HostChannels::deliverFromHost(const QString &channel, const QString &method,
                                                      const QVariant &arguments)
{
    return call(m_handlers, channel, method, arguments);
}
