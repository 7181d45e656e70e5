/*
 * Drives the live section's player: the engine proxy and picture-format control made in the
 * constructor, the overlay status worked out from the engine's signals, and the three-card
 * programme strip. A switch sets the selection, opens the stream, then fetches the guide; after
 * each await the object is checked to be alive, and for the guide that the channel is still the
 * selected one. dispose ends playback: it cuts the engine listeners, disposes the engine, releases
 * the keep-awake hold and marks picture-in-picture unready, and the handlers check m_alive so
 * nothing acts after it.
 */
#include "live_playback.h"

#include "live_tv_services.h"
#include "log/guarded_task.h"

#include "api/stream_addresses.h"
#include "api/xtream_service.h"
#include "data/player_prefs.h"
#include "live/epg_strip.h"
#include "live_tv_controller.h"
#include "platform/clock.h"
#include "platform/keep_awake.h"
#include "player_context.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace {
// A programme boundary is passed by this much before the cards are worked out again, since the
// scan's comparisons are strict.
constexpr qint64 kGuideBoundaryMarginMs = 1000;
// The longest single wait for the next boundary; a longer one is taken in steps.
constexpr qint64 kGuideBoundaryMaxWaitMs = 3600 * 1000;
} // namespace

// Status and cards are worked out in the constructor, so before any channel is chosen the status
// is None and the strip holds three placeholder cards.
LivePlayback::LivePlayback(Services services, QObject *parent)
    : QObject(parent), m_s(services), m_pipChannel(services.hostChannels)
{
    m_engine = LivePlayerEngineProxy::fallback(m_s.player, this);
    m_pictureFormat = new PictureFormatControl(m_s.player.pictureFormats, this);
    m_pictureFormat->follow(m_engine->engine());
    qCInfo(lcIptvProxy).noquote() << QStringLiteral("initial engine: PlayerEngine.native");
    attachEngineListeners();
    m_guideBoundary.setSingleShot(true);
    connect(&m_guideBoundary, &QTimer::timeout, this, [this] {
        if (m_alive)
            rebuildGuideCards();
    });
    settleStatus();
    rebuildGuideCards();
}

void LivePlayback::loadLine()
{
    m_line = m_s.xtream.credentials();
    m_reconnectAttempts = ReconnectAttempts(m_s.settings).get();
    settleStatus();
}

void LivePlayback::dispose()
{
    // Repeat calls return here, so the engine is disposed and the keep-awake hold released at most
    // once.
    if (!m_alive)
        return;
    m_alive = false;
    m_guideBoundary.stop();
    m_guideWanted.reset();
    for (const auto &c : std::as_const(m_engineConnections))
        disconnect(c);
    m_engineConnections.clear();
    m_engine->dispose();
    if (m_keepAwake) {
        m_s.player.keepAwake.release();
        m_keepAwake = false;
    }
    _setPiPReady(false);
}

// ------------------------------------------------------------------ status

void LivePlayback::attachEngineListeners()
{
    // Old connections are cut first, so a second call never leaves two handlers on one signal.
    for (const auto &c : std::as_const(m_engineConnections))
        disconnect(c);
    m_engineConnections.clear();
    m_engineConnections << connect(m_engine, &LivePlayerEngineProxy::bufferingStream, this, [this](bool b) {
        if (m_alive)
            setStatusFlags(b, m_reconnecting, m_offline, m_reconnectAttempt);
    });
    // A retry attempt counts as reconnecting and buffering at once and clears offline; n feeds the
    // reconnect text.
    m_engineConnections << connect(m_engine, &LivePlayerEngineProxy::retryAttemptStream, this, [this](int n) {
        if (m_alive)
            setStatusFlags(true, true, false, n);
    });
    m_engineConnections << connect(m_engine, &LivePlayerEngineProxy::offlineStream, this, [this](bool o) {
        if (!m_alive)
            return;
        // Going offline clears buffering and reconnecting; coming back keeps them as they were.
        if (o)
            setStatusFlags(false, false, true, m_reconnectAttempt);
        else
            setStatusFlags(m_buffering, m_reconnecting, false, m_reconnectAttempt);
    });
    m_engineConnections << connect(m_engine, &LivePlayerEngineProxy::errorStream, this, [this](const QString &message) {
        if (!m_alive)
            return;
        qCInfo(lcIptvProxy).noquote() << QStringLiteral("error stream: ") + message;
        setStatusFlags(m_buffering, false, true, m_reconnectAttempt);
    });
    m_engineConnections << connect(m_engine, &LivePlayerEngineProxy::playingStream, this, [this](bool p) {
        // Only playing true counts: it ends reconnecting and offline and resets the attempt count,
        // leaving buffering to its own signal.
        if (m_alive && p)
            setStatusFlags(m_buffering, false, false, 0);
    });
}

