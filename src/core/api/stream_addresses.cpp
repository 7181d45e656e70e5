/*
 * Builds playable addresses from the stored line: every kind shares one prefix of server, kind,
 * encoded user name and encoded password, then appends its own tail. Catch-up splits into a minute
 * count and a start stamp written in the server's zone, which serverZone resolves from the name
 * the panel sends.
 */
#include "api/stream_addresses.h"

#include <algorithm>

namespace StreamAddress {

QString pathSegment(const QString &text)
{
    // Upper-case digits, so each encoded byte reads as %XX.
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        // Works on UTF-8 bytes, so "é" (C3 A9) becomes "%C3%A9" and "p/ss" becomes "p%2Fss"; other
        // ASCII such as "&" or "+" is kept as it is.
        if (byte >= 0x80 || byte == '/' || byte == '?' || byte == '#' || byte == '%' || byte == ' ') {
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(hex[byte >> 4]));
            out.append(QLatin1Char(hex[byte & 0xF]));
        } else {
            out.append(QLatin1Char(ch));
        }
    }
    return out;
}

namespace {
QString prefix(const XtreamCredentials &line, const char *kind)
{
    // The server text is used as stored; only the user name and password pass through pathSegment.
    return line.server + QLatin1Char('/') + QLatin1String(kind) + QLatin1Char('/') + pathSegment(line.username)
           + QLatin1Char('/') + pathSegment(line.password) + QLatin1Char('/');
}
} // namespace

QString live(const XtreamCredentials &line, qint64 streamId)
{
    return prefix(line, "live") + QString::number(streamId) + QStringLiteral(".ts");
}

QString movie(const XtreamCredentials &line, qint64 streamId, const QString &extension)
{
    return prefix(line, "movie") + QString::number(streamId) + QLatin1Char('.') + extension;
}

QString movie(const XtreamCredentials &line, const VodStream &vod)
{
    return movie(line, vod.stream_id, vod.container_extension);
}

QString episode(const XtreamCredentials &line, const QString &episodeId, const QString &extension)
{
    // The episode id and extension are appended as given, without encoding.
    return prefix(line, "series") + episodeId + QLatin1Char('.') + extension;
}

QString episode(const XtreamCredentials &line, const Episode &ep)
{
    return episode(line, ep.id, ep.container_extension);
}

int catchupMinutes(const QDateTime &start, const QDateTime &stop)
{
    // secsTo and the division both truncate: 89 seconds gives 1 minute, a stop before or at the
    // start gives 0 and then 1 after the clamp, and two days gives 1440.
    const qint64 minutes = start.secsTo(stop) / 60;
    return static_cast<int>(std::clamp<qint64>(minutes, 1, 1440));
}

QString catchupStart(const QDateTime &start, const QTimeZone &zone)
{
    // The same instant is shown in the panel's zone; a start of 06:30 UTC prints as 07:30 for a
    // zone one hour ahead.
    const QDateTime shown = zone.isValid() ? start.toTimeZone(zone) : start.toLocalTime();
    return shown.toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
}

QTimeZone serverZone(const QString &ianaName)
{
    const QByteArray id = ianaName.trimmed().toUtf8();
    // The name is trimmed first; an empty or unknown name returns a default (invalid) zone, which
    // catchupStart treats as local time.
    if (id.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(id))
        return {};
    return QTimeZone(id);
}

QString catchup(const XtreamCredentials &line, qint64 streamId, const QDateTime &start, const QDateTime &stop,
                const QTimeZone &zone)
{
    // Minutes come before the start stamp and the stream id comes last, the order the timeshift
    // path expects.
    return prefix(line, "timeshift") + QString::number(catchupMinutes(start, stop)) + QLatin1Char('/')
           + catchupStart(start, zone) + QLatin1Char('/') + QString::number(streamId) + QStringLiteral(".ts");
}

} // namespace StreamAddress
