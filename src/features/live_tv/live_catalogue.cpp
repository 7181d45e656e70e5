/*
 * Builds per-channel lookups once, in the constructor, from the server's category and channel
 * lists. These are folded names in a SubstringIndex, each channel's category position, counts per
 * category id and the first index for each stream id. In kid mode it also records each channel's
 * detected language and whether it passes the kid filter. search narrows a pool of channel indexes
 * word by word against the folded names. channelsIn and kidChannels list indexes for the browser.
 * The static helpers map language codes onto kLanguages to give labels and a sort position.
 */
#include "live_catalogue.h"

#include "data/parental_service.h"
#include "live/channel_search.h"

#include <algorithm>

namespace {
struct Language
{
    const char *code;
    const char *label;
};
// Sorting order of the kid-channels list, with its group labels.
const Language kLanguages[] = {
    {"pt", "🇵🇹 Português"}, {"br", "🇧🇷 Brasileiros"}, {"en", "🇬🇧 Inglês"}, {"es", "🇪🇸 Espanhol"},
    {"fr", "🇫🇷 Francês"},   {"de", "🇩🇪 Alemão"},      {"it", "🇮🇹 Italiano"}, {"other", "🌐 Outros"},
};
// This is larger than any index in kLanguages, so a code missing from the table sorts after every
// listed language, including "other".
constexpr int kUnknownLanguageIndex = 999;
} // namespace

QString LiveCatalogue::languageLabel(const QString &code)
{
    for (const Language &l : kLanguages) {
        if (code == QLatin1String(l.code))
            return QString::fromUtf8(l.label);
    }
    // A code missing from the table is returned unchanged as its own label.
    return code;
}

int LiveCatalogue::languageIndex(const QString &code)
{
    for (int i = 0; i < int(std::size(kLanguages)); ++i) {
        if (code == QLatin1String(kLanguages[i].code))
            return i;
    }
    return kUnknownLanguageIndex;
}

LiveCatalogue::LiveCatalogue(QList<LiveCategory> categories, QList<LiveChannel> channels, bool kidMode,
                             const QSet<QString> &kidLanguages)
    : m_categories(std::move(categories)), m_channels(std::move(channels))
{
    // QHash::insert replaces an existing key, so if two categories share an id, the later one's
    // position is kept.
    QHash<QString, int> categoryIndex;
    for (int i = 0; i < int(m_categories.size()); ++i)
        categoryIndex.insert(m_categories.at(i).category_id, i);

    const int n = size();
    std::vector<QString> folded;
    folded.reserve(size_t(n));
    m_channelCategory.resize(n);
    m_indexById.reserve(n);
    // Languages feed only the kid-channel filter, which exists only in kid mode.
    QList<QString> categoryLanguage(m_categories.size());
    if (kidMode) {
        m_language.resize(n);
        m_kidPass.resize(n);
    }
    for (int i = 0; i < n; ++i) {
        const LiveChannel &c = m_channels.at(i);
        folded.push_back(ChannelSearch::fold(c.name));
        // The value is -1 when the channel's category id matches none of the categories.
        const int ci = categoryIndex.value(c.category_id, -1);
        m_channelCategory[i] = ci;
        // Channels are counted by raw id, so a channel whose category is absent still counts under
        // its id.
        ++m_countByCategory[c.category_id];
        // Only the first channel with a given stream id is recorded, which is what indexOf
        // returns.
        if (!m_indexById.contains(c.stream_id))
            m_indexById.insert(c.stream_id, i);
        if (kidMode) {
            QString lang;
            if (ci >= 0) {
                // The list starts with null strings, so isNull marks a category whose name has not
                // yet been run through detection. Each category is asked at most once when it
                // yields a non-null result.
                if (categoryLanguage[ci].isNull())
                    categoryLanguage[ci] = ParentalService::detectLanguage(m_categories.at(ci).category_name);
                lang = categoryLanguage[ci];
            }
            // If the category gives no language or only "other", the channel's own name is tried
            // instead.
            if (lang.isEmpty() || lang == QLatin1String("other"))
                lang = ParentalService::detectLanguage(c.name);
            m_language[i] = lang;
            // A channel passes only when its name looks like a kid channel and its language is one
            // of the allowed ones.
            m_kidPass[i] = ParentalService::isKidChannelName(c.name) && kidLanguages.contains(lang);
            m_kidCount += m_kidPass[i] ? 1 : 0;
        }
    }
    // The folded names are in channel order, so positions in the index equal channel indexes.
    m_folded = SubstringIndex(folded);
}

QList<int> LiveCatalogue::search(const QList<int> &pool, const QStringList &words) const
{
    // With no words, the pool is returned as it is.
    if (words.isEmpty())
        return pool;
    QList<QByteArray> needles;
    for (const QString &w : words)
        needles << w.toUtf8();
    // The longest word rules out the most channels: asked first, over the whole run when the pool is
    // a good part of the catalogue.
    std::stable_sort(needles.begin(), needles.end(), [](const QByteArray &a, const QByteArray &b) { return a.size() > b.size(); });
    std::vector<char> hits;
    // Example: in an 8000-channel catalogue, a pool of 1200 (more than 1000) gets one marking pass
    // over every name for the longest word. A pool of 900 is checked channel by channel. Entries
    // in hits are indexed by channel index.
    if (pool.size() > size() / 8) {
        hits.assign(size_t(size()), 0);
        m_folded.mark(needles.first(), hits);
    }
    QList<int> out;
    for (int i : pool) {
        // Whichever way the first word was checked, the remaining words are tested per channel,
        // stopping at the first one that is missing.
        if (!hits.empty() ? !hits[size_t(i)] : !m_folded.contains(i, needles.first()))
            continue;
        bool all = true;
        for (qsizetype w = 1; w < needles.size() && all; ++w)
            all = m_folded.contains(i, needles.at(w));
        if (all)
            out << i;
    }
    return out;
}

QList<int> LiveCatalogue::channelsIn(const QString &categoryId) const
{
    QList<int> out;
    // This is a linear scan by raw category id, so the result is in server order.
    for (int i = 0; i < size(); ++i) {
        if (m_channels.at(i).category_id == categoryId)
            out << i;
    }
    return out;
}

QList<int> LiveCatalogue::kidChannels() const
{
    QList<int> out;
    for (int i = 0; i < size(); ++i) {
        if (passesKidFilter(i))
            out << i;
    }
    // Each kept name is lowercased once, not on every comparison. The list is sized to the whole
    // catalogue so a channel index can address it directly.
    QList<QString> lowered(m_channels.size());
    for (int i : std::as_const(out))
        lowered[i] = m_channels.at(i).name.toLower();
    // Outside kid mode m_kidPass is empty, so out is empty and m_language is never read. The sort
    // is stable, so channels with the same language and name keep server order.
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
        const int la = languageIndex(m_language.at(a));
        const int lb = languageIndex(m_language.at(b));
        if (la != lb)
            return la < lb;
        return lowered.at(a) < lowered.at(b);
    });
    return out;
}
