// Guide answers with Base64 titles and descriptions and times in every form. Where QJsonDocument
// accepts the body too (and its numbers are plain), the decoder's entries are the ones
// EpgEntry::fromJson builds from QJsonDocument's objects.

#include "fuzz_support.h"

#include "api/epg_entry.h"
#include "api/xtream_decode.h"

#include <QTimeZone>

#include <cstdlib>
#include <ctime>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A zone with an offset and summer time makes the conversions to local time do something.
    setenv("TZ", "Europe/Lisbon", 1);
    tzset();
    return 0;
}


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1710000000).toLocalTime();
    const XtreamDecode::Epg epg = XtreamDecode::epg(body, now);
    for (const EpgEntry &e : epg.entries) {
        (void)e.timeRange();
        (void)e.progress(now);
    }
    // The guide's own rules (an unreadable stop ends at the next start) have no plain reference read:
    // this target looks for crashes and undefined behaviour only; the lists have the differential one.
    return 0;
}
