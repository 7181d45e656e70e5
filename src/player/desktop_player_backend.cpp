#include "desktop_player_backend.h"

#include "mpv_client.h"
#include "mpv_video_controller.h"

#include "data/desktop_audio.h"
#include "log/console.h"
#include "log/mask.h"

#include <QtGlobal>

#include <cmath>

// How the five notifications come out of libmpv (observed properties and events of the current file):
// - playing: "pause" is off, a file is active ("idle-active" off) and its loading is over (see
//   buffering). Neither property changes when one file replaces another, so a reopen after a failure
//   would otherwise never say that playback came back.
// - buffering: from a start until libmpv's first playback-restart of that file (first audio or video
//   out), and afterwards whenever libmpv pauses for its cache ("paused-for-cache").
// - video width: "width" (0 while no video is decoded).
// - completed: "eof-reached" (keep-open holds the last frame), or an end-file with reason EOF.
// - error: an end-file with reason error, its text from libmpv's error string.
// Events of an earlier file (before a reopen or stop) are told apart by libmpv's playlist entry id,
// which the loadfile command returns.

namespace {
const QString kPrefix = QStringLiteral("[WIN-PLAYER] ");

// Creation configuration. Options not named by the player's design are chosen for start-up speed:
// the demuxer reads far less of a live transport stream before it starts (see bench/zap).
const QList<QPair<const char *, const char *>> kCreationOptions = {
    {"title", "Velkaran Player"},
    {"demuxer-max-bytes", "67108864"},
    {"demuxer-max-back-bytes", "67108864"},
    // One value: setting this list again later would replace it whole and drop the whitelist.
    {"demuxer-lavf-o", "protocol_whitelist=[udp,rtp,tcp,tls,data,file,http,https,crypto],"
                       "reconnect=1,reconnect_streamed=1,reconnect_delay_max=4"},
    {"idle", "yes"},
    {"pause", "yes"},
    {"keep-open", "yes"},
    {"osd-level", "0"},
    {"osc", "no"},
    {"sub-visibility", "no"},
    {"scale", "bilinear"},
    {"dscale", "bilinear"},
    {"cscale", "bilinear"},
    {"dither", "no"},
    {"cache", "yes"},
    {"hr-seek", "yes"},
    // The render interface; "null" takes over while no surface has made a render context yet (a title
    // opened before its surface), and the surface's arrival moves the video onto it.
    {"vo", "libmpv,null"},
    {"hwdec", "auto"},
    {"gpu-hwdec-interop", "no"},
    {"config", "no"},
    // No scripts: in particular no youtube-dl hook, which would fetch a failed address again.
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"terminal", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"audio-client-name", "Velkaran Player"},
    // Start-up speed on live transport streams.
    {"demuxer-lavf-analyzeduration", "0.4"},
    {"demuxer-lavf-probe-info", "nostreams"},
    // Small read buffers: a live stream arrives at its own pace, and a big buffer waits to fill.
    {"demuxer-lavf-buffersize", "4096"},
    {"stream-buffer-size", "4KiB"},
};

const QList<QPair<const char *, const char *>> kProperties = {
    {"network-timeout", "15"},
    {"cache", "yes"},
    {"demuxer-readahead-secs", "20"},
    {"video-sync", "audio"},
};

QString messageFor(const QString &code)
{
    if (code == QLatin1String("BUFFER_TIMEOUT"))
        return QStringLiteral("Sem dados do servidor");
    if (code == QLatin1String("STREAM_ENDED"))
        return QStringLiteral("Sinal interrompido pelo servidor");
    return QStringLiteral("Erro de reprodução");
}

const QString kBuffering = QStringLiteral("BUFFERING");
const QString kReady = QStringLiteral("READY");
const QString kEnded = QStringLiteral("ENDED");
} // namespace

