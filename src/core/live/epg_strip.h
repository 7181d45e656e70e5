#pragma once

#include "api/epg_entry.h"

#include <QList>

#include <optional>

class Clock;

// The three programmes of the live programme strip, found in one scan of a guide sorted by start.
struct EpgStrip
{
    enum class Kind { previous, current, next };

    std::optional<EpgEntry> previous;
    std::optional<EpgEntry> current;
    std::optional<EpgEntry> next;

    // Reads the clock at each comparison, as the scan goes.
    static EpgStrip scan(const QList<EpgEntry> &guide, const Clock &clock);
};