void LivePlayback::setStatusFlags(bool buffering, bool reconnecting, bool offline, int attempt)
{
    m_buffering = buffering;
    m_reconnecting = reconnecting;
    m_offline = offline;
    m_reconnectAttempt = attempt;
    settleStatus();
}

void LivePlayback::settleStatus()
{
    // Offline outranks reconnecting, which outranks buffering: with offline and buffering both set
    // the status is Offline. The text is built even when not reconnecting, e.g. attempt 2 with a
    // limit of 3 gives (2/3); statusChanged fires only when status or text differs.
    const int status = m_offline ? Offline : m_reconnecting ? Reconnecting : m_buffering ? Buffering : None;
    const QString text = QStringLiteral("A reconectar... (%1/%2)").arg(m_reconnectAttempt).arg(m_reconnectAttempts);
    if (status == m_status && text == m_reconnectText)
        return;
    m_status = status;
    m_reconnectText = text;
    emit statusChanged();
}

// ------------------------------------------------------------------ opening

QCoro::Task<> LivePlayback::switchTo(LiveChannel c)
{
    m_selected = c;
    // Clearing the guide first keeps the previous channel's programmes off the strip until the new
    // guide arrives.
    setGuide({});
    // Reconnect and offline flags and the attempt count start afresh; buffering is left to the
    // engine's own signal.
    setStatusFlags(m_buffering, false, false, 0);
    emit selectedChanged();
    m_s.controller.setPlaying();
    QPointer<LivePlayback> self(this);
    auto play = _playChannel(c);
    co_await std::move(play);
    // The object may have been destroyed or disposed while the stream opened; nothing of it is
    // touched then.
    if (!self || !self->m_alive)
        co_return;
    auto epg = _loadShortEpg(c.stream_id);
    co_await std::move(epg);
}

QCoro::Task<> LivePlayback::_playChannel(LiveChannel c)
{
    // A call arriving while an open is under way returns without opening anything.
    if (m_opening)
        co_return;
    if (m_line.server.isEmpty()) {
        qCInfo(lcIptvProxy).noquote() << QStringLiteral("play attempted before credentials loaded — skipping");
        co_return;
    }
    m_opening = true;
    // The keep-awake hold is taken once and kept across channel switches until dispose.
    if (!m_keepAwake) {
        m_s.player.keepAwake.acquire();
        m_keepAwake = true;
    }
    try {
        // The retry limit is read again on each open, so a changed setting applies to the next
        // channel.
        m_reconnectAttempts = ReconnectAttempts(m_s.settings).get();
        settleStatus();
        // The engine treats the address it already has as a resume; a retry after the stream gave up
        // must open it again.
        const bool force = std::exchange(m_forceReopen, false);
        const QString address = StreamAddress::live(m_line, c.stream_id);
        m_pictureFormat->open(address);
        m_engine->engine()->open(address, m_reconnectAttempts, force);
        if (m_alive)
            _setPiPReady(true);
    } catch (const std::exception &e) {
        qCInfo(lcIptvProxy).noquote() << QStringLiteral("play channel failed: ") + QString::fromUtf8(e.what());
        if (m_alive)
            setStatusFlags(m_buffering, m_reconnecting, true, m_reconnectAttempt);
    }
    m_opening = false;
    co_return;
}

