/*
 * Adapts one MpvClient core to the PlayerStateMachine. libmpv signals and observed property
 * changes become machine events through feed(). The machine's commands come back through
 * carryOut() as property writes, asynchronous loadfile and stop commands, single-shot timer starts
 * and stops, and reports to onEvent. Because the core starts asynchronously, an open that arrives
 * before it is ready is kept in m_pendingOpen. That open is replayed once the core starts, or
 * turned into a no-player report if startup fails. dispose() cuts the subscriptions, tells the
 * machine, detaches the video controller and releases the core. After that, play, pause, seek,
 * speed, volume and open are skipped.
 */
#include "desktop_player_backend.h"

#include "mpv_client.h"
#include "mpv_names.h"
#include "mpv_on_demand.h"
#include "mpv_video_controller.h"
#include "overloaded.h"

#include "data/desktop_audio.h"
#include "data/player_prefs.h"
#include "log/console.h"
#include "log/mask.h"

#include <QtGlobal>

#include <cmath>
#include <utility>

namespace {
// Prepended by log() to every line this backend writes to the console.
const QString kPrefix = QStringLiteral("[WIN-PLAYER] ");
// What a screen shows when this machine's libmpv is missing or of another version.
const QString kNoPlayerText = QStringLiteral("Leitor indisponível: a biblioteca libmpv falta ou não é compatível");

using Machine = PlayerStateMachine;
} // namespace