DesktopPlayerBackend::DesktopPlayerBackend(PlayerContext &context, EventHandler onEvent, QObject *parent)
    : QObject(parent), m_context(context), m_onEvent(std::move(onEvent))
{
    m_watchdog.setSingleShot(true);
    m_retryTimer.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        if (m_watchdogGeneration != m_generation)
            return;
        log(QStringLiteral("no playback after %1s").arg(m_watchdogDuration.count() / 1000));
        recover(QStringLiteral("BUFFER_TIMEOUT"), messageFor(QStringLiteral("BUFFER_TIMEOUT")));
    });
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { start(); });
    m_surfaceWait.setSingleShot(true);
    connect(&m_surfaceWait, &QTimer::timeout, this, [this] {
        if (m_pendingLoad == m_generation)
            load(m_generation);
    });

    m_player = new MpvClient(this);
    if (!m_player->isValid())
        log(QStringLiteral("mpv_create failed"));
    for (const auto &[name, value] : kCreationOptions)
        m_player->setOption(QLatin1String(name), QLatin1String(value));
    for (const auto &[name, value] : m_context.extraMpvOptions)
        m_player->setOption(name, value);
    if (const int rc = m_player->initialize(); rc < 0)
        log(QStringLiteral("mpv initialize failed: ") + MpvClient::errorText(rc));
    m_player->requestLogMessages("warn");

    for (const auto &[name, value] : kProperties) {
        if (const int rc = m_player->setProperty(QLatin1String(name), QString::fromLatin1(value)); rc < 0)
            log(QStringLiteral("setProperty %1 failed: %2").arg(QLatin1String(name), MpvClient::errorText(rc)));
    }

    m_videoController = new MpvVideoController(
        m_context, m_player->core(), [this] { pause(); },
        [this] { onRenderTargetChanged(); }, this);

    connect(m_videoController, &MpvVideoController::frameShown, this, &DesktopPlayerBackend::onFrameShown);

    m_levelSubscription = connect(&m_context.audio, &DesktopAudio::levelChanged, this, [this] { applyVolume(); });
    m_mutedSubscription = connect(&m_context.audio, &DesktopAudio::mutedChanged, this, [this] { applyVolume(); });
    applyVolume();

    m_player->observe(QStringLiteral("pause"), MpvClient::Format::Flag);
    m_player->observe(QStringLiteral("idle-active"), MpvClient::Format::Flag);
    m_player->observe(QStringLiteral("paused-for-cache"), MpvClient::Format::Flag);
    m_player->observe(QStringLiteral("width"), MpvClient::Format::Int64);
    m_player->observe(QStringLiteral("eof-reached"), MpvClient::Format::Flag);
    m_player->observe(QStringLiteral("sub-text"), MpvClient::Format::String);

    m_subscriptions << connect(m_player, &MpvClient::propertyChanged, this, &DesktopPlayerBackend::onPropertyChanged);
    m_subscriptions << connect(m_player, &MpvClient::startFile, this, &DesktopPlayerBackend::onStartFile);
    m_subscriptions << connect(m_player, &MpvClient::playbackRestart, this, &DesktopPlayerBackend::onPlaybackRestart);
    m_subscriptions << connect(m_player, &MpvClient::endFile, this,
                               [this](qint64 entry, MpvClient::EndReason reason, int error) {
                                   onEndFile(entry, int(reason), error);
                               });
    m_subscriptions << connect(m_player, &MpvClient::commandReply, this, &DesktopPlayerBackend::onCommandReply);
    m_subscriptions << connect(m_player, &MpvClient::logMessage, this,
                               [this](const QString &prefix, const QString &level, const QString &text) {
                                   log(QStringLiteral("mpv %1 [%2]: %3").arg(level, prefix, text));
                               });
}

DesktopPlayerBackend::~DesktopPlayerBackend()
{
    dispose();
}

void DesktopPlayerBackend::log(const QString &line) const
{
    consoleLine(kPrefix + maskSecrets(line));
}

void DesktopPlayerBackend::send(const QVariantMap &event)
{
    if (m_onEvent && !m_disposed)
        m_onEvent(event);
}

void DesktopPlayerBackend::open(const QString &url, int maxRetries, bool vod)
{
    if (m_disposed)
        return;
    log(QStringLiteral("open: %1 (vod=%2)").arg(url, vod ? QStringLiteral("true") : QStringLiteral("false")));
    m_url = url;
    m_headers = {{QStringLiteral("User-Agent"), QString::fromLatin1(kUserAgent)}};
    m_maxAttempts = qMax(0, maxRetries);
    m_vod = vod;
    m_attempt = 0;
    m_retryTimer.stop();
    start();
}

