// get_series_info and get_vod_info bodies of any shape: decoded or refused, never read out of bounds.

#include "api/xtream_decode.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto detail = XtreamDecode::seriesDetail(body)) {
        // The seasons' keys are the answer's own, each once.
        const QStringList keys = detail->seasonKeys();
        for (const QString &key : keys)
            (void)detail->episodesOf(key).size();
    }
    (void)XtreamDecode::vodInfo(body);
    return 0;
}
