#pragma once

#include "api/records.h"

#include <QLoggingCategory>
#include <QObject>

#include <functional>
#include <optional>

class AppWindow;
class Clock;
class DeviceInfoService;
class FavoritesService;
class HostChannels;
class LiveTvController;
class ParentalService;
class ScreenNavigator;
class PinDialogHost;
struct PlayerContext;
class StorageService;
class XtreamService;

Q_DECLARE_LOGGING_CATEGORY(lcIptvUi)
Q_DECLARE_LOGGING_CATEGORY(lcIptvProxy)

// How the diagnostic log writes a flag, and a channel that may be absent.
inline QString logText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

inline QString logText(const std::optional<LiveChannel> &c)
{
    return c ? QString::number(c->stream_id) : QStringLiteral("null");
}

// The section's timers; tests run them in milliseconds.
struct LiveTvTimings
{
    static constexpr int kControlsHideMs = 4000;
    static constexpr int kZapToastMs = 1000;
    static constexpr int kStripIdleMs = 5000;
    static constexpr int kBackAfterFullscreenMs = 500;
    int controlsHideMs = kControlsHideMs;
    int zapToastMs = kZapToastMs;
    int stripIdleMs = kStripIdleMs;
    int backAfterFullscreenMs = kBackAfterFullscreenMs;
};

// Everything the live TV section uses, from the composition root.
struct LiveTvServices
{
    XtreamService &xtream;
    StorageService &settings;
    FavoritesService &favorites;
    ParentalService &parental;
    PinDialogHost &pin;
    LiveTvController &controller;
    AppWindow &window;
    PlayerContext &player;
    HostChannels &hostChannels;
    const DeviceInfoService &deviceInfo;
    const Clock &clock;
    // Optional: an object with the signals paused() and resumed() (the application lifecycle).
    QObject *lifecycle = nullptr;
    // Optional: where the catch-up player is pushed from the programme grid (without it an ended
    // programme shows its details).
    ScreenNavigator *navigator = nullptr;
};

// What the section tells the home shell while it exists.
struct LiveTvShellHooks
{
    std::function<void(bool)> onFullscreen;
    std::function<void(bool)> onPictureInPicture;
    // (exit-full-screen hook, back hook); both empty withdraws them.
    std::function<void(std::function<void()>, std::function<bool()>)> publish;
};
