/*
 * Turns libmpv's track-list value into MediaTrack entries and builds their labels and choice keys,
 * with language names and code lists coming from TrackLanguages. label joins the language name, a
 * differing title and, for audio, the codec and channel layout with " · ".
 */
#include "media_tracks.h"

#include "data/track_languages.h"

#include <QVariantMap>

#include <array>

namespace {

QString codecName(const QString &codec)
{
    // Known codec ids get fixed names, and any other id falls back to upper case, e.g. "dts_hd"
    // becomes "DTS_HD".
    static const std::array<std::pair<const char *, const char *>, 12> names{{
        {"aac", "AAC"}, {"ac3", "AC3"}, {"eac3", "E-AC3"}, {"mp3", "MP3"}, {"mp2", "MP2"}, {"opus", "Opus"},
        {"vorbis", "Vorbis"}, {"flac", "FLAC"}, {"truehd", "TrueHD"}, {"dts", "DTS"}, {"subrip", "SRT"},
        {"mov_text", "Texto"},
    }};
    for (const auto &[id, name] : names)
        if (codec == QLatin1String(id))
            return QString::fromUtf8(name);
    return codec.toUpper();
}

QString channelsText(int channels)
{
    // Zero yields an empty string so the label shows the codec alone, and an unlisted count such
    // as 4 reads "4 canais".
    switch (channels) {
    case 0:
        return {};
    case 1:
        return QStringLiteral("mono");
    case 2:
        return QStringLiteral("2.0");
    case 6:
        return QStringLiteral("5.1");
    case 8:
        return QStringLiteral("7.1");
    default:
        return QStringLiteral("%1 canais").arg(channels);
    }
}

} // namespace

QString MediaTrack::choiceKey() const
{
    return language.isEmpty() ? QStringLiteral("#%1").arg(id) : language;
}

QString MediaTrack::label() const
{
    QString name = MediaTracks::languageName(language);
    // With no language name the title stands in, else "Faixa" and the id, e.g. "Faixa 3".
    if (name.isEmpty())
        name = title.isEmpty() ? QStringLiteral("Faixa %1").arg(id) : title;
    QStringList parts{name};
    if (!title.isEmpty() && title != name)
        parts << title;
    if (kind == Kind::Audio) {
        // trimmed removes the trailing space when there is no channel text: "aac" with 0 channels
        // gives "AAC", and with 6 gives "AAC 5.1".
        const QString format = (codecName(codec) + QLatin1Char(' ') + channelsText(channels)).trimmed();
        if (!format.isEmpty())
            parts << format;
    } else if (forced) {
        parts << QStringLiteral("forçadas");
    }
    return parts.join(QStringLiteral(" · "));
}

namespace MediaTracks {

QList<MediaTrack> fromTrackList(const QVariant &value)
{
    QList<MediaTrack> tracks;
    const QVariantList list = value.toList();
    for (const QVariant &entry : list) {
        const QVariantMap m = entry.toMap();
        const QString type = m.value(QStringLiteral("type")).toString();
        MediaTrack t;
        if (type == QLatin1String("audio"))
            t.kind = MediaTrack::Kind::Audio;
        else if (type == QLatin1String("sub"))
            t.kind = MediaTrack::Kind::Subtitle;
        else
            continue;
        bool ok = false;
        t.id = m.value(QStringLiteral("id")).toLongLong(&ok);
        // Entries whose id is missing, non-numeric or not positive are skipped.
        if (!ok || t.id <= 0)
            continue;
        t.language = m.value(QStringLiteral("lang")).toString();
        t.title = m.value(QStringLiteral("title")).toString();
        t.codec = m.value(QStringLiteral("codec")).toString();
        // The demuxer's count wins, and audio-channels is read only when that is zero or absent.
        t.channels = m.value(QStringLiteral("demux-channel-count")).toInt();
        if (t.channels == 0)
            t.channels = m.value(QStringLiteral("audio-channels")).toInt();
        t.selected = m.value(QStringLiteral("selected")).toBool();
        t.forced = m.value(QStringLiteral("forced")).toBool();
        tracks << t;
    }
    return tracks;
}

QString languageName(const QString &code)
{
    return TrackLanguages::name(code);
}

QStringList codesOf(const QString &code)
{
    return TrackLanguages::codesOf(code);
}

} // namespace MediaTracks
