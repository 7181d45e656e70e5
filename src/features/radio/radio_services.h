#pragma once

#include "platform/audio_playback.h"

class FavoritesService;
class ParentalService;
class PinDialogHost;
class XtreamService;

// The radio section's timers; tests run them in milliseconds.
struct RadioTimings
{
    // How long the player must rest idle before a station counts as dropped.
    static constexpr int kIdleWatchMs = 1000;
    static constexpr int kRetryDelayMs = 2000;
    static constexpr int kMaxRetries = 3;
    int idleWatchMs = kIdleWatchMs;
    int retryDelayMs = kRetryDelayMs;
};

// Everything the radio section uses, from the composition root.
struct RadioServices
{
    XtreamService &xtream;
    FavoritesService &favorites;
    ParentalService &parental;
    PinDialogHost &pin;
    // Makes the section's own audio player.
    AudioPlaybackFactory audio;
};
