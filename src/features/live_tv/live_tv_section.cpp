/*
 * Builds the live TV section from a playback, a channel browser, a full-screen layout and a
 * programme grid, and routes events between them. A channel picked in the browser or in full
 * screen goes through _selectChannel to the playback, and the playback's selection then marks the
 * browser row. m_alive is cleared once by dispose, and every deferred callback checks it, together
 * with a QPointer guard, before touching the section. The section publishes exit-full-screen and
 * back hooks to the shell and withdraws them on dispose. Controller callbacks, application pause
 * and resume, and picture-in-picture reports drive the mini player; catch-up from the grid waits
 * for the panel's time zone, which is fetched the first time the grid opens.
 */
#include "live_tv_section.h"

#include "live_mini_source.h"
#include "log/guarded_task.h"

#include "api/stream_addresses.h"
#include "api/xtream_service.h"
#include "catchup_player_screen.h"
#include "log/console.h"
#include "log/mask.h"

#include "home_shell_model.h"
#include "live_tv_controller.h"
#include "platform/clock.h"
#include "platform/device_info_service.h"
#include "window/app_window.h"

#include <QPointer>

// These define the categories that live_tv_services.h only declares.
Q_LOGGING_CATEGORY(lcIptvUi, "IPTV-UI")
Q_LOGGING_CATEGORY(lcIptvProxy, "IPTV-PROXY")

