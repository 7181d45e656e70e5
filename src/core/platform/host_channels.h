#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// Named channels to the desktop host ("velkaran/log", "velkaran/pip"). The host registers receivers;
// a call that finds no receiver, or whose receiver fails, simply reports that nothing answered.
// Calls from the host towards the application go the other way through handlers.
class HostChannels
{
public:
    using Receiver = std::function<QVariant(const QString &method, const QVariant &arguments)>;

    static constexpr const char *kLog = "velkaran/log";
    static constexpr const char *kPip = "velkaran/pip";

    // An empty receiver removes the channel's receiver.
    void setReceiver(const QString &channel, Receiver receiver);
    bool hasReceiver(const QString &channel) const;

    // The host's answer, or nothing when no receiver exists or the receiver failed. Never throws.
    std::optional<QVariant> invoke(const QString &channel, const QString &method,
                                   const QVariant &arguments = {});

    // The application's side: what the host may call on a channel.
    void setHandler(const QString &channel, Receiver handler);
    std::optional<QVariant> deliverFromHost(const QString &channel, const QString &method,
                                            const QVariant &arguments = {});

private:
    QHash<QString, Receiver> m_receivers;
    QHash<QString, Receiver> m_handlers;
};
