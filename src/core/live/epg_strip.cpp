#include "live/epg_strip.h"

#include "platform/clock.h"

// Walks the guide once: the last programme that has already ended becomes previous, one spanning
// now becomes current, and the first that has not started becomes next and ends the scan.
EpgStrip EpgStrip::scan(const QList<EpgEntry> &guide, const Clock &clock)
{
    EpgStrip strip;
    for (const EpgEntry &e : guide) {
        if (e.stop < clock.now()) {
            strip.previous = e;
        } else if (e.start < clock.now() && clock.now() < e.stop) {
            strip.current = e;
        } else if (e.start > clock.now()) {
            strip.next = e;
            break;
        }
    }
    return strip;
}
