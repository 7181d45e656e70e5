#pragma once

#include "api/records.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// Stream addresses built from the stored line (see XtreamService::credentials()).
//
// The user name and password are path segments: "/", "?", "#", "%", space and every non-ASCII
// character in them are percent-encoded (UTF-8), so a password can never change where the address
// points. Credentials made of letters and digits give the plain form byte for byte, e.g.
//   http://host:8080/live/user/pass/123.ts
namespace StreamAddress {

// Percent-encodes exactly "/", "?", "#", "%", space and non-ASCII characters (UTF-8 bytes).
QString pathSegment(const QString &text);

// server + "/live/" + user + "/" + password + "/" + stream_id + ".ts" (live channels and radio)
QString live(const XtreamCredentials &line, qint64 streamId);

// server + "/movie/" + user + "/" + password + "/" + stream_id + "." + extension
// (pass the movie's normalised container_extension)
QString movie(const XtreamCredentials &line, qint64 streamId, const QString &extension);
QString movie(const XtreamCredentials &line, const VodStream &movie);

// server + "/series/" + user + "/" + password + "/" + episode id + "." + container_extension
QString episode(const XtreamCredentials &line, const Episode &episode);
QString episode(const XtreamCredentials &line, const QString &episodeId, const QString &extension);

// server + "/timeshift/" + user + "/" + password + "/" + minutes + "/" + start + "/" + stream_id + ".ts"
// minutes: (stop - start) in whole minutes, truncated, clamped to 1..1440; start as
// yyyy-MM-dd:hh-mm (e.g. 2024-03-05:07-30) in `zone`, the server's own zone, because panels read the
// start in their own time; an invalid zone (the default) means local time.
QString catchup(const XtreamCredentials &line, qint64 streamId, const QDateTime &start, const QDateTime &stop,
                const QTimeZone &zone = {});

// The two pieces of the catch-up form on their own.
int catchupMinutes(const QDateTime &start, const QDateTime &stop);
QString catchupStart(const QDateTime &start, const QTimeZone &zone = {});

// The zone a panel names in "server_info"."timezone", or an invalid zone (local time) when the name is
// empty or unknown to this system.
QTimeZone serverZone(const QString &ianaName);

} // namespace StreamAddress
