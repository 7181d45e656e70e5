#pragma once

#include <QObject>

class AppWindow;
class Clock;
class ScreenNavigator;
class XtreamService;
struct PlayerContext;

// Everything the catch-up section uses, from the composition root.
struct CatchupServices
{
    XtreamService &xtream;
    // The player screen is pushed here, above the home shell.
    ScreenNavigator &navigator;
    AppWindow &window;
    PlayerContext &player;
    const Clock &clock;
    // Optional: an object with the signals paused() and resumed() (the application lifecycle).
    QObject *lifecycle = nullptr;
};

// The player screen's timers; tests run them in milliseconds.
struct CatchupTimings
{
    static constexpr int kControlsHideMs = 4000;
    static constexpr int kPositionPollMs = 1000;
    // The distance of one step back or forward.
    static constexpr qint64 kStepMs = 10000;
    static constexpr int kReopens = 3;
    int controlsHideMs = kControlsHideMs;
    int positionPollMs = kPositionPollMs;
};
