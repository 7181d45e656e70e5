/*
 * Lower-cases text and strips accents from channel names and queries, splits a query into words,
 * and checks that a folded name contains all of them. latinTable is built once on first use and
 * shared by every fold call. words folds before it splits, so names must also go through fold for
 * matchesAll to compare like with like.
 */
#include "live/channel_search.h"

#include <array>

namespace {
constexpr char16_t kFrom[] = u"áàâãäåéèêëíìîïóòôõöúùûüçñ";
constexpr char kTo[] = "aaaaaaeeeeiiiiooooouuuucn";

// Every accented letter of the table lies in U+00E0..U+00FF: one lookup per character.
const std::array<char16_t, 32> &latinTable()
{
    // The table starts as the identity over U+00E0..U+00FF, so unlisted characters map to
    // themselves. Each listed letter is then overwritten by the letter at the same index in kTo,
    // so kFrom and kTo must keep the same length and order.
    static const std::array<char16_t, 32> table = [] {
        std::array<char16_t, 32> t{};
        for (int i = 0; i < 32; ++i)
            t[i] = char16_t(0xE0 + i);
        for (int i = 0; kFrom[i]; ++i)
            t[kFrom[i] - 0xE0] = char16_t(kTo[i]);
        return t;
    }();
    return table;
}
} // namespace

namespace ChannelSearch {

QString fold(QStringView text)
{
    QString out = text.toString().toLower();
    const auto &table = latinTable();
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xE0 && u <= 0xFF)
            c = QChar(table[u - 0xE0]);
    }
    return out;
}

QStringList words(const QString &text)
{
    const QString folded = fold(text.trimmed());
    QStringList out;
    qsizetype start = -1;
    // The loop runs one step past the end so that a word reaching the end of the text is still
    // closed: for "ab c", start is 3 when i reaches 4 and "c" is added.
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool space = i == folded.size() || folded.at(i).isSpace();
        if (space && start >= 0) {
            out << folded.mid(start, i - start);
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return out;
}

bool matchesAll(QStringView foldedName, const QStringList &words)
{
    for (const QString &w : words) {
        if (!foldedName.contains(w))
            return false;
    }
    return true;
}

} // namespace ChannelSearch
