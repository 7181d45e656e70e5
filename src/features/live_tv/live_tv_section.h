#pragma once

#include "api/records.h"
#include "guide_grid.h"
#include "live/pip_channel.h"
#include "live_channel_browser.h"
#include "live_fullscreen.h"
#include "live_playback.h"
#include "live_tv_services.h"
#include "screen_navigator.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <optional>

class HomeShellModel;

// The live TV section as the home shell creates it: a channel browser, a playback and a full-screen
// layout, each bound by its own part of the view, wired together here. It also holds what spans them:
// picking a channel, the back request, the mini player, picture-in-picture and the application
// lifecycle.
class LiveTvSection : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home shell's live TV section factory")
    Q_PROPERTY(LiveChannelBrowser *browser READ browser CONSTANT)
    Q_PROPERTY(LivePlayback *playback READ playback CONSTANT)
    Q_PROPERTY(LiveFullscreen *fullscreen READ fullscreen CONSTANT)
    Q_PROPERTY(GuideGrid *guide READ guide CONSTANT)
    Q_PROPERTY(bool pictureInPicture READ pictureInPicture NOTIFY pictureInPictureChanged)

public:
    LiveTvSection(LiveTvServices services, LiveTvShellHooks hooks = {}, LiveTvTimings timings = {},
                  QObject *parent = nullptr);
    ~LiveTvSection() override;

    LiveChannelBrowser *browser() const { return m_browser; }
    LivePlayback *playback() const { return m_playback; }
    LiveFullscreen *fullscreen() const { return m_fullscreen; }
    GuideGrid *guide() const { return m_guide; }
    bool pictureInPicture() const { return m_pip; }
    bool isDisposed() const { return !m_alive; }

    QCoro::Task<> _selectChannel(LiveChannel c);
    bool _handleBack();
    void _enterPiP();

    Q_INVOKABLE void enterPiP() { _enterPiP(); }
    // The programme grid over the section, on the channels the sidebar shows (while the category list
    // is shown, every channel outside a locked category; the kid channels in kid mode).
    Q_INVOKABLE void openGuide();

    // Shown as a page of its own (above the home shell), Back is the section's first: full screen and
    // a channel list close before the page does.
    bool canPop() const override { return false; }
    void handleBack() override;

protected:
    void opened() override { m_browser->setFirstListTakesFocus(true); }

public slots:
    // The application lifecycle.
    void onApplicationPaused();
    void onApplicationResumed();

signals:
    void pictureInPictureChanged();

private:
    void registerWithController();
    void publishHooks(bool withExitFullscreen);
    void fullscreenChanged();
    void onPiPChanged(bool on);
    void dispose();
    void playFromGuide(const LiveChannel &c);
    void catchupFromGuide(const LiveChannel &c, const EpgEntry &programme);
    QCoro::Task<> loadServerZone();

    LiveTvServices m_s;
    LiveTvShellHooks m_hooks;
    LiveTvTimings m_timings;
    PipChannel m_pipChannel;
    bool m_alive = true;
    bool m_pip = false;
    std::optional<QDateTime> m_exitMoment;
    LivePlayback *m_playback;
    LiveChannelBrowser *m_browser;
    LiveFullscreen *m_fullscreen;
    GuideGrid *m_guide;
    // The zone the panel reads timeshift starts in (invalid: local time); a programme chosen before it
    // is known waits for it.
    std::optional<QTimeZone> m_serverZone;
    bool m_zoneAsked = false;
    std::optional<std::pair<LiveChannel, EpgEntry>> m_catchupWaiting;
};

// Puts the live TV section under the home shell's "Live TV" section: each time the section is shown a
// new LiveTvSection is made with these services, and it publishes its full-screen, picture-in-
// picture and back hooks to the shell.
void registerLiveTvSection(HomeShellModel &shell, LiveTvServices services, LiveTvTimings timings = {});

// The hooks that connect one live TV section to the home shell.
LiveTvShellHooks shellHooksFor(HomeShellModel &shell);

// The live TV section as a page pushed above the home shell (from the kids home): the shell still
// hears of its full screen and picture-in-picture, as it does of its own section's; Back is the page's.
std::unique_ptr<LiveTvSection> liveTvPage(HomeShellModel &shell, LiveTvServices services, LiveTvTimings timings = {});
