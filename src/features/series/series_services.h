#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AppWindow;
class Clock;
class FollowingService;
class HostChannels;
class LiveTvController;
class ParentalService;
class PinDialogHost;
struct PlayerContext;
class ScreenModel;
class ScreenNavigator;
class WatchHistoryService;
class XtreamService;

// The episode player's timers; tests run them in milliseconds.
struct EpisodePlayerTimings
{
    static constexpr int kControlsHideMs = 4000;
    static constexpr int kProgressSaveMs = 5000;
    static constexpr int kNextEpisodeMs = 5000;
    static constexpr int kCountdownTickMs = 1000;
    static constexpr int kCountdownStart = 5;
    static constexpr int kResumeDialogDelayMs = 800;
    static constexpr int kSeekPollMs = 100;
    static constexpr int kSeekWaitMs = 9000;
    static constexpr int kSeekCheckMs = 500;
    static constexpr int kDisposeDelayMs = 200;
    int controlsHideMs = kControlsHideMs;
    int progressSaveMs = kProgressSaveMs;
    int nextEpisodeMs = kNextEpisodeMs;
    int countdownTickMs = kCountdownTickMs;
    int resumeDialogDelayMs = kResumeDialogDelayMs;
    int seekPollMs = kSeekPollMs;
    int seekWaitMs = kSeekWaitMs;
    int seekCheckMs = kSeekCheckMs;
    int disposeDelayMs = kDisposeDelayMs;
};

// Everything the series screens use, from the composition root.
struct SeriesServices
{
    XtreamService &xtream;
    FollowingService &following;
    WatchHistoryService &history;
    ParentalService &parental;
    PinDialogHost &pin;
    LiveTvController &live;
    AppWindow &window;
    PlayerContext &player;
    HostChannels &hostChannels;
    ScreenNavigator &navigator;
    const Clock &clock;
    // Optional: an object with the signals paused() and resumed() (the application lifecycle).
    QObject *lifecycle = nullptr;
    EpisodePlayerTimings timings{};
    // The full-screen player for one address (address, title, subtitle), used by the series details
    // screen. Where none is given, that screen plays through the episode player.
    std::function<std::unique_ptr<ScreenModel>(QString, QString, QString)> fullScreenPlayer{};
};
