/*
 * Drives one libmpv core for audio-only playback and turns its asynchronous events into
 * AudioPlayback states and awaitable results. stop, setSource and play park waiters, and settle
 * resolves them as startFile, fileLoaded, playbackRestart, endFile, property changes and command
 * replies arrive. The entry id from startFile ties later events to the current load, so reports
 * from a replaced or stopped item are dropped. Each state or playing change is republished to
 * MPRIS when a bus service exists.
 */
#include "mpv_audio_player.h"

#include "mpris_service.h"
#include "mpv_client.h"
#include "mpv_names.h"
#include "player_state_machine.h"

#include "log/console.h"
#include "log/mask.h"

#include <QCoro/QCoroFuture>

namespace {
const QString kPrefix = QStringLiteral("[AUDIO-PLAYER] ");

// Looks up the demuxer entry in the shared creation options so this core gets the same lavf
// options, and returns empty when the list has none.
QString demuxerOptions()
{
    for (const auto &[name, value] : MpvConfig::kCreationOptions) {
        if (qstrcmp(name, MpvName::kDemuxerLavfOptions) == 0)
            return QString::fromLatin1(value);
    }
    return {};
}
} // namespace

MpvAudioPlayer::MpvAudioPlayer(Options options, QObject *parent) : AudioPlayback(parent), m_options(std::move(options))
{
    // The core starts on a worker thread; what is asked of it meanwhile is kept and replayed, and a
    // load asked for before it runs is answered with a failure if it never does.
    m_mpv = new MpvClient(this);
    connect(m_mpv, &MpvClient::startFailed, this, [this](const QString &why) {
        // A library that cannot be used has said why once already.
        if (!why.isEmpty())
            log(why);
    });
    connect(m_mpv, &MpvClient::optionRejected, this, [this](const QString &name, int error) {
        log(QStringLiteral("option %1 rejected: %2").arg(name, MpvClient::errorText(error)));
    });
    connect(m_mpv, &MpvClient::observeFailed, this, [this](const QString &name, int error) {
        log(QStringLiteral("cannot observe %1: %2").arg(name, MpvClient::errorText(error)));
    });
    // Starts paused and idle with no video output, so a load makes no sound until play clears
    // pause, and user config, scripts and default key bindings are off.
    const QList<QPair<QString, QString>> ours = {
        {QStringLiteral("vid"), QStringLiteral("no")},
        {QLatin1String(MpvName::kVideoOutput), QStringLiteral("null")},
        {QStringLiteral("audio-display"), QStringLiteral("no")},
        {QStringLiteral("idle"), QStringLiteral("yes")},
        {QStringLiteral("keep-open"), QStringLiteral("no")},
        {QLatin1String(MpvName::kPause), QStringLiteral("yes")},
        {QStringLiteral("cache"), QStringLiteral("yes")},
        {QStringLiteral("network-timeout"), QStringLiteral("15")},
        {QLatin1String(MpvName::kDemuxerLavfOptions), demuxerOptions()},
        {QLatin1String(MpvName::kUserAgent), QString::fromLatin1(PlayerStateMachine::kUserAgent)},
        {QLatin1String(MpvName::kConfig), QStringLiteral("no")},
        {QStringLiteral("load-scripts"), QStringLiteral("no")},
        {QStringLiteral("ytdl"), QStringLiteral("no")},
        {QStringLiteral("terminal"), QStringLiteral("no")},
        {QStringLiteral("input-default-bindings"), QStringLiteral("no")},
        {QStringLiteral("title"), m_options.identity},
        {QStringLiteral("audio-client-name"), m_options.identity},
    };
    m_mpv->requestLogMessages("warn");
    // Only these two flags are observed, and onProperty handles both.
    for (const char *name : {MpvName::kIdleActive, MpvName::kPausedForCache})
        m_mpv->observe(QLatin1String(name), MpvClient::Format::Flag);

    connect(m_mpv, &MpvClient::propertyChanged, this, &MpvAudioPlayer::onProperty);
    connect(m_mpv, &MpvClient::startFile, this, [this](qint64 entry) {
        // Only the first startFile after a loadfile is taken, and its entry id is what later
        // fileLoaded and endFile events must match.
        if (!m_loadPending)
            return;
        m_loadPending = false;
        m_entry = entry;
    });
    connect(m_mpv, &MpvClient::fileLoaded, this, [this] {
        // Waits for startFile's entry and reports each item once; the source waiters then resolve
        // true, with the state Buffering until playback restarts.
        if (m_loadPending || m_entry < 0 || m_fileLoaded)
            return;
        m_fileLoaded = true;
        setState(ProcessingState::Buffering);
        settle(Waiting::Source, true);
    });
    connect(m_mpv, &MpvClient::playbackRestart, this, [this] {
        if (m_entry < 0 || !m_fileLoaded)
            return;
        m_restarted = true;
        // A restart during a cache pause stays Buffering, and reaching Ready with playing set also
        // resolves the play waiters.
        setState(m_pausedForCache ? ProcessingState::Buffering : ProcessingState::Ready);
        if (m_state == ProcessingState::Ready && m_playing)
            settle(Waiting::Play, true);
    });
    connect(m_mpv, &MpvClient::endFile, this, [this](qint64 entry, MpvClient::EndReason reason, int error) {
        onEndFile(entry, int(reason), error);
    });
    connect(m_mpv, &MpvClient::commandReply, this, [this](quint64 id, int error, qint64) {
        // Stop waiters settle only when the last outstanding stop command replies, with that
        // reply's success.
        if (m_stopCommands.remove(id) && m_stopCommands.isEmpty())
            settle(Waiting::Stop, error >= 0);
        // A loadfile that fails in libmpv before its startFile fails both source and play waiters
        // and returns to Idle.
        if (id == m_loadCommand && error < 0 && m_loadPending) {
            log(QStringLiteral("loadfile failed: ") + MpvClient::errorText(error));
            m_loadPending = false;
            setState(ProcessingState::Idle);
            settle(Waiting::Source, false);
            settle(Waiting::Play, false);
        }
    });
    connect(m_mpv, &MpvClient::logMessage, this, [this](const QString &prefix, const QString &level, const QString &text) {
        log(QStringLiteral("mpv %1 [%2]: %3").arg(level, prefix, text));
    });

    // With no session bus, publish gives nullptr and the player runs without MPRIS.
    if (m_options.publishOnBus) {
        m_mpris = MprisService::publish(m_options.identity, this);
        if (m_mpris)
            connect(m_mpris, &MprisService::command, this, &AudioPlayback::remoteCommand);
    }
    // Announces the initial Stopped status before the core starts.
    publishStatus();
    m_mpv->start(ours + m_options.extraMpvOptions);
}

