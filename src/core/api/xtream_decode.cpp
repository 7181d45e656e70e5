#include "api/xtream_decode.h"

#include "api/xtream_decode_variants.h"

#include <QHash>
#include <QString>

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The portable decoder, in whatever implementation this compiler's flags allow.
#define VELKARAN_DECODE_NS XtreamDecodeBaseline
#include "api/xtream_decode_impl.inc"
#undef VELKARAN_DECODE_NS

#define VELKARAN_DISPATCH(call) (XtreamDecodeBaseline::call)

namespace XtreamDecode {

const char *implementation()
{
    static const std::string name = simdjson::builtin_implementation()->name();
    return name.c_str();
}

template<typename Record>
std::optional<QList<Record>> list(const QByteArray &body)
{
    return VELKARAN_DISPATCH(list<Record>(body));
}

template std::optional<QList<LiveCategory>> list<LiveCategory>(const QByteArray &);
template std::optional<QList<VodCategory>> list<VodCategory>(const QByteArray &);
template std::optional<QList<SeriesCategory>> list<SeriesCategory>(const QByteArray &);
template std::optional<QList<LiveChannel>> list<LiveChannel>(const QByteArray &);
template std::optional<QList<VodStream>> list<VodStream>(const QByteArray &);
template std::optional<QList<SeriesStream>> list<SeriesStream>(const QByteArray &);

bool isValidJson(const QByteArray &body)
{
    return VELKARAN_DISPATCH(isValidJson(body));
}

std::optional<SeriesDetail> seriesDetail(const QByteArray &body)
{
    return VELKARAN_DISPATCH(seriesDetail(body));
}

std::optional<VodInfo> vodInfo(const QByteArray &body)
{
    return VELKARAN_DISPATCH(vodInfo(body));
}

Account account(const QByteArray &body)
{
    return VELKARAN_DISPATCH(account(body));
}

Epg epg(const QByteArray &body, const QDateTime &now)
{
    return VELKARAN_DISPATCH(epg(body, now));
}

} // namespace XtreamDecode