// m_machine is built with carryOut as its command sink, so any event fed to it can call back into
// this object before handle() returns.
DesktopPlayerBackend::DesktopPlayerBackend(PlayerContext &context, EventHandler onEvent, QObject *parent)
    : QObject(parent), m_context(context), m_onEvent(std::move(onEvent)),
      m_machine(context.backendTimings, [this](const Machine::Command &command) { carryOut(command); })
{
    // Single-shot, so each StartTimer command from the machine yields at most one TimerFired
    // event.
    for (QTimer *t : {&m_watchdog, &m_reopen, &m_surfaceWait})
        t->setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] { feed(Machine::TimerFired{Machine::Timer::Watchdog}); });
    connect(&m_reopen, &QTimer::timeout, this, [this] { feed(Machine::TimerFired{Machine::Timer::Reopen}); });
    connect(&m_surfaceWait, &QTimer::timeout, this,
            [this] { feed(Machine::TimerFired{Machine::Timer::SurfaceWait}); });

    // The core starts on a worker thread; what is asked of it meanwhile is kept and replayed, and an
    // open waits for it (the engine shows buffering).
    m_player = new MpvClient(this);
    // The outcome of m_player->start() arrives on one of these two signals, either replaying or
    // reporting a pending open.
    connect(m_player, &MpvClient::started, this, &DesktopPlayerBackend::onCoreStarted);
    connect(m_player, &MpvClient::startFailed, this, &DesktopPlayerBackend::onCoreFailed);
    connect(m_player, &MpvClient::optionRejected, this, [this](const QString &name, int error) {
        log(QStringLiteral("option %1 rejected: %2").arg(name, MpvClient::errorText(error)));
    });
    connect(m_player, &MpvClient::observeFailed, this, [this](const QString &name, int error) {
        log(QStringLiteral("cannot observe %1: %2").arg(name, MpvClient::errorText(error)));
    });
    // Creation options are the built-in defaults followed by the context's extra options, handed
    // to start() at the end of the constructor.
    MpvClient::Options options;
    for (const auto &[name, value] : MpvConfig::kCreationOptions)
        options.append({QLatin1String(name), QLatin1String(value)});
    options += m_context.extraMpvOptions;
    // Warn-level messages arrive on logMessage and are logged by the connection further down.
    m_player->requestLogMessages("warn");
    // Connections kept in m_subscriptions are the ones dispose() cuts after telling the machine.
    m_subscriptions << connect(m_player, &MpvClient::propertyWriteFailed, this, [this](const QString &name, int error) {
        log(QStringLiteral("setProperty %1 failed: %2").arg(name, MpvClient::errorText(error)));
    });
    // Initial properties and language preferences are written before start(); the core replays
    // them once it has started.
    for (const auto &[name, value] : MpvConfig::kInitialProperties)
        m_player->setPropertyAsync(QLatin1String(name), QString::fromLatin1(value));
    applyLanguagePreferences();

    // The controller gets a pause callback and a render-target callback that feeds the machine the
    // surface-wait flag, whether audio exists and the last position.
    m_videoController = new MpvVideoController(
        m_context, [this] { pause(); },
        [this] {
            feed(Machine::RenderTargetChanged{m_videoController && m_videoController->waitingForSurface(),
                                              m_hasAudio, m_position});
        },
        this);
    connect(m_videoController, &MpvVideoController::frameShown, this, [this] { feed(Machine::FrameShown{}); });
    connect(m_videoController, &MpvVideoController::propertyWriteRequested, this,
            [this](const QString &name, const QVariant &value) {
                // Writes requested by the controller are dropped once disposed.
                if (!m_disposed)
                    m_player->setPropertyAsync(name, value);
            });
    connect(m_videoController, &MpvVideoController::surfaceWaitingChanged, this,
            [this] { feed(Machine::SurfaceWaiting{m_videoController && m_videoController->waitingForSurface()}); });

    // Held apart from m_subscriptions so dispose() cuts them first, before feeding Dispose.
    m_levelSubscription = connect(&m_context.audio, &DesktopAudio::levelChanged, this, [this] { applyVolume(); });
    m_mutedSubscription = connect(&m_context.audio, &DesktopAudio::mutedChanged, this, [this] { applyVolume(); });
    applyVolume();

    using F = MpvClient::Format;
    // Each observed property reports through propertyChanged into onPropertyChanged in the listed
    // format.
    for (const auto &[name, format] : {std::pair{MpvName::kPause, F::Flag}, {MpvName::kIdleActive, F::Flag},
                                       {MpvName::kPausedForCache, F::Flag}, {MpvName::kWidth, F::Int64},
                                       {MpvName::kEofReached, F::Flag}, {MpvName::kSubText, F::String},
                                       {MpvName::kTimePos, F::Double}, {MpvName::kDuration, F::Double},
                                       {MpvName::kAudioTrackId, F::Int64}, {MpvName::kTrackList, F::Node}})
        m_player->observe(QLatin1String(name), format);

    m_subscriptions << connect(m_player, &MpvClient::propertyChanged, this, &DesktopPlayerBackend::onPropertyChanged);
    m_subscriptions << connect(m_player, &MpvClient::startFile, this,
                               [this](qint64 entry) { feed(Machine::StartFile{entry}); });
    m_subscriptions << connect(m_player, &MpvClient::fileLoaded, this, [this] {
        if (m_videoController)
            m_videoController->reapplyPictureFormat();
    });
    m_subscriptions << connect(m_player, &MpvClient::playbackRestart, this,
                               [this] { feed(Machine::PlaybackRestart{}); });
    m_subscriptions << connect(m_player, &MpvClient::endFile, this,
                               [this](qint64 entry, MpvClient::EndReason reason, int error) {
                                   // Only Eof and Error keep their meaning; every other libmpv end
                                   // reason becomes Ending::Other.
                                   const auto ending = reason == MpvClient::EndReason::Eof     ? Machine::Ending::Eof
                                                       : reason == MpvClient::EndReason::Error ? Machine::Ending::Error
                                                                                               : Machine::Ending::Other;
                                   feed(Machine::EndFile{entry, ending, MpvClient::errorText(error)});
                               });
    m_subscriptions << connect(m_player, &MpvClient::commandReply, this, [this](quint64 replyId, int error, qint64 entry) {
        // Only loads carry a non-zero id (their generation), while seek and stop use 0. A negative
        // error becomes its text and success an empty string.
        if (replyId != 0)
            feed(Machine::LoadReply{replyId, error < 0 ? MpvClient::errorText(error) : QString(), entry});
    });
    m_subscriptions << connect(m_player, &MpvClient::logMessage, this,
                               [this](const QString &prefix, const QString &level, const QString &text) {
                                   log(QStringLiteral("mpv %1 [%2]: %3").arg(level, prefix, text));
                               });
    // Started last, so every connection already exists when the first signal arrives.
    m_player->start(options);
}

void DesktopPlayerBackend::onCoreStarted()
{
    if (m_disposed)
        return;
    if (m_videoController)
        m_videoController->attachCore(m_player->core());
    // std::exchange clears the pending open as it is read, so it is replayed exactly once.
    if (const std::optional<PendingOpen> pending = std::exchange(m_pendingOpen, std::nullopt))
        feed(Machine::Open{pending->url, pending->maxRetries, pending->vod});
}

void DesktopPlayerBackend::onCoreFailed(const QString &why)
{
    // A library that cannot be used has said why once already; a core refused by a usable one is new.
    if (!why.isEmpty())
        log(why);
    // A failure is reported only if an open was waiting; otherwise a later open() sees the Failed
    // status and reports it there.
    if (m_disposed || !std::exchange(m_pendingOpen, std::nullopt))
        return;
    reportNoPlayer();
}

// Sends an "offline" event carrying kNoPlayerText, not an error, so no retry is started.
void DesktopPlayerBackend::reportNoPlayer()
{
    // Nothing to retry: the same library answers every attempt.
    if (m_onEvent)
        m_onEvent({{QStringLiteral("type"), QStringLiteral("offline")}, {QStringLiteral("message"), kNoPlayerText}});
}

