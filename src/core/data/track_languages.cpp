/*
 * Maps audio and subtitle language codes to Portuguese display names and to every code of the same
 * language, using one fixed table. find reduces a code to its base language and scans the table
 * row by row. name, codesOf and preferenceLanguages all read that table, so a row's first code is
 * the one the preferences store and offer.
 */
#include "data/track_languages.h"

#include <array>

namespace {

struct Language
{
    const char *name;
    std::array<const char *, 4> codes; // the first is the one the preferences store
};

// Four slots fit the longest row; unused slots are nullptr, which every loop skips.
const std::array kLanguages{
    Language{"Português", {"por", "pt", "pob", nullptr}},
    Language{"Inglês", {"eng", "en", nullptr, nullptr}},
    Language{"Espanhol", {"spa", "es", nullptr, nullptr}},
    Language{"Francês", {"fre", "fra", "fr", nullptr}},
    Language{"Alemão", {"ger", "deu", "de", nullptr}},
    Language{"Italiano", {"ita", "it", nullptr, nullptr}},
    Language{"Neerlandês", {"dut", "nld", "nl", nullptr}},
    Language{"Russo", {"rus", "ru", nullptr, nullptr}},
    Language{"Polaco", {"pol", "pl", nullptr, nullptr}},
    Language{"Turco", {"tur", "tr", nullptr, nullptr}},
    Language{"Árabe", {"ara", "ar", nullptr, nullptr}},
    Language{"Chinês", {"chi", "zho", "zh", nullptr}},
    Language{"Japonês", {"jpn", "ja", nullptr, nullptr}},
    Language{"Coreano", {"kor", "ko", nullptr, nullptr}},
    Language{"Hindi", {"hin", "hi", nullptr, nullptr}},
    Language{"Grego", {"gre", "ell", "el", nullptr}},
    Language{"Sueco", {"swe", "sv", nullptr, nullptr}},
    Language{"Norueguês", {"nor", "nob", "no", "nb"}},
    Language{"Dinamarquês", {"dan", "da", nullptr, nullptr}},
    Language{"Finlandês", {"fin", "fi", nullptr, nullptr}},
    Language{"Romeno", {"rum", "ron", "ro", nullptr}},
    Language{"Húngaro", {"hun", "hu", nullptr, nullptr}},
    Language{"Checo", {"cze", "ces", "cs", nullptr}},
    Language{"Ucraniano", {"ukr", "uk", nullptr, nullptr}},
    Language{"Búlgaro", {"bul", "bg", nullptr, nullptr}},
    Language{"Croata", {"hrv", "hr", nullptr, nullptr}},
    Language{"Sérvio", {"srp", "sr", nullptr, nullptr}},
    Language{"Hebraico", {"heb", "he", nullptr, nullptr}},
    Language{"Persa", {"per", "fas", "fa", nullptr}},
    Language{"Catalão", {"cat", "ca", nullptr, nullptr}},
    Language{"Galego", {"glg", "gl", nullptr, nullptr}},
    Language{"Basco", {"baq", "eus", "eu", nullptr}},
};

// The languages offered as preferences: the first six of the table.
constexpr int kPreferenceCount = 6;

const Language *find(const QString &code)
{
    // "pt-BR", "en_US": the language is the part before the region.
    const QString base = code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    if (base.isEmpty())
        return nullptr;
    // The first row holding the code wins, so "fra" and "fre" both land on the same row.
    for (const Language &l : kLanguages)
        for (const char *c : l.codes)
            if (c && base == QLatin1String(c))
                return &l;
    return nullptr;
}

} // namespace

namespace TrackLanguages {

QString name(const QString &code)
{
    if (const Language *l = find(code))
        return QString::fromUtf8(l->name);
    // Unknown codes come back as given, with region and case intact.
    return code;
}

QStringList codesOf(const QString &code)
{
    const Language *l = find(code);
    if (!l)
        return code.isEmpty() ? QStringList() : QStringList{code};
    QStringList codes;
    // "pt-BR" gives por, pt, pob, in table order.
    for (const char *c : l->codes)
        if (c)
            codes << QLatin1String(c);
    return codes;
}

QStringList preferenceLanguages()
{
    QStringList codes;
    // Takes the first code of the first six rows, so reordering the table changes what the
    // preferences offer.
    for (int i = 0; i < kPreferenceCount; ++i)
        codes << QLatin1String(kLanguages[i].codes[0]);
    return codes;
}

QString subtitlesOffLabel()
{
    return QStringLiteral("Desligadas");
}

} // namespace TrackLanguages
