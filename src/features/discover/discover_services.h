#pragma once

#include "api/records.h"

#include <QString>

#include <functional>
#include <optional>

class Clock;
class FollowingNewEpisodesService;
class FollowingService;
class ScreenNavigator;
class StartupLog;
class WatchHistoryService;
class XtreamService;

// Where a tile or a result leads. The screens behind these belong to other sections; the composition
// root fills them in, tests record the calls. `closed` runs when the opened screen is closed again
// (it may be empty).
struct TitleOpener
{
    using Closed = std::function<void()>;

    // The movie details screen, with the movie's address.
    std::function<void(const VodStream &movie, const QString &address, Closed closed)> openMovie;
    // The series details screen; with an episode id it plays that episode.
    std::function<void(const SeriesStream &series, const std::optional<QString> &episodeId, Closed closed)> openSeries;
    // The full-screen player for a movie, episode or live address, from a start position in seconds.
    std::function<void(const QString &address, const QString &title, const QString &subtitle, qint64 startSeconds,
                       Closed closed)>
        playFullscreen;
};

// Everything the home tab and the search use, from the composition root.
struct DiscoverServices
{
    XtreamService &xtream;
    WatchHistoryService &history;
    FollowingService &following;
    FollowingNewEpisodesService &newEpisodes;
    StartupLog &log;
    ScreenNavigator &navigator;
    const Clock &clock;
    TitleOpener opener;
};

// The search's delays; tests shorten them.
struct DiscoverTimings
{
    // After a change of kind, the field takes the focus once the new buttons are laid out.
    static constexpr int kFieldFocusDelayMs = 100;
    int fieldFocusDelayMs = kFieldFocusDelayMs;
};
