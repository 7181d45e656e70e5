#include "platform/host_channels.h"

#include "log/console.h"

namespace {
std::optional<QVariant> call(const QHash<QString, HostChannels::Receiver> &table, const QString &channel,
                             const QString &method, const QVariant &arguments)
{
    const auto it = table.constFind(channel);
    if (it == table.constEnd() || !*it)
        return std::nullopt;
    try {
        return (*it)(method, arguments);
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("[HOST] ") + channel + QLatin1Char(' ') + method + QStringLiteral(" failed: ")
                    + QString::fromUtf8(error.what()));
        return std::nullopt;
    } catch (...) {
        consoleLine(QStringLiteral("[HOST] ") + channel + QLatin1Char(' ') + method + QStringLiteral(" failed"));
        return std::nullopt;
    }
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
