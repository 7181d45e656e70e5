#include "live/pip_channel.h"

#include "platform/host_channels.h"

// Wraps the pip host channel: setPiPReady sends a boolean to the host, and onPiPChanged sets the
// channel's single handler.
void PipChannel::setPiPReady(bool ready)
{
    m_channels.invoke(QString::fromLatin1(HostChannels::kPip), QStringLiteral("setPiPReady"), ready);
}

void PipChannel::onPiPChanged(std::function<void(bool)> handler)
{
    m_channels.setHandler(QString::fromLatin1(HostChannels::kPip),
                          [handler = std::move(handler)](const QString &method, const QVariant &arguments) {
                              // Other method names are ignored, and the handler always answers
                              // with an empty QVariant.
                              if (method == QLatin1String("onPiPChanged") && handler)
                                  handler(arguments.isValid() && !arguments.isNull() && arguments.toBool());
                              return QVariant();
                          });
}
