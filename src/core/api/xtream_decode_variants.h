#pragma once

// The decoder behind XtreamDecode (see xtream_decode_impl.inc).
#include "api/xtream_decode.h"

#define VELKARAN_DECLARE_DECODER(ns)                                                                       \
    namespace ns {                                                                                         \
    template<typename Record>                                                                              \
    std::optional<QList<Record>> list(const QByteArray &body);                                             \
    bool isValidJson(const QByteArray &body);                                                              \
    std::optional<SeriesDetail> seriesDetail(const QByteArray &body);                                      \
    std::optional<VodInfo> vodInfo(const QByteArray &body);                                                \
    XtreamDecode::Account account(const QByteArray &body);                                                 \
    XtreamDecode::Epg epg(const QByteArray &body, const QDateTime &now);                                   \
    }

// simdjson 3.0 fixes its on-demand implementation at compile time (the portable "fallback" one with
// Debian's default flags). An AVX2 variant would need simdjson's inline code compiled for AVX2 in a
// file shared with portable code, which the linker may mix up; the portable build meets our budgets.
VELKARAN_DECLARE_DECODER(XtreamDecodeBaseline)
