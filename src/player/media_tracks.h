#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One audio or subtitle track of the title that plays, as libmpv's "track-list" describes it.
struct MediaTrack
{
    enum class Kind { Audio, Subtitle };

    Kind kind = Kind::Audio;
    qint64 id = 0; // libmpv's id within its kind
    QString language; // the code as the stream gives it ("eng", "pt-BR"), may be empty
    QString title;
    QString codec;
    int channels = 0;
    bool selected = false;
    bool forced = false;

    // What a choice of this track is remembered by: its language, else "#" and its id (a file
    // without language tags keeps its order).
    QString choiceKey() const;
    // "Inglês · AAC 5.1" for audio; the language (and title) for subtitles.
    QString label() const;

    bool operator==(const MediaTrack &) const = default;
};

namespace MediaTracks {

// The remembered subtitle choice "none".
inline constexpr char kSubtitlesOff[] = "off";

// The audio and subtitle entries of a "track-list" value (video and anything unreadable left out),
// in libmpv's order.
QList<MediaTrack> fromTrackList(const QVariant &value);

// The Portuguese name of a language code (two or three letters, with or without a region); the code
// itself when it is not one we name; "" for an empty code.
QString languageName(const QString &code);

// Every code a language goes by, for libmpv's alang/slang lists ("por,pt,pob").
QStringList codesOf(const QString &code);

} // namespace MediaTracks
