/*
 * Wraps one NativeLivePlayerEngine for on-demand titles and turns its state into Qt signals. open
 * resets the published position and length and hands the address to the engine. A timer polls the
 * engine's position and length and publishes them, holding back stale positions after a seek and
 * lengths that are still guesses. Seeks and the resume wait both go through seekEngine. The resume
 * state (pending flag, target, generation counter) is shared by seek, poll and the coroutine
 * seekWhenReady, and bumping the generation ends any wait still running. After dispose every call
 * is ignored and no signal is emitted.
 */
#include "vod_player.h"

#include "live_player_engine_proxy.h"

#include "log/console.h"

#include <QCoroTimer>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace {
// Containers whose extension alone makes open log VLC as the up-front choice; prefersVlc matches
// them lower-cased.
const QSet<QString> kVlcContainers = {
    QStringLiteral("avi"), QStringLiteral("mpg"),  QStringLiteral("mpeg"), QStringLiteral("wmv"),
    QStringLiteral("asf"), QStringLiteral("flv"),  QStringLiteral("rm"),   QStringLiteral("rmvb"),
    QStringLiteral("divx"), QStringLiteral("xvid"), QStringLiteral("vob"), QStringLiteral("ogm"),
    QStringLiteral("3gp"),
};
// Codec hints with the same effect, compared with the lower-cased videoCodec argument.
const QSet<QString> kVlcCodecs = {
    QStringLiteral("mpeg4"), QStringLiteral("msmpeg4v1"), QStringLiteral("msmpeg4v2"), QStringLiteral("msmpeg4v3"),
    QStringLiteral("wmv1"),  QStringLiteral("wmv2"),      QStringLiteral("wmv3"),      QStringLiteral("vc1"),
    QStringLiteral("rv30"),  QStringLiteral("rv40"),      QStringLiteral("vp6"),       QStringLiteral("vp6f"),
    QStringLiteral("flv1"),  QStringLiteral("h263"),
};
void log(const QString &line)
{
    consoleLine(QStringLiteral("[VOD-PLAYER] ") + line);
}
// A resume seek has landed once the engine reports a position no more than this short of it.
constexpr qint64 kResumeSlackMs = 5000;
} // namespace

// The poll interval comes from the context's timings, and the engine is made and subscribed at
// once, so the player is live before any open.
VodPlayer::VodPlayer(PlayerContext &context, QObject *parent) : QObject(parent), m_context(context)
{
    m_pollTimer.setInterval(m_context.vodTimings.positionPoll);
    connect(&m_pollTimer, &QTimer::timeout, this, &VodPlayer::poll);
    attachEngine();
}

VodPlayer::~VodPlayer()
{
    // dispose returns early when it has already run, so an explicit dispose before destruction
    // leaves nothing to do here.
    dispose();
}

QString VodPlayer::extensionOf(const QString &address)
{
    QString cut = address.section(QLatin1Char('?'), 0, 0);
    cut = cut.section(QLatin1Char('#'), 0, 0);
    const int dot = cut.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : cut.mid(dot + 1).toLower();
}

bool VodPlayer::prefersVlc(const QString &extension, const QString &codec)
{
    // Either match suffices, and both sides are lower-cased, so "AVI" or "WMV3" match as well.
    return kVlcContainers.contains(extension.toLower()) || kVlcCodecs.contains(codec.toLower());
}

QString VodPlayer::surfaceId() const
{
    return surfaceIdFor(m_label == VodBackend::vlc ? LiveBackend::vlc : LiveBackend::exo);
}

