#pragma once

#include <QObject>

class AppWindow;
class Clock;
class HostChannels;
class LiveTvController;
class ParentalService;
class PinDialogHost;
struct PlayerContext;
class RecommendationsService;
class ScreenNavigator;
class WatchHistoryService;
class XtreamService;

// The movie screens' timers; tests run them in milliseconds.
struct MovieTimings
{
    static constexpr int kControlsHideMs = 4000;
    static constexpr int kBannerMs = 8000;
    static constexpr int kProgressSaveMs = 5000;
    static constexpr int kFastSeekTickMs = 120;
    static constexpr int kSkipHoldMs = 500;
    static constexpr int kPollMs = 100;
    static constexpr int kDetailsWaitMs = 2000;
    // The resume waits while fewer than 9 whole seconds have passed, i.e. until more than 8 have.
    static constexpr int kDurationWaitMs = 9000;
    static constexpr int kSecondSeekDelayMs = 500;
    int controlsHideMs = kControlsHideMs;
    int bannerMs = kBannerMs;
    int progressSaveMs = kProgressSaveMs;
    int fastSeekTickMs = kFastSeekTickMs;
    int skipHoldMs = kSkipHoldMs;
    int pollMs = kPollMs;
    int detailsWaitMs = kDetailsWaitMs;
    int durationWaitMs = kDurationWaitMs;
    int secondSeekDelayMs = kSecondSeekDelayMs;
};

// Everything the movie screens use, from the composition root.
struct MovieServices
{
    XtreamService &xtream;
    ParentalService &parental;
    PinDialogHost &pin;
    WatchHistoryService &history;
    RecommendationsService &recommendations;
    LiveTvController &live;
    AppWindow &window;
    PlayerContext &player;
    HostChannels &hostChannels;
    const Clock &clock;
    // Optional: an object with the signals paused() and resumed() (the application lifecycle).
    QObject *lifecycle = nullptr;
};
