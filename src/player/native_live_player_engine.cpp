/*
 * Wraps one DesktopPlayerBackend, made on first need, and carries commands to it only once it
 * exists, except setVolume and desktopVideoController, which make it. The backend reports back
 * through handleEvent, which builds LivePlayerState snapshots and hands them to emitState;
 * emitState emits playing and buffering changes and then the whole state. dispose disposes the
 * backend, queues its deletion and sets m_closed, after which handleEvent ignores every event and
 * emitState stores states without emitting.
 */
#include "native_live_player_engine.h"

#include "desktop_player_backend.h"

#include <QtGlobal>

Q_LOGGING_CATEGORY(lcIptvNative, "IPTV-NATIVE")

NativeLivePlayerEngine::NativeLivePlayerEngine(PlayerContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
    // Registers LivePlayerState so it can travel through queued signal connections and QVariant.
    qRegisterMetaType<LivePlayerState>();
}

NativeLivePlayerEngine::~NativeLivePlayerEngine()
{
    dispose();
}

DesktopPlayerBackend *NativeLivePlayerEngine::ensureBackend()
{
    if (!m_backend) {
        m_backend = new DesktopPlayerBackend(
            m_context, [this](const QVariantMap &event) { handleEvent(event); }, this);
    }
    return m_backend;
}

void NativeLivePlayerEngine::open(const QString &url, int maxRetries, bool force, bool vod)
{
    // Choosing the open URL again while alive only resumes it; force reopens it. stop clears
    // m_url, so the same URL after a stop opens afresh.
    if (!force && m_url == url && m_alive) {
        play(); // re-selecting the channel that is open only resumes it
        return;
    }
    m_url = url;
    if (m_offline) {
        m_offline = false;
        if (!m_closed)
            emit offlineStream(false);
    }
    // m_alive turns false only in dispose, so after dispose the state still becomes opening but
    // the backend is not asked to open.
    emitState(LivePlayerState::opening());
    if (m_alive && !m_disposed)
        ensureBackend()->open(url, maxRetries, vod);
}

void NativeLivePlayerEngine::play()
{
    if (m_backend)
        m_backend->play();
}

void NativeLivePlayerEngine::pause()
{
    if (m_backend)
        m_backend->pause();
}

void NativeLivePlayerEngine::togglePlay()
{
    // Goes by the last state the backend reported, not by asking the backend.
    if (m_state.playing)
        pause();
    else
        play();
}

void NativeLivePlayerEngine::stop()
{
    m_url.reset();
    if (m_backend)
        m_backend->stop();
}

void NativeLivePlayerEngine::seek(qint64 positionMs)
{
    if (m_backend)
        m_backend->seek(positionMs);
}

void NativeLivePlayerEngine::setVolume(double volume)
{
    if (m_disposed)
        return;
    // A volume of 150 becomes 100 and reaches the backend as 1.0; a volume of 50 reaches it as
    // 0.5.
    const double clamped = qBound(0.0, volume, 100.0);
    ensureBackend()->setVolume(clamped / 100.0);
}

void NativeLivePlayerEngine::setSpeed(double speed)
{
    if (m_backend)
        m_backend->setSpeed(speed);
}

void NativeLivePlayerEngine::pollPosition()
{
    if (!m_backend)
        return;
    m_positionMs = m_backend->positionMs();
    m_durationMs = m_backend->durationMs();
}

MpvVideoController *NativeLivePlayerEngine::desktopVideoController()
{
    if (m_disposed)
        return nullptr;
    return ensureBackend()->videoController();
}

void NativeLivePlayerEngine::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    if (DesktopPlayerBackend *backend = m_backend) {
        // Cleared before dispose so that re-entrant calls during it find no backend.
        m_backend = nullptr;
        backend->dispose();
        // The backend may be the caller of this (a listener disposing from an event).
        backend->deleteLater();
    }
    m_alive = false;
    m_closed = true;
    emit disposedChanged();
}

void NativeLivePlayerEngine::emitState(const LivePlayerState &next)
{
    const LivePlayerState previous = m_state;
    // Stored even when closed, so state() still reads the newest snapshot.
    m_state = next;
    if (m_closed)
        return;
    // From playing false and buffering true to playing true and buffering false, this emits
    // playingStream(true), then bufferingStream(false), then stateStream.
    if (next.playing != previous.playing)
        emit playingStream(next.playing);
    if (next.buffering != previous.buffering)
        emit bufferingStream(next.buffering);
    emit stateStream(next);
}

void NativeLivePlayerEngine::onStateWord(const QString &word)
{
    // Each word starts from a default snapshot and copies only some fields: BUFFERING keeps ready
    // and playing, READY keeps playing, and ENDED keeps ready, offline and message; every other
    // field takes LivePlayerState's default.
    LivePlayerState next;
    if (word == QLatin1String("BUFFERING")) {
        next.ready = m_state.ready;
        next.playing = m_state.playing;
        next.buffering = true;
    } else if (word == QLatin1String("READY")) {
        if (m_offline) {
            m_offline = false;
            if (!m_closed)
                emit offlineStream(false);
        }
        next.ready = true;
        next.playing = m_state.playing;
    } else if (word == QLatin1String("ENDED")) {
        next.ready = m_state.ready;
        next.offline = m_state.offline;
        next.message = m_state.message;
    } else {
        // Unknown words leave the state unchanged.
        return;
    }
    emitState(next);
}

void NativeLivePlayerEngine::handleEvent(const QVariantMap &event)
{
    if (m_closed)
        return;
    const QVariant typeValue = event.value(QStringLiteral("type"));
    // An event whose type is missing or not a string is ignored.
    if (typeValue.typeId() != QMetaType::QString)
        return;
    const QString type = typeValue.toString();

    if (type == QLatin1String("state")) {
        onStateWord(event.value(QStringLiteral("state")).toString());
    } else if (type == QLatin1String("playing")) {
        LivePlayerState next = m_state;
        next.playing = event.value(QStringLiteral("playing"), false).toBool();
        emitState(next);
    } else if (type == QLatin1String("error")) {
        const int attempt = event.value(QStringLiteral("attempt"), 0).toInt();
        const QString message = event.value(QStringLiteral("message"), QStringLiteral("Erro de reprodução")).toString();
        qCInfo(lcIptvNative).noquote() << QStringLiteral("native recoverable error #%1: %2").arg(attempt).arg(message);
        // An attempt of 0, or none given, is only logged.
        if (attempt > 0)
            emit retryAttemptStream(attempt);
        // Checked again because a listener of retryAttemptStream may have disposed the engine.
        if (m_closed)
            return;
        LivePlayerState next;
        next.ready = m_state.ready;
        next.buffering = true;
        next.message = message;
        emitState(next);
    } else if (type == QLatin1String("offline")) {
        const QString message = event.value(QStringLiteral("message"), QStringLiteral("Canal offline")).toString();
        qCInfo(lcIptvNative).noquote() << QStringLiteral("native offline: ") + message;
        // Remembered so that the next READY or open reports offlineStream(false).
        m_offline = true;
        emit offlineStream(true);
        if (m_closed)
            return;
        emit errorStream(message);
        if (m_closed)
            return;
        LivePlayerState next;
        next.ready = m_state.ready;
        next.offline = true;
        next.message = message;
        emitState(next);
    } else if (type == QLatin1String("ended")) {
        // Only signals the end; the state is left unchanged.
        emit endedStream();
    }
}
