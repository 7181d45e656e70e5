#pragma once

#include "api/records.h"
#include "data/watch_history_service.h"

#include <functional>
#include <memory>

class Clock;
class ParentalService;
class ScreenModel;
class XtreamService;

// Everything the kids home reads, from the composition root.
struct KidsServices
{
    XtreamService &xtream;
    ParentalService &parental;
    WatchHistoryService &history;
    const Clock &clock;
};

// Where the kids home's tiles lead. The composition root fills these; a missing one does nothing.
struct KidsOpener
{
    // The movie details, with the movie and its stream address.
    std::function<void(const VodStream &, const QString &address)> openMovie;
    // The full-screen player on a history item (its address, title, subtitle and saved position).
    std::function<void(const WatchHistoryItem &)> playItem;
    // The Live TV screen, as a page of its own above the home shell.
    std::function<void()> openLiveTv;
    // Puts a page of the kids home (the series notice) above the home shell.
    std::function<void(std::unique_ptr<ScreenModel>)> push;
};