void VodPlayer::attachEngine()
{
    // The engine is a child of the player, so Qt deletes it with the player even when detachEngine
    // never runs.
    m_engine = new NativeLivePlayerEngine(m_context, this);
    // The label and counter are announced only while the player lives; raising the counter tells
    // the surfaces to bind to the new engine.
    if (!m_disposed) {
        m_label = VodBackend::exo;
        emit backendLabelChanged();
        ++m_surfaceCounter;
        emit surfaceCounterChanged();
    }
    // Every connection is kept so detachEngine can cut them all before the engine is disposed; the
    // handlers also drop events once m_closed is set.
    m_subscriptions << connect(m_engine, &NativeLivePlayerEngine::bufferingStream, this, [this](bool b) {
        if (m_closed)
            return;
        m_buffering = b;
        emit bufferingChanged(b);
    });
    m_subscriptions << connect(m_engine, &NativeLivePlayerEngine::playingStream, this,
                               [this](bool p) { publishPlaying(p); });
    m_subscriptions << connect(m_engine, &NativeLivePlayerEngine::endedStream, this,
                               [this] { publishPlaying(false); });
    m_subscriptions << connect(m_engine, &NativeLivePlayerEngine::errorStream, this, [this](const QString &text) {
        if (!m_closed)
            emit errorOccurred(text);
    });
    // Polling runs only while an engine is attached; detachEngine stops it.
    m_pollTimer.start();
}

void VodPlayer::poll()
{
    if (m_disposed || !m_engine)
        return;
    // The engine is held locally and compared after pollPosition, so a poll during which m_engine
    // was swapped or cleared ends without reading the old engine.
    NativeLivePlayerEngine *engine = m_engine;
    engine->pollPosition();
    if (engine != m_engine)
        return;
    const qint64 at = engine->position();
    // The first positive position starts m_sincePlayback, which lengthTrusted needs;
    // m_positionReported also gates progressReady.
    if (at > 0 && !m_positionReported) {
        m_positionReported = true;
        m_sincePlayback.start();
    }
    // The resume check sees the raw engine position, before the seek filter below can hold it
    // back.
    checkResumeLanded(at);
    // Until the engine has carried out a seek it still reports the old place; publishing that would
    // pull the shown position back and make quick presses start from it.
    if (m_sinceSeek.isValid()) {
        // Example: a seek to 60000 ms while the engine still reports 10000 gives a gap of 50000 >
        // 2000, so nothing is published for up to 1500 ms; once the gap is within 2000 ms or the
        // time is up, the filter clears.
        if (std::abs(at - m_seekTargetMs) > kSeekLandingMs && m_sinceSeek.elapsed() < kSeekSettleMs)
            return;
        m_sinceSeek.invalidate();
    }
    publishPosition(at);
    // libmpv guesses the length of a stream without an index (MPEG-TS over HTTP) from what it has read
    // so far, and its first guesses can be a second or two on a busy machine: that made the rules at
    // 95 % fire at the start. A length counts once two polls in a row agree on it.
    const qint64 duration = engine->duration();
    // Example: polls reporting 1200 then 1200 publish 1200 on the second; 1200 then 3400 publish
    // nothing. A zero length is never published here.
    if (duration > 0 && duration == m_lastEngineDurationMs)
        publishDuration(duration);
    m_lastEngineDurationMs = duration;
}

void VodPlayer::detachEngine()
{
    // The timer stops first so no poll runs against an engine being torn down.
    m_pollTimer.stop();
    for (const auto &c : std::as_const(m_subscriptions))
        disconnect(c);
    m_subscriptions.clear();
    if (NativeLivePlayerEngine *engine = m_engine) {
        // m_engine is cleared before dispose so any poll or handler triggered meanwhile finds no
        // engine; deleteLater leaves the deletion to the event loop.
        m_engine = nullptr;
        engine->dispose();
        engine->deleteLater();
    }
}

void VodPlayer::publishPosition(qint64 ms)
{
    // Unchanged values emit nothing; values are stored even when closed, so the getters stay
    // current.
    if (ms == m_positionMs)
        return;
    m_positionMs = ms;
    if (!m_closed)
        emit positionChanged(ms);
}

void VodPlayer::publishDuration(qint64 ms)
{
    if (ms == m_durationMs)
        return;
    m_durationMs = ms;
    if (!m_closed)
        emit durationChanged(ms);
}