MpvAudioPlayer::~MpvAudioPlayer()
{
    dispose();
}

void MpvAudioPlayer::log(const QString &line) const
{
    consoleLine(kPrefix + maskSecrets(line));
}

QString MpvAudioPlayer::busName() const
{
    return m_mpris ? m_mpris->serviceName() : QString();
}

QFuture<bool> MpvAudioPlayer::wait(Waiting what)
{
    // The promise is started at once and finished only by settle, which adds the result.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    m_waiters.push_back({what, promise});
    return promise->future();
}

void MpvAudioPlayer::settle(Waiting what, bool ok)
{
    std::vector<Waiter> done;
    // Matching waiters are moved out first and finished afterwards, so a continuation that adds a
    // waiter cannot disturb this loop.
    for (auto it = m_waiters.begin(); it != m_waiters.end();) {
        if (it->what == what) {
            done.push_back(std::move(*it));
            it = m_waiters.erase(it);
        } else {
            ++it;
        }
    }
    for (Waiter &w : done) {
        w.promise->addResult(ok);
        w.promise->finish();
    }
}

void MpvAudioPlayer::settleAll(bool ok)
{
    for (Waiting w : {Waiting::Stop, Waiting::Source, Waiting::Play})
        settle(w, ok);
}

void MpvAudioPlayer::setState(ProcessingState state)
{
    if (state == m_state)
        return;
    m_state = state;
    publishStatus();
    emit processingStateChanged(state);
    emit playerStateChanged();
}

void MpvAudioPlayer::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    publishStatus();
    emit playingChanged(playing);
    emit playerStateChanged();
}

void MpvAudioPlayer::publishStatus()
{
    if (!m_mpris)
        return;
    // A pending load or a current entry counts as an item, and then the status follows m_playing
    // alone, e.g. a buffering stream with play requested shows Playing.
    const bool hasItem = m_loadPending || m_entry >= 0;
    m_mpris->setPlaybackStatus(!hasItem ? MprisService::Stopped
                               : m_playing ? MprisService::Playing
                                           : MprisService::Paused);
}

void MpvAudioPlayer::onProperty(const QString &name, const QVariant &value)
{
    if (name == QLatin1String(MpvName::kPausedForCache)) {
        m_pausedForCache = value.toBool();
        // Cache pauses change the state only once the item has loaded and restarted; before that,
        // fileLoaded and playbackRestart set it.
        if (m_fileLoaded && m_restarted && m_entry >= 0)
            setState(m_pausedForCache ? ProcessingState::Buffering : ProcessingState::Ready);
        if (m_state == ProcessingState::Ready && m_playing)
            settle(Waiting::Play, true);
    } else if (name == QLatin1String(MpvName::kIdleActive)) {
        // After a stream's end, the player rests.
        if (value.toBool() && !m_loadPending && m_entry < 0 && m_state == ProcessingState::Completed)
            setState(ProcessingState::Idle);
    }
}