void DesktopPlayerBackend::start()
{
    if (!m_url || m_url->isEmpty() || m_disposed)
        return;
    const quint64 generation = ++m_generation;
    m_hasPlayed = false;
    m_lastState.reset();
    m_currentEntry = -1;
    m_endHandled = false;
    m_loading = true;

    reportState(kBuffering);
    if (generation != m_generation || m_disposed)
        return; // a listener stopped or reopened
    updatePlaying();
    if (generation != m_generation || m_disposed)
        return;
    armWatchdog(m_context.backendTimings.startWatchdog);

    m_player->setProperty(QStringLiteral("user-agent"), m_headers.value(QStringLiteral("User-Agent")));
    m_player->setProperty(QStringLiteral("pause"), false);
    if (m_videoController && m_videoController->waitingForSurface()) {
        m_pendingLoad = generation;
        m_surfaceWait.start(m_context.backendTimings.surfaceWait);
        updateBuffering();
        return;
    }
    load(generation);
}

void DesktopPlayerBackend::load(quint64 generation)
{
    m_surfaceWait.stop();
    m_pendingLoad = 0;
    if (!m_url || m_disposed || generation != m_generation)
        return;
    // No header besides the User-Agent exists, so the address goes alone.
    const int rc = m_player->commandAsync({QStringLiteral("loadfile"), *m_url, QStringLiteral("replace")}, generation);
    if (rc < 0 && generation == m_generation) {
        log(QStringLiteral("mpv error: ") + MpvClient::errorText(rc));
        recover(QStringLiteral("MPV_ERROR"), messageFor(QStringLiteral("MPV_ERROR")));
        return;
    }
    updateBuffering();
}

void DesktopPlayerBackend::onRenderTargetChanged()
{
    if (m_disposed)
        return;
    if (m_pendingLoad && m_pendingLoad == m_generation) {
        load(m_generation);
        return;
    }
    // A title already playing without its surface: restart its video onto the new target. With audio
    // the video track is selected again; a title with video alone (dropping its only stream would end
    // it) is loaded again where it stands.
    if (m_idle || !m_url || m_currentEntry < 0 || m_lastState == kEnded)
        return;
    if (m_player->property(QStringLiteral("current-tracks/audio/id")).isValid()) {
        m_player->setProperty(QStringLiteral("vid"), QStringLiteral("no"));
        m_player->setProperty(QStringLiteral("vid"), QStringLiteral("auto"));
        return;
    }
    const double position = m_player->doubleProperty(QStringLiteral("time-pos"));
    m_currentEntry = -1;
    m_player->commandAsync({QStringLiteral("loadfile"), *m_url, QStringLiteral("replace"),
                            QStringLiteral("start=%1").arg(position, 0, 'f', 3)},
                           m_generation);
}

void DesktopPlayerBackend::reportState(const QString &state)
{
    m_lastState = state;
    send({{QStringLiteral("type"), QStringLiteral("state")}, {QStringLiteral("state"), state}});
}

void DesktopPlayerBackend::armWatchdog(std::chrono::milliseconds duration)
{
    m_watchdog.stop();
    m_watchdogGeneration = m_generation;
    m_watchdogDuration = duration;
    m_watchdog.start(duration);
}

void DesktopPlayerBackend::becomeReady()
{
    if (!m_url)
        return;
    m_watchdog.stop();
    m_attempt = 0;
    m_hasPlayed = true;
    if (m_lastState != kReady)
        reportState(kReady);
}

void DesktopPlayerBackend::recover(const QString &code, const QString &message)
{
    m_watchdog.stop();
    if (!m_url || m_disposed)
        return;
    // Whatever the failed file still reports is no longer news: one failure counts once.
    m_currentEntry = -1;
    const quint64 generation = m_generation;
    if (!m_vod && m_attempt < m_maxAttempts) {
        ++m_attempt;
        log(QStringLiteral("recoverable: %1 — retry %2/%3").arg(code).arg(m_attempt).arg(m_maxAttempts));
        m_retryTimer.stop();
        send({{QStringLiteral("type"), QStringLiteral("error")},
              {QStringLiteral("code"), code},
              {QStringLiteral("message"), message},
              {QStringLiteral("recovering"), true},
              {QStringLiteral("attempt"), m_attempt},
              {QStringLiteral("maxAttempts"), m_maxAttempts}});
        if (generation != m_generation || m_disposed || !m_url)
            return; // a listener stopped or reopened meanwhile
        m_retryTimer.start(m_context.backendTimings.reopenDelay);
        return;
    }
    log(QStringLiteral("giving up; code=") + code);
    m_retryTimer.stop();
    // Data arriving after the give-up must not play behind the offline notice.
    m_player->commandAsync({QStringLiteral("stop")}, 0);
    send({{QStringLiteral("type"), QStringLiteral("offline")},
          {QStringLiteral("code"), code},
          {QStringLiteral("message"), message},
          {QStringLiteral("reason"), m_vod ? QStringLiteral("fatal") : QStringLiteral("max_retries_exceeded")}});
}