void VodPlayer::publishPlaying(bool playing)
{
    // Unlike position and length, playing is emitted on every report, changed or not.
    m_playing = playing;
    if (!m_closed)
        emit playingChanged(playing);
}

void VodPlayer::open(const QString &address, const QString &videoCodec)
{
    const QString extension = extensionOf(address);
    const QString codec = videoCodec.toLower();
    const VodBackend primary = m_context.vodPrefs.primary();
    if (m_disposed)
        return;
    // Software decoding leads to the same up-front VLC log line as a container or codec match.
    const bool upFront = prefersVlc(extension, codec) || m_context.decoderPrefs.isSoftware();
    if (upFront)
        log(QStringLiteral("VLC chosen up front (ext=%1 codec=%2)").arg(extension, codec));
    else
        log(QStringLiteral("principal: ") + (primary == VodBackend::vlc ? QStringLiteral("VLC") : QStringLiteral("ExoPlayer")));

    if (!m_engine)
        attachEngine();
    m_address = address;
    // The old title's position and length are cleared first, and m_lastEngineDurationMs is zeroed
    // so the new length needs two fresh agreeing polls.
    publishPosition(0);
    publishDuration(0);
    m_lastEngineDurationMs = 0;
    m_positionReported = false;
    m_sincePlayback.invalidate();
    // Buffering is shown at once, before the engine reports its own state.
    m_buffering = true;
    emit bufferingChanged(true);
    // A guarded pointer, because the engine may be deleted or replaced during open; volume and
    // speed go only to the engine that opened the title.
    QPointer<NativeLivePlayerEngine> engine = m_engine;
    // The last argument is false exactly when the address contains "/live/".
    engine->open(address, 3, true, !address.contains(QLatin1String("/live/")));
    if (!engine || engine != m_engine)
        return;
    engine->setVolume(m_volume);
    // A rate of exactly 1.0 is not sent to the engine.
    if (m_rate != 1.0)
        engine->setSpeed(m_rate);
}

void VodPlayer::play()
{
    if (!m_disposed && m_engine)
        m_engine->play();
}

void VodPlayer::pause()
{
    if (!m_disposed && m_engine)
        m_engine->pause();
}

void VodPlayer::seek(qint64 positionMs)
{
    if (m_disposed || !m_engine)
        return;
    // A seek during a pending resume ends it: settleResume bumps the generation, so a running
    // seekWhenReady stops at its next check.
    if (m_resumePending) {
        log(QStringLiteral("the viewer seeks before the resume settled"));
        settleResume();
    }
    seekEngine(clampToTitle(positionMs));
}

qint64 VodPlayer::clampToTitle(qint64 positionMs) const
{
    positionMs = std::max<qint64>(0, positionMs);
    // Example: with a length of 600000 ms, -500 becomes 0 and 700000 becomes 600000; while the
    // length is 0 only the lower bound applies.
    return m_durationMs > 0 ? std::min(positionMs, m_durationMs) : positionMs;
}

void VodPlayer::seekEngine(qint64 positionMs)
{
    if (m_disposed || !m_engine)
        return;
    m_engine->seek(positionMs);
    // The target and timer let poll withhold stale positions; publishing the target at once moves
    // the shown position straight to it.
    m_seekTargetMs = positionMs;
    m_sinceSeek.start();
    publishPosition(positionMs);
}

void VodPlayer::holdForResume()
{
    // Bumping the generation ends any older wait; a target of -1 keeps checkResumeLanded idle
    // until the resume seek is made.
    ++m_resumeGeneration;
    m_resumePending = true;
    m_resumeTargetMs = -1;
}

void VodPlayer::settleResume()
{
    ++m_resumeGeneration; // a resume wait still running stops
    m_resumePending = false;
    m_resumeTargetMs = -1;
}