LiveTvSection::LiveTvSection(LiveTvServices services, LiveTvShellHooks hooks, LiveTvTimings timings, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/LiveTv/LiveTvScreen.qml")), parent),
      m_s(services),
      m_hooks(std::move(hooks)),
      m_timings(timings),
      m_pipChannel(services.hostChannels)
{
    // The string-based SIGNAL/SLOT form is needed because the lifecycle object is only a QObject
    // known to carry paused() and resumed().
    if (m_s.lifecycle) {
        connect(m_s.lifecycle, SIGNAL(paused()), this, SLOT(onApplicationPaused()));
        connect(m_s.lifecycle, SIGNAL(resumed()), this, SLOT(onApplicationResumed()));
    }
    m_playback = new LivePlayback({m_s.xtream, m_s.settings, m_s.controller, m_s.player, m_s.hostChannels, m_s.clock},
                                  this);
    m_browser = new LiveChannelBrowser({m_s.xtream, m_s.favorites, m_s.parental, m_s.pin}, this);
    // The full-screen layout takes references to the browser and the playback, so both must exist
    // first.
    m_fullscreen = new LiveFullscreen(*m_browser, *m_playback, m_s.window, m_timings, this);
    m_guide = new GuideGrid(m_s.xtream, m_s.clock, this);
    // Catch-up is offered only when there is a navigator to push the catch-up player onto.
    m_guide->setCatchupAvailable(m_s.navigator != nullptr);
    connect(m_guide, &GuideGrid::playRequested, this, &LiveTvSection::playFromGuide);
    connect(m_guide, &GuideGrid::catchupRequested, this, &LiveTvSection::catchupFromGuide);

    // Both pick paths go through _selectChannel, so a second pick of the playing channel opens
    // full screen instead of restarting the stream.
    connect(m_browser, &LiveChannelBrowser::channelPicked, this, [this](const LiveChannel &c) { launchGuarded(_selectChannel(c), this); });
    connect(m_fullscreen, &LiveFullscreen::channelChosen, this, [this](const LiveChannel &c) { launchGuarded(_selectChannel(c), this); });
    connect(m_playback, &LivePlayback::selectedChanged, this, [this] {
        // When the selection becomes empty, nothing is marked and the previous mark stays.
        if (const auto c = m_playback->selectedChannel())
            m_browser->markSelected(c->stream_id);
    });
    connect(m_fullscreen, &LiveFullscreen::activeChanged, this, &LiveTvSection::fullscreenChanged);

    // The PiP channel may report after the section is destroyed; the QPointer is then null and the
    // report is dropped.
    QPointer<LiveTvSection> self(this);
    m_pipChannel.onPiPChanged([self](bool on) {
        if (self)
            self->onPiPChanged(on);
    });
    m_playback->loadLine();
    // Loading runs as a guarded task, so the constructor returns before the channels arrive.
    launchGuarded(m_browser->_loadAll(), this);
    publishHooks(true);
    registerWithController();
}

LiveTvSection::~LiveTvSection()
{
    // dispose returns early once m_alive is false, so the teardown runs at most once.
    dispose();
}

void LiveTvSection::registerWithController()
{
    QPointer<LiveTvSection> self(this);
    // The three callbacks, in order, enter picture-in-picture, stop the engine, and replay the
    // selected channel.
    m_s.controller.registerCallbacks(
        [self] {
            // The flag comes back on with the section even before a channel is chosen; a mini
            // window without a channel would show nothing.
            if (self && self->m_alive && self->m_playback->hasSelection())
                self->_enterPiP();
        },
        [self] {
            // The engine stop needs a live section, but the PiP-ready flag is cleared whenever the
            // object still exists.
            if (self && self->m_alive)
                self->m_playback->engine()->stop();
            if (self)
                self->m_playback->_setPiPReady(false);
        },
        [self] {
            // The selected channel replays from the start of _playChannel, and then PiP is marked
            // ready.
            if (self && self->m_alive && self->m_playback->hasSelection()) {
                launchGuarded(self->m_playback->_playChannel(*self->m_playback->selectedChannel()), self.data());
                self->m_playback->_setPiPReady(true);
            }
        });
}

void LiveTvSection::dispose()
{
    if (!m_alive)
        return;
    m_alive = false;
    // Unregistering first keeps the controller callbacks from reaching a section that is being
    // torn down.
    m_s.controller.unregister();
    // Publishing two empty functions withdraws both hooks from the shell.
    if (m_hooks.publish)
        m_hooks.publish({}, {});
    // A section that goes while in full screen or picture-in-picture gives the shell its bar back.
    if (m_fullscreen->active() && m_hooks.onFullscreen)
        m_hooks.onFullscreen(false);
    if (m_pip && m_hooks.onPictureInPicture)
        m_hooks.onPictureInPicture(false);
    // Drops every connection from the lifecycle object to this section, so a later pause or resume
    // no longer reaches it.
    if (m_s.lifecycle)
        disconnect(m_s.lifecycle, nullptr, this, nullptr);
    m_guide->close();
    // A catch-up waiting for the time zone is dropped, so loadServerZone finds nothing to replay.
    m_catchupWaiting.reset();
    m_fullscreen->dispose();
    m_browser->dispose();
    m_playback->dispose();
}

void LiveTvSection::publishHooks(bool withExitFullscreen)
{
    if (!m_hooks.publish)
        return;
    QPointer<LiveTvSection> self(this);
    // When withExitFullscreen is false, the shell receives an empty exit hook.
    std::function<void()> exit;
    if (withExitFullscreen) {
        exit = [self] {
            if (self && self->m_alive)
                self->m_fullscreen->_exitFullscreen();
        };
    }
    // The back hook answers false once the section is gone, which leaves Back to the shell.
    m_hooks.publish(std::move(exit), [self] { return self && self->m_alive && self->_handleBack(); });
}

void LiveTvSection::fullscreenChanged()
{
    const bool on = m_fullscreen->active();
    if (on)
        m_browser->setSidebarCovered(true);
    else {
        m_browser->restoreAfterFullscreen();
        // The exit moment lets _handleBack swallow a Back that arrives just after full screen
        // closes.
        m_exitMoment = m_s.clock.now();
    }
    if (m_hooks.onFullscreen)
        m_hooks.onFullscreen(on);
    publishHooks(on);
}

QCoro::Task<> LiveTvSection::_selectChannel(LiveChannel c)
{
    qCInfo(lcIptvUi).noquote() << QStringLiteral("_selectChannel: ") + c.name + QStringLiteral(" sid=")
                                      + QString::number(c.stream_id) + QStringLiteral(" | current=")
                                      + logText(m_playback->selectedChannel()) + QStringLiteral(" | isTV=")
                                      + logText(m_s.deviceInfo.isTV()) + QStringLiteral(" | isInFullscreen=")
                                      + logText(m_fullscreen->active());
    // Picking the channel that is already selected enters full screen rather than switching.
    if (m_playback->isSelected(c.stream_id)) {
        qCInfo(lcIptvUi).noquote() << QStringLiteral("_selectChannel: same-channel re-tap on TV — entering fullscreen");
        m_fullscreen->_enterFullscreen();
        co_return;
    }
    co_await m_playback->switchTo(std::move(c));
}

bool LiveTvSection::_handleBack()
{
    // Back closes things in order: the programme details, the grid, full screen, the grace window
    // after full screen, and then the channel list back to categories. A false answer means
    // nothing was closed.
    if (m_guide->isOpen()) {
        if (m_guide->detailsOpen())
            m_guide->closeDetails();
        else
            m_guide->close();
        return true;
    }
    if (m_fullscreen->active()) {
        m_fullscreen->_exitFullscreen();
        return true;
    }
    if (m_exitMoment) {
        const qint64 since = m_exitMoment->msecsTo(m_s.clock.now());
        // With the default 500 ms, a Back 300 ms after leaving full screen is swallowed, while one
        // at 600 ms falls through.
        if (since < m_timings.backAfterFullscreenMs) {
            // Clearing the moment means only one Back is swallowed per exit.
            m_exitMoment.reset();
            return true;
        }
    }
    if (m_browser->showingChannels()) {
        m_browser->backToCategories();
        return true;
    }
    return false;
}

void LiveTvSection::handleBack()
{
    // Only when the section closes nothing is the page popped, and only if a navigator exists.
    if (!_handleBack() && navigator())
        navigator()->pop();
}

// ------------------------------------------------------------------ the programme grid

void LiveTvSection::openGuide()
{
    // The grid does not open while the section is disposed, the channels are still loading, or
    // full screen is shown.
    if (!m_alive || m_browser->loading() || m_fullscreen->active())
        return;
    const LiveChannelBrowser *browser = m_browser;
    // The row list is a snapshot shared by both lambdas: the row count is fixed when the grid
    // opens, but each channel is still looked up through the browser.
    const auto channels = std::make_shared<const QList<int>>(m_browser->guideChannels());
    GuideRows rows{[channels] { return int(channels->size()); },
                   [browser, channels](int i) { return browser->channelAt(channels->at(i)); }};
    const auto selected = m_playback->selectedChannel();
    m_guide->open(std::move(rows), selected ? std::optional<qint64>(selected->stream_id) : std::nullopt);
    // The zone is requested only once, and only when catch-up is possible.
    if (!m_zoneAsked && m_s.navigator) {
        m_zoneAsked = true;
        launchGuarded(loadServerZone(), this);
    }
}

void LiveTvSection::playFromGuide(const LiveChannel &c)
{
    m_guide->close();
    // Choosing the playing channel only closes the grid.
    if (m_playback->isSelected(c.stream_id))
        return;
    launchGuarded(m_playback->switchTo(c), this);
}

// Panels read a timeshift start in their own zone, which the account answer names (as in the catch-up
// browser); without an answer, or a zone this system does not know, starts are written in local time.
QCoro::Task<> LiveTvSection::loadServerZone()
{
    QPointer<LiveTvSection> self(this);
    const std::optional<AccountInfo> account = co_await m_s.xtream.getAccountInfo();
    // The section may have been destroyed or disposed during the await.
    if (!self || !self->m_alive)
        co_return;
    // A missing account answer leaves an invalid zone, which stands for local time.
    m_serverZone = account ? StreamAddress::serverZone(account->timezone) : QTimeZone();
    // The waiting request is cleared before it is replayed; m_serverZone is now set, so the replay
    // goes on to build the address instead of waiting again.
    if (const auto waiting = std::exchange(m_catchupWaiting, std::nullopt))
        catchupFromGuide(waiting->first, waiting->second);
}

void LiveTvSection::catchupFromGuide(const LiveChannel &c, const EpgEntry &programme)
{
    if (!m_alive || !m_s.navigator)
        return;
    if (!m_serverZone) {
        consoleLine(QStringLiteral("[GUIDE] waiting for the panel's time zone"));
        // Only the latest choice waits, because a later one overwrites it.
        m_catchupWaiting = std::pair{c, programme};
        return;
    }
    // The address is built from the credentials, the stream, and the programme's start and stop
    // read in the panel's zone.
    const CatchupRequest request{StreamAddress::catchup(m_s.xtream.credentials(), c.stream_id, programme.start,
                                                        programme.stop, *m_serverZone),
                                 c.name, programme.title, programme.timeRange()};
    consoleLine(QStringLiteral("[GUIDE] catch-up player: ") + maskSecrets(request.address));
    // One picture at a time: the live channel stops under the catch-up player and comes back after it.
    const bool resume = m_playback->hasSelection();
    // The live stream stops whether or not it was playing; resume records only that a channel was
    // selected.
    if (resume)
        m_playback->engine()->stop();
    auto screen = std::make_unique<CatchupPlayerScreen>(
        CatchupServices{m_s.xtream, *m_s.navigator, m_s.window, m_s.player, m_s.clock, m_s.lifecycle}, request,
        CatchupTimings{});
    QPointer<LiveTvSection> self(this);
    // When the catch-up screen is destroyed, the live channel replays if the section is still
    // alive and a channel is still selected.
    connect(screen.get(), &QObject::destroyed, this, [self, resume] {
        if (self && self->m_alive && resume && self->m_playback->hasSelection())
            launchGuarded(self->m_playback->_playChannel(*self->m_playback->selectedChannel()), self.data());
    });
    // The navigator takes ownership of the screen.
    m_s.navigator->push(std::move(screen));
}

// ------------------------------------------------------------------ mini player and picture-in-picture

void LiveTvSection::_enterPiP()
{
    QPointer<LiveTvSection> self(this);
    auto source = std::make_shared<LiveMiniChannelSource>(this, m_s.xtream, m_s.clock);
    // The mini player's zap steps go to the full-screen layout's neighbour switching, and are
    // ignored once the section is gone.
    m_s.window.enterMiniPlayer(
        [self](int delta) {
            if (self && self->m_alive)
                self->m_fullscreen->_zapToNeighbour(delta);
        },
        source);
    // After entering the mini player, the layout switches to full screen if it is not already.
    if (self && m_alive && !m_fullscreen->active())
        m_fullscreen->_enterFullscreen();
}

void LiveTvSection::onPiPChanged(bool on)
{
    if (!m_alive)
        return;
    const bool changed = on != m_pip;
    m_pip = on;
    // The shell hears every report, but the property signal fires only on a real change.
    if (m_hooks.onPictureInPicture)
        m_hooks.onPictureInPicture(on);
    if (changed)
        emit pictureInPictureChanged();
}

void LiveTvSection::onApplicationPaused()
{
    // On pause, picture-in-picture starts only if a selected channel is playing and PiP is not
    // already on.
    if (m_alive && m_playback->hasSelection() && m_s.controller.isPlaying() && !m_pip)
        _enterPiP();
}

void LiveTvSection::onApplicationResumed()
{
    if (m_alive && m_playback->hasSelection() && m_s.controller.isPlaying())
        m_playback->engine()->play();
}

// ------------------------------------------------------------------ the home shell

LiveTvShellHooks shellHooksFor(HomeShellModel &shell)
{
    // The guard makes hooks that outlive the shell do nothing.
    QPointer<HomeShellModel> guard(&shell);
    LiveTvShellHooks hooks;
    hooks.onFullscreen = [guard](bool on) {
        if (guard)
            guard->setLiveFullscreen(on);
    };
    hooks.onPictureInPicture = [guard](bool on) {
        if (guard)
            guard->setLivePip(on);
    };
    hooks.publish = [guard](std::function<void()> exitFullscreen, std::function<bool()> back) {
        if (guard)
            guard->setLiveHooks(std::move(exitFullscreen), std::move(back));
    };
    return hooks;
}

std::unique_ptr<LiveTvSection> liveTvPage(HomeShellModel &shell, LiveTvServices services, LiveTvTimings timings)
{
    LiveTvShellHooks hooks = shellHooksFor(shell);
    // The shell's back hooks are for its own section; the page answers Back itself.
    hooks.publish = nullptr;
    return std::make_unique<LiveTvSection>(services, std::move(hooks), timings);
}

void registerLiveTvSection(HomeShellModel &shell, LiveTvServices services, LiveTvTimings timings)
{
    HomeShellModel *target = &shell;
    // The shell is captured by pointer and the services by value; each factory call builds a fresh
    // section with freshly made hooks.
    shell.setSectionFactory(HomeShellModel::LiveTv, [target, services, timings]() -> std::unique_ptr<ScreenModel> {
        return std::make_unique<LiveTvSection>(services, shellHooksFor(*target), timings);
    });
}