void DesktopPlayerBackend::onPlaying(bool playing)
{
    if (playing != m_lastPlaying) {
        m_lastPlaying = playing;
        send({{QStringLiteral("type"), QStringLiteral("playing")}, {QStringLiteral("playing"), playing}});
    }
    if (m_url && playing && !playerBuffering())
        becomeReady();
}

void DesktopPlayerBackend::onBuffering(bool buffering)
{
    if (!m_url)
        return;
    if (buffering) {
        if (m_lastState != kBuffering)
            reportState(kBuffering);
        if (m_hasPlayed)
            armWatchdog(m_context.backendTimings.stallWatchdog);
    } else if (playerPlaying() || m_videoWidth >= 1) {
        becomeReady();
    }
}

void DesktopPlayerBackend::onVideoWidth(qint64 width)
{
    if (m_url && width > 0 && !playerBuffering())
        becomeReady();
}

void DesktopPlayerBackend::onCompleted()
{
    if (!m_url || m_endHandled)
        return;
    m_endHandled = true;
    if (m_vod) {
        m_watchdog.stop();
        log(QStringLiteral("vod ended"));
        reportState(kEnded);
        send({{QStringLiteral("type"), QStringLiteral("ended")}});
    } else {
        recover(QStringLiteral("STREAM_ENDED"), messageFor(QStringLiteral("STREAM_ENDED")));
    }
}

void DesktopPlayerBackend::onError(const QString &error)
{
    if (!m_url || error.isEmpty())
        return;
    log(QStringLiteral("mpv error: ") + error);
    if (!m_hasPlayed)
        recover(QStringLiteral("MPV_ERROR"), messageFor(QStringLiteral("MPV_ERROR")));
}

void DesktopPlayerBackend::onPropertyChanged(const QString &name, const QVariant &value)
{
    if (name == QLatin1String("pause")) {
        m_paused = value.toBool();
        updatePlaying();
    } else if (name == QLatin1String("idle-active")) {
        m_idle = value.toBool();
        updatePlaying();
    } else if (name == QLatin1String("paused-for-cache")) {
        m_pausedForCache = value.toBool() && m_currentEntry >= 0;
        updateBuffering();
    } else if (name == QLatin1String("width")) {
        m_videoWidth = value.isValid() ? value.toLongLong() : 0;
        if (m_currentEntry >= 0)
            onVideoWidth(m_videoWidth);
    } else if (name == QLatin1String("eof-reached")) {
        if (!value.toBool())
            m_endHandled = false;
        else if (m_currentEntry >= 0)
            onCompleted();
    } else if (name == QLatin1String("sub-text")) {
        if (m_videoController)
            m_videoController->setSubtitleText(value.toString());
    }
}

void DesktopPlayerBackend::updatePlaying()
{
    const bool playing = !m_paused && !m_idle && !m_loading;
    m_playingNow = playing;
    if (m_videoController)
        m_videoController->setPlaying(playing);
    onPlaying(playing);
}

void DesktopPlayerBackend::updateBuffering()
{
    const bool buffering = m_url.has_value() && (m_loading || m_pausedForCache);
    if (buffering == m_bufferingNow)
        return;
    m_bufferingNow = buffering;
    onBuffering(buffering);
}

void DesktopPlayerBackend::onCommandReply(quint64 replyId, int error, qint64 entryId)
{
    if (replyId == 0 || replyId != m_generation)
        return; // an earlier start: its failure has no effect any more
    if (error < 0) {
        log(QStringLiteral("mpv error: ") + MpvClient::errorText(error));
        recover(QStringLiteral("MPV_ERROR"), messageFor(QStringLiteral("MPV_ERROR")));
        return;
    }
    m_currentEntry = entryId;
}

