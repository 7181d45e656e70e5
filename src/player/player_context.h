#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <chrono>

class DesktopAudio;
class DecoderPrefs;
class VodPlayerPrefs;
class LivePlayerPrefs;
class CompatibilityModePrefs;
class KeepAwake;
class TrackLanguagePrefs;
class PictureFormatStore;

// The backend's watchdogs and reopen delay. Tests shorten them to run the same behaviour in ms.
struct BackendTimings
{
    static constexpr std::chrono::milliseconds kStartWatchdog{20000};
    static constexpr std::chrono::milliseconds kStallWatchdog{15000};
    static constexpr std::chrono::milliseconds kReopenDelay{800};
    // Longest wait for a surface that is about to show the title to make its render context.
    static constexpr std::chrono::milliseconds kSurfaceWait{1000};

    std::chrono::milliseconds startWatchdog = kStartWatchdog;
    std::chrono::milliseconds stallWatchdog = kStallWatchdog;
    std::chrono::milliseconds reopenDelay = kReopenDelay;
    std::chrono::milliseconds surfaceWait = kSurfaceWait;
};

struct VodTimings
{
    static constexpr std::chrono::milliseconds kPositionPoll{500};
    // A title's length drives the near-the-end rules only after this much playback: libmpv's first
    // guesses for a stream without an index can be a second or two.
    static constexpr std::chrono::milliseconds kLengthTrustAfter{10000};
    std::chrono::milliseconds positionPoll = kPositionPoll;
    std::chrono::milliseconds lengthTrustAfter = kLengthTrustAfter;
};

// What every player object needs from the composition root. AppContext holds one; tests build their own.
struct PlayerContext
{
    DesktopAudio &audio;
    DecoderPrefs &decoderPrefs;
    VodPlayerPrefs &vodPrefs;
    LivePlayerPrefs &livePrefs;
    CompatibilityModePrefs &compatibilityPrefs;
    KeepAwake &keepAwake;
    BackendTimings backendTimings{};
    VodTimings vodTimings{};
    // Extra libmpv options applied at creation after ours (tests use "ao" "null").
    QList<QPair<QString, QString>> extraMpvOptions{};
    // The preferred audio and subtitle languages; none: libmpv's own choice.
    TrackLanguagePrefs *trackLanguages = nullptr;
    // The picture format remembered per channel and title; none: every title fitted.
    PictureFormatStore *pictureFormats = nullptr;
};