void VodPlayer::checkResumeLanded(qint64 engineMs)
{
    // Example: with a target of 120000, a position of 115000 or beyond lands the resume and 114999
    // does not; positions past the target count as landed.
    if (!m_resumePending || m_resumeTargetMs < 0 || engineMs < m_resumeTargetMs - kResumeSlackMs)
        return;
    log(QStringLiteral("resume landed at %1 s").arg(engineMs / 1000));
    // Only the pending flag clears; the target stays recorded.
    m_resumePending = false;
}

bool VodPlayer::lengthTrusted() const
{
    // No length is trusted before the engine has reported a position and lengthTrustAfter has
    // passed since then.
    if (m_durationMs <= 0 || !m_sincePlayback.isValid()
        || m_sincePlayback.elapsed() < m_context.vodTimings.lengthTrustAfter.count())
        return false;
    // Details round and guess, but a length under half of theirs is the engine still guessing.
    return m_expectedLengthMs <= 0 || m_durationMs * 2 >= m_expectedLengthMs;
}

qint64 VodPlayer::parseLength(const QString &text)
{
    // Example: "01:45:00" folds as 1, then 1*60+45 = 105, then 105*60+0 = 6300 seconds, 6300000
    // ms; "2700" gives 2700000. Four or more parts, a non-number or a negative part give 0.
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() > 3)
        return 0;
    qint64 seconds = 0;
    for (const QString &part : parts) {
        bool ok = false;
        const qint64 value = part.toLongLong(&ok);
        if (!ok || value < 0)
            return 0;
        seconds = seconds * 60 + value;
    }
    return seconds * 1000;
}

QCoro::Task<> VodPlayer::seekWhenReady(qint64 seconds, ResumeWait wait, std::function<void()> ready)
{
    // The guarded self is checked after every suspension because the player may be destroyed while
    // the coroutine sleeps; a bumped generation means a newer hold, settle or viewer seek took
    // over.
    QPointer<VodPlayer> self(this);
    holdForResume();
    const int generation = m_resumeGeneration;
    const auto superseded = [&] { return !self || m_disposed || generation != m_resumeGeneration; };
    QElapsedTimer waited;
    waited.start();
    // The comparison is in whole seconds, so a length under 1000 ms counts as unknown; with the
    // defaults the wait ends after about 9 s, and the seek then goes ahead anyway, clamped only at
    // zero.
    while (m_durationMs / 1000 == 0 && waited.elapsed() / 1000 < wait.durationWaitMs / 1000) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(wait.pollMs));
        if (superseded())
            co_return;
    }
    // ready runs even when no length ever arrived.
    if (ready)
        ready();
    const qint64 target = clampToTitle(seconds * 1000);
    // The target is recorded before seeking so a poll during the delay can already settle the
    // resume.
    m_resumeTargetMs = target;
    seekEngine(target);
    co_await QCoro::sleepFor(std::chrono::milliseconds(wait.secondSeekDelayMs));
    if (superseded() || !m_engine)
        co_return;
    // The published position is the target itself until the engine catches up; what the engine
    // reports decides whether the seek took.
    m_engine->pollPosition();
    const qint64 at = m_engine->position();
    checkResumeLanded(at);
    if (m_resumePending) {
        log(QStringLiteral("resume seek again: at %1 s of %2 s").arg(at / 1000).arg(target / 1000));
        // There is only one retry; the resume stays pending until a later poll sees the position
        // near the target.
        seekEngine(target);
    }
}

void VodPlayer::setVolume(double volume)
{
    if (m_disposed)
        return;
    // The value is kept so open can apply it again to the next title.
    m_volume = volume;
    if (m_engine)
        m_engine->setVolume(volume);
}

void VodPlayer::setRate(double speed)
{
    if (m_disposed)
        return;
    m_rate = speed;
    if (m_engine)
        m_engine->setSpeed(speed);
}

void VodPlayer::dispose()
{
    if (m_disposed)
        return;
    // The flag is set first, so a second dispose or a poll during teardown returns early; the
    // final signal is emitted when engine() is already null.
    m_disposed = true;
    detachEngine();
    m_closed = true;
    emit surfaceCounterChanged(); // surfaces drop the engine
}