void DesktopPlayerBackend::onStartFile(qint64)
{
    m_pausedForCache = false;
    m_videoWidth = 0;
}

// libmpv shows a title's first picture as soon as it is decoded, then holds it until audio can start
// too; on live streams the audio often arrives a few hundred milliseconds after the picture. Loading
// ends at whichever comes first. A frame only counts once this title's video size is known: a frame
// of the previous title drawn late would otherwise end a start that never delivered anything.
void DesktopPlayerBackend::onFrameShown()
{
    if (m_videoWidth <= 0)
        return;
    onPlaybackRestart();
}

void DesktopPlayerBackend::onPlaybackRestart()
{
    if (m_currentEntry < 0 || !m_loading)
        return;
    m_loading = false;
    updatePlaying(); // before buffering: readiness of a title without video rests on it
    updateBuffering();
}

void DesktopPlayerBackend::onEndFile(qint64 entryId, int reason, int error)
{
    if (entryId != m_currentEntry || m_currentEntry < 0)
        return;
    switch (MpvClient::EndReason(reason)) {
    case MpvClient::EndReason::Eof:
        onCompleted();
        break;
    case MpvClient::EndReason::Error:
        onError(MpvClient::errorText(error));
        break;
    default:
        break;
    }
}

void DesktopPlayerBackend::play()
{
    if (!m_disposed)
        m_player->setProperty(QStringLiteral("pause"), false);
}

void DesktopPlayerBackend::pause()
{
    if (!m_disposed)
        m_player->setProperty(QStringLiteral("pause"), true);
}

void DesktopPlayerBackend::seek(qint64 positionMs)
{
    if (!m_disposed)
        m_player->commandAsync({QStringLiteral("seek"), QString::number(positionMs / 1000.0, 'f', 3),
                                QStringLiteral("absolute")},
                               0);
}

void DesktopPlayerBackend::setSpeed(double speed)
{
    if (!m_disposed)
        m_player->setProperty(QStringLiteral("speed"), qBound(0.25, speed, 4.0));
}

void DesktopPlayerBackend::setVolume(double gain)
{
    m_gain = qBound(0.0, gain, 1.0);
    applyVolume();
}

void DesktopPlayerBackend::applyVolume()
{
    if (m_disposed)
        return;
    const double volume = m_context.audio.muted() ? 0.0 : m_gain * m_context.audio.level();
    m_player->setProperty(QStringLiteral("volume"), volume);
}

void DesktopPlayerBackend::stop()
{
    m_watchdog.stop();
    m_retryTimer.stop();
    m_surfaceWait.stop();
    m_pendingLoad = 0;
    m_url.reset();
    ++m_generation;
    m_currentEntry = -1;
    m_loading = false;
    m_pausedForCache = false;
    m_bufferingNow = false;
    if (!m_disposed)
        m_player->commandAsync({QStringLiteral("stop")}, 0);
}

void DesktopPlayerBackend::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    disconnect(m_levelSubscription);
    disconnect(m_mutedSubscription);
    m_watchdog.stop();
    m_retryTimer.stop();
    m_surfaceWait.stop();
    for (const auto &c : std::as_const(m_subscriptions))
        disconnect(c);
    m_subscriptions.clear();
    m_url.reset();
    ++m_generation;
    m_player->command({QStringLiteral("stop")});
    if (m_videoController)
        m_videoController->detach();
    // Ends the core at once unless a surface still holds it for its render context.
    m_player->release();
}

qint64 DesktopPlayerBackend::positionMs() const
{
    return m_disposed ? 0 : qint64(std::llround(m_player->doubleProperty(QStringLiteral("time-pos")) * 1000.0));
}

qint64 DesktopPlayerBackend::durationMs() const
{
    return m_disposed ? 0 : qint64(std::llround(m_player->doubleProperty(QStringLiteral("duration")) * 1000.0));
}

double DesktopPlayerBackend::playerVolume() const
{
    return m_player->doubleProperty(QStringLiteral("volume"), -1.0);
}

double DesktopPlayerBackend::playerSpeed() const
{
    return m_player->doubleProperty(QStringLiteral("speed"), -1.0);
}

QVariant DesktopPlayerBackend::playerProperty(const QString &name) const
{
    return m_player->property(name);
}