DesktopPlayerBackend::~DesktopPlayerBackend()
{
    // dispose() returns at once if it already ran.
    dispose();
}

void DesktopPlayerBackend::log(const QString &line) const
{
    // Every line passes through maskSecrets before reaching the console.
    consoleLine(kPrefix + maskSecrets(line));
}

void DesktopPlayerBackend::feed(const Machine::Event &event)
{
    m_machine.handle(event);
}

QTimer &DesktopPlayerBackend::timer(Machine::Timer which)
{
    // Watchdog and Reopen have their own timers; SurfaceWait, and any value not listed, falls
    // through to m_surfaceWait.
    switch (which) {
    case Machine::Timer::Watchdog:
        return m_watchdog;
    case Machine::Timer::Reopen:
        return m_reopen;
    case Machine::Timer::SurfaceWait:
        break;
    }
    return m_surfaceWait;
}

void DesktopPlayerBackend::carryOut(const Machine::Command &command)
{
    std::visit(Overloaded{
                   [this](const Machine::Report &c) {
                       // Reports are suppressed after dispose, even though the machine still
                       // receives the Dispose event.
                       if (m_onEvent && !m_disposed)
                           m_onEvent(c.event);
                   },
                   [this](const Machine::Log &c) { log(c.line); },
                   [this](const Machine::SetProperty &c) { m_player->setPropertyAsync(QLatin1String(c.name), c.value); },
                   [this](const Machine::Load &c) {
                       // The start offset is written in seconds with three decimals, so a start of
                       // 12.5 gives "start=12.500".
                       QStringList args{QLatin1String(MpvName::kLoadFile), c.url, QStringLiteral("replace")};
                       if (c.start)
                           args << QStringLiteral("start=%1").arg(*c.start, 0, 'f', 3);
                       // The generation doubles as the reply id, so the later commandReply can
                       // feed a LoadReply the machine matches to this load.
                       if (const int rc = m_player->commandAsync(args, c.generation); rc < 0) {
                           // Answered like a reply, after this turn: the machine is still deciding.
                           const QString error = MpvClient::errorText(rc);
                           QMetaObject::invokeMethod(this, [this, generation = c.generation, error] {
                               feed(Machine::LoadReply{generation, error, -1});
                           }, Qt::QueuedConnection);
                       }
                   },
                   [this](const Machine::StopLoad &) { m_player->commandAsync({QLatin1String(MpvName::kStop)}, 0); },
                   [this](const Machine::StartTimer &c) { timer(c.timer).start(c.after); },
                   [this](const Machine::StopTimer &c) { timer(c.timer).stop(); },
                   [this](const Machine::ShowPlaying &c) {
                       if (m_videoController)
                           m_videoController->setPlaying(c.playing);
                   },
               },
               command);
}

void DesktopPlayerBackend::onPropertyChanged(const QString &name, const QVariant &value)
{
    if (name == QLatin1String(MpvName::kTimePos))
        m_position = value.toDouble();
    else if (name == QLatin1String(MpvName::kDuration))
        m_duration = value.toDouble();
    else if (name == QLatin1String(MpvName::kAudioTrackId)) {
        // An invalid id means the file has no selected audio track, and this flag goes into
        // RenderTargetChanged.
        m_hasAudio = value.isValid();
        if (m_hasAudio)
            log(QStringLiteral("audio track %1").arg(value.toLongLong()));
    }
    else if (name == QLatin1String(MpvName::kTrackList)) {
        if (m_videoController)
            m_videoController->setTrackList(value);
    } else if (name == QLatin1String(MpvName::kSubText)) {
        if (m_videoController)
            m_videoController->setSubtitleText(value.toString());
    } else if (name == QLatin1String(MpvName::kPause))
        feed(Machine::Paused{value.toBool()});
    else if (name == QLatin1String(MpvName::kIdleActive))
        feed(Machine::Idle{value.toBool()});
    else if (name == QLatin1String(MpvName::kPausedForCache))
        feed(Machine::PausedForCache{value.toBool()});
    else if (name == QLatin1String(MpvName::kWidth))
        feed(Machine::VideoWidth{value.isValid() ? value.toLongLong() : 0});
    else if (name == QLatin1String(MpvName::kEofReached))
        feed(Machine::EofReached{value.toBool()});
}