void LivePlayback::_retryChannel()
{
    if (!m_selected)
        return;
    m_forceReopen = true;
    setStatusFlags(m_buffering, false, false, 0);
    launchGuarded(_playChannel(*m_selected), this);
}

void LivePlayback::_setPiPReady(bool ready)
{
    m_pipChannel.setPiPReady(ready);
}

void LivePlayback::toggleMute()
{
    m_muted = !m_muted;
    // Mute is volume 0 and unmute is full volume 100; an earlier volume is not restored.
    m_engine->setVolume(m_muted ? 0 : 100);
    emit mutedChanged();
}

// ------------------------------------------------------------------ guide

QCoro::Task<> LivePlayback::_loadShortEpg(qint64 streamId)
{
    QPointer<LivePlayback> self(this);
    m_guideWanted = std::make_unique<QObject>();
    auto request = m_s.xtream.getFullEpg(streamId, m_guideWanted.get());
    QList<EpgEntry> guide = co_await std::move(request);
    // A late answer for a channel that is no longer selected must not replace the new one's guide.
    if (!self || !self->m_alive || !self->isSelected(streamId))
        co_return;
    setGuide(std::move(guide));
}

void LivePlayback::setGuide(QList<EpgEntry> guide)
{
    // Nothing to do when an empty guide replaces an empty one, e.g. switching between two channels
    // that both lack a guide.
    if (guide.isEmpty() && m_guide.isEmpty())
        return;
    m_guide = std::move(guide);
    rebuildGuideCards();
}

void LivePlayback::rebuildGuideCards()
{
    const QDateTime now = m_s.clock.now();
    const EpgStrip strip = EpgStrip::scan(m_guide, m_s.clock);
    auto card = [&](const char *kind, const QString &label, const std::optional<EpgEntry> &e) {
        QVariantMap m;
        m.insert(QStringLiteral("kind"), QString::fromLatin1(kind));
        m.insert(QStringLiteral("label"), label);
        m.insert(QStringLiteral("hasEntry"), e.has_value());
        m.insert(QStringLiteral("time"), e ? e->timeRange() : QString());
        m.insert(QStringLiteral("title"), e ? e->title : QStringLiteral("—"));
        m.insert(QStringLiteral("progress"), e ? e->progress(m_s.clock) : 0.0);
        return m;
    };
    const QVariantList cards{card("previous", QStringLiteral("Anterior"), strip.previous),
                             card("current", QStringLiteral("AO VIVO"), strip.current),
                             card("next", QStringLiteral("A seguir"), strip.next)};

    // Finds the nearest programme start or stop still ahead. Example: a programme ending in 90 s
    // gives 90000, so the timer fires at 91000 ms; a boundary two hours away is waited for in a
    // first step of 3600000 ms, after which this runs again and measures anew. With no boundary
    // ahead the timer stops.
    std::optional<qint64> untilBoundary;
    for (const EpgEntry &e : std::as_const(m_guide)) {
        for (const QDateTime &t : {e.start, e.stop}) {
            const qint64 ms = now.msecsTo(t);
            if (ms > 0 && (!untilBoundary || ms < *untilBoundary))
                untilBoundary = ms;
        }
    }
    if (untilBoundary)
        m_guideBoundary.start(int(std::min(*untilBoundary + kGuideBoundaryMarginMs, kGuideBoundaryMaxWaitMs)));
    else
        m_guideBoundary.stop();

    // The timer is rescheduled above even when the cards are unchanged; guideCardsChanged fires
    // only on a difference.
    if (cards == m_guideCards)
        return;
    m_guideCards = cards;
    emit guideCardsChanged();
}