void MpvAudioPlayer::onEndFile(qint64 entry, int reason, int error)
{
    // End reports for a replaced item, or that arrive while a new load awaits its startFile, are
    // ignored.
    if (m_loadPending || entry != m_entry)
        return;
    const auto why = MpvClient::EndReason(reason);
    m_entry = -1;
    m_fileLoaded = false;
    m_restarted = false;
    if (why == MpvClient::EndReason::Error)
        log(QStringLiteral("stream failed: ") + MpvClient::errorText(error));
    else
        log(QStringLiteral("stream ended"));
    // Only a natural end of file leaves Completed, which a later idle-active report turns into
    // Idle, while errors and other ends go straight to Idle.
    setState(why == MpvClient::EndReason::Eof ? ProcessingState::Completed : ProcessingState::Idle);
    settle(Waiting::Source, false);
    settle(Waiting::Play, false);
    publishStatus();
}

QCoro::Task<bool> MpvAudioPlayer::stop()
{
    if (m_disposed)
        co_return false;
    setPlaying(false);
    const bool hasItem = m_loadPending || m_entry >= 0;
    // With nothing loaded and not Completed there is nothing for libmpv to stop, so it succeeds
    // without sending a command.
    if (!hasItem && m_state != ProcessingState::Completed) {
        setState(ProcessingState::Idle);
        co_return true;
    }
    // What the stopped item still reports is dropped from here on.
    m_loadPending = false;
    m_entry = -1;
    m_fileLoaded = false;
    m_restarted = false;
    settle(Waiting::Source, false);
    settle(Waiting::Play, false);
    setState(ProcessingState::Idle);
    publishStatus();
    // Each stop has its own command id, and overlapping stops all resolve when the last reply
    // arrives.
    const quint64 id = ++m_lastCommand;
    QFuture<bool> done = wait(Waiting::Stop);
    m_stopCommands.insert(id);
    // If the command cannot be queued, this stop resolves false at once.
    if (m_mpv->commandAsync({QLatin1String(MpvName::kStop)}, id) < 0) {
        m_stopCommands.remove(id);
        settle(Waiting::Stop, false);
    }
    co_return co_await done;
}

QCoro::Task<bool> MpvAudioPlayer::setSource(QString address, MediaMetadata metadata)
{
    if (m_disposed)
        co_return false;
    if (m_mpris)
        m_mpris->setMetadata(metadata);
    m_loadPending = true;
    m_entry = -1;
    m_fileLoaded = false;
    m_restarted = false;
    // The command id lets the reply handler recognize a failed loadfile for this load only.
    m_loadCommand = ++m_lastCommand;
    setState(ProcessingState::Loading);
    publishStatus();
    log(QStringLiteral("open ") + address);
    QFuture<bool> done = wait(Waiting::Source);
    // replace drops what played before, and a refusal at once fails only the source waiter.
    if (const int rc = m_mpv->commandAsync({QLatin1String(MpvName::kLoadFile), address, QStringLiteral("replace")},
                                           m_loadCommand);
        rc < 0) {
        log(QStringLiteral("loadfile refused: ") + MpvClient::errorText(rc));
        m_loadPending = false;
        setState(ProcessingState::Idle);
        settle(Waiting::Source, false);
    }
    co_return co_await done;
}

QCoro::Task<bool> MpvAudioPlayer::play()
{
    // Needs a pending or current item; otherwise it resolves false without touching pause.
    if (m_disposed || (!m_loadPending && m_entry < 0))
        co_return false;
    setPlaying(true);
    m_mpv->setPropertyAsync(QLatin1String(MpvName::kPause), false);
    // Already Ready resolves at once; otherwise the result waits for Ready with playing, or for
    // the item's failure or end.
    if (m_state == ProcessingState::Ready)
        co_return true;
    co_return co_await wait(Waiting::Play);
}

void MpvAudioPlayer::pause()
{
    if (m_disposed)
        return;
    setPlaying(false);
    // Pause settles nothing, so an earlier play that is still waiting stays pending.
    m_mpv->setPropertyAsync(QLatin1String(MpvName::kPause), true);
}

void MpvAudioPlayer::dispose()
{
    if (m_disposed)
        return;
    // Set first so dispose runs only once, since the destructor calls it again.
    m_disposed = true;
    if (m_mpris) {
        m_mpris->withdraw();
        m_mpris = nullptr;
    }
    settleAll(false);
    // Waiters are failed first, and then the client's signals are cut so no later event changes
    // state.
    disconnect(m_mpv, nullptr, this, nullptr);
    // Ending the core stops the sound; it ends on a thread of its own.
    m_mpv->release();
    log(QStringLiteral("disposed"));
}
