#pragma once

#include <QString>
#include <QStringList>

// The languages of audio and subtitle tracks, by their Portuguese names.
namespace TrackLanguages {

// The Portuguese name of a language code (two or three letters, with or without a region); the code
// itself when it is not one we name; "" for an empty code.
QString name(const QString &code);

// Every code a language goes by, for libmpv's alang/slang lists ("por,pt,pob"); an unknown code alone.
QStringList codesOf(const QString &code);

// The languages the preferences offer, by their main code.
QStringList preferenceLanguages();

// How "no subtitles" reads, in the player's panel and in the preferences.
QString subtitlesOffLabel();

} // namespace TrackLanguages
