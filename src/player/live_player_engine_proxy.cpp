/*
 * Wraps one NativeLivePlayerEngine it owns, relaying the engine's six streams as its own signals
 * and passing opens through. It records, at most once, which live backend the context preferences
 * chose. The backend name and surface id are derived from that choice and are empty until it is
 * set.
 */
#include "live_player_engine_proxy.h"

#include "log/console.h"

QString surfaceIdFor(LiveBackend backend)
{
    // Any backend other than vlc gets the live surface id.
    return QLatin1String(backend == LiveBackend::vlc ? LivePlayerEngineProxy::kVlcSurfaceId
                                                     : LivePlayerEngineProxy::kLiveSurfaceId);
}

LivePlayerEngineProxy::LivePlayerEngineProxy(PlayerContext &context, QObject *parent)
    : QObject(parent), m_engine(new NativeLivePlayerEngine(context, this))
{
    connect(m_engine, &NativeLivePlayerEngine::stateStream, this, &LivePlayerEngineProxy::stateStream);
    connect(m_engine, &NativeLivePlayerEngine::playingStream, this, &LivePlayerEngineProxy::playingStream);
    connect(m_engine, &NativeLivePlayerEngine::bufferingStream, this, &LivePlayerEngineProxy::bufferingStream);
    connect(m_engine, &NativeLivePlayerEngine::errorStream, this, &LivePlayerEngineProxy::errorStream);
    connect(m_engine, &NativeLivePlayerEngine::offlineStream, this, &LivePlayerEngineProxy::offlineStream);
    connect(m_engine, &NativeLivePlayerEngine::retryAttemptStream, this,
            &LivePlayerEngineProxy::retryAttemptStream);
    // Applied here at construction, so any later setBackend call returns without effect.
    setBackend(context.livePrefs.get());
}

LivePlayerEngineProxy::~LivePlayerEngineProxy()
{
    // The engine is a child of this proxy; dispose() runs here, before Qt deletes the engine along
    // with its parent.
    m_engine->dispose();
}

LivePlayerEngineProxy *LivePlayerEngineProxy::create(PlayerContext &context, QObject *parent)
{
    return new LivePlayerEngineProxy(context, parent);
}

LivePlayerEngineProxy *LivePlayerEngineProxy::fallback(PlayerContext &context, QObject *parent)
{
    // Builds exactly the same proxy as create().
    return new LivePlayerEngineProxy(context, parent);
}

void LivePlayerEngineProxy::setBackend(LiveBackend backend)
{
    if (m_backend)
        return; // written at most once per proxy
    consoleLine(QStringLiteral("[LIVE-PLAYER] engine: ")
                + (backend == LiveBackend::vlc ? QStringLiteral("vlc") : QStringLiteral("exo")));
    m_backend = backend;
    emit backendChanged();
}

void LivePlayerEngineProxy::open(const QString &url, int maxRetries)
{
    // Live opens always pass false for both trailing flags.
    m_engine->open(url, maxRetries, false, false);
}

QString LivePlayerEngineProxy::backendName() const
{
    if (!m_backend)
        return {};
    // Every backend that is not vlc is reported as "exo".
    return *m_backend == LiveBackend::vlc ? QStringLiteral("vlc") : QStringLiteral("exo");
}

QString LivePlayerEngineProxy::surfaceId() const
{
    return m_backend ? surfaceIdFor(*m_backend) : QString();
}