void DesktopPlayerBackend::applyLanguagePreferences()
{
    // Without track language preferences libmpv keeps its own defaults.
    if (!m_context.trackLanguages)
        return;
    const QString audio = m_context.trackLanguages->audio();
    // Automatic leaves the audio languages unset; any other choice is written as its language
    // codes joined by commas.
    if (audio != QLatin1String(TrackLanguagePrefs::kAutomatic))
        m_player->setPropertyAsync(QLatin1String(MpvName::kAudioLanguages), MediaTracks::codesOf(audio).join(QLatin1Char(',')));
    const QString subtitles = m_context.trackLanguages->subtitles();
    // Off stays the starting choice of every title (track choices are reset per title to this one).
    if (subtitles == QLatin1String(TrackLanguagePrefs::kOff))
        m_player->setPropertyAsync(QLatin1String(MpvName::kSubtitleId), QStringLiteral("no"));
    else if (subtitles != QLatin1String(TrackLanguagePrefs::kAutomatic))
        m_player->setPropertyAsync(QLatin1String(MpvName::kSubtitleLanguages), MediaTracks::codesOf(subtitles).join(QLatin1Char(',')));
}

void DesktopPlayerBackend::open(const QString &url, int maxRetries, bool vod)
{
    if (m_disposed)
        return;
    // While the core is idle or starting, only the last open is kept, replacing any earlier one.
    switch (m_player->status()) {
    case MpvClient::Status::Idle:
    case MpvClient::Status::Starting:
        m_pendingOpen = PendingOpen{url, maxRetries, vod};
        return;
    case MpvClient::Status::Failed:
        reportNoPlayer();
        return;
    case MpvClient::Status::Ready:
        break;
    }
    feed(Machine::Open{url, maxRetries, vod});
}

void DesktopPlayerBackend::play()
{
    // The pause property's change comes back through observation as a Paused event; nothing is fed
    // here.
    if (!m_disposed)
        m_player->setPropertyAsync(QLatin1String(MpvName::kPause), false);
}

void DesktopPlayerBackend::pause()
{
    if (!m_disposed)
        m_player->setPropertyAsync(QLatin1String(MpvName::kPause), true);
}

void DesktopPlayerBackend::seek(qint64 positionMs)
{
    // Milliseconds become absolute seconds with three decimals, so 90500 gives "90.500"; reply id
    // 0 keeps it out of the load replies.
    if (!m_disposed)
        m_player->commandAsync({QLatin1String(MpvName::kSeek), QString::number(positionMs / 1000.0, 'f', 3),
                                QStringLiteral("absolute")},
                               0);
}

void DesktopPlayerBackend::setSpeed(double speed)
{
    // Clamped to 0.25–4.0, so a request of 8 plays at 4.
    if (!m_disposed)
        m_player->setPropertyAsync(QLatin1String(MpvName::kSpeed), qBound(0.25, speed, 4.0));
}

void DesktopPlayerBackend::setVolume(double gain)
{
    // The gain is stored even after dispose; applyVolume then skips the write.
    m_gain = qBound(0.0, gain, 1.0);
    applyVolume();
}

void DesktopPlayerBackend::applyVolume()
{
    if (m_disposed)
        return;
    // The effective volume is the player gain times the desktop level, for example 0.5 × 80 = 40,
    // or 0 when the desktop audio is muted.
    const double volume = m_context.audio.muted() ? 0.0 : m_gain * m_context.audio.level();
    m_player->setPropertyAsync(QLatin1String(MpvName::kVolume), volume);
}

void DesktopPlayerBackend::stop()
{
    // Drops any waiting open, so a core that finishes starting later does not begin playback.
    m_pendingOpen.reset();
    feed(Machine::Stop{});
}

void DesktopPlayerBackend::dispose()
{
    if (m_disposed)
        return;
    // Set first so callbacks that fire during the steps below already see the backend as disposed.
    m_disposed = true;
    m_pendingOpen.reset();
    disconnect(m_levelSubscription);
    disconnect(m_mutedSubscription);
    feed(Machine::Dispose{});
    for (const auto &c : std::as_const(m_subscriptions))
        disconnect(c);
    m_subscriptions.clear();
    if (m_videoController)
        m_videoController->detach();
    // Ends the core unless a surface still holds it for its render context.
    m_player->release();
}

qint64 DesktopPlayerBackend::positionMs() const
{
    // Seconds become rounded milliseconds, so 12.3456 s gives 12346; a disposed backend reports 0.
    return m_disposed ? 0 : qint64(std::llround(m_position * 1000.0));
}

qint64 DesktopPlayerBackend::durationMs() const
{
    return m_disposed ? 0 : qint64(std::llround(m_duration * 1000.0));
}

double DesktopPlayerBackend::playerVolume() const
{
    const QVariant volume = m_player->property(QLatin1String(MpvName::kVolume));
    // -1 signals that libmpv gave no value.
    return volume.isValid() ? volume.toDouble() : -1.0;
}

double DesktopPlayerBackend::playerSpeed() const
{
    const QVariant speed = m_player->property(QLatin1String(MpvName::kSpeed));
    return speed.isValid() ? speed.toDouble() : -1.0;
}

QVariant DesktopPlayerBackend::playerProperty(const QString &name) const
{
    return m_player->property(name);
}
