#include "title_index.h"

#include <QStringMatcher>

#include <algorithm>

namespace {
// Typed text never holds a NUL, so a match can never run from one name into the next.
constexpr QChar kSeparator = QChar(0);
}

TitleIndex::TitleIndex(const QStringList &names)
{
    qsizetype total = 0;
    for (const QString &n : names)
        total += n.size() + 1;
    m_text.reserve(total);
    m_starts.reserve(names.size());
    for (const QString &n : names) {
        m_starts << m_text.size();
        // Lower-cased one name at a time: a few characters lengthen when lower-cased, and each
        // name's start must stay where it was recorded.
        m_text += n.toLower();
        m_text += kSeparator;
    }
}

int TitleIndex::nameAt(qsizetype offset) const
{
    const auto it = std::upper_bound(m_starts.cbegin(), m_starts.cend(), offset);
    return int(it - m_starts.cbegin()) - 1;
}

QList<int> TitleIndex::firstMatches(const QString &query, int limit) const
{
    QList<int> found;
    if (query.isEmpty() || limit <= 0 || m_starts.isEmpty())
        return found;
    const QString needle = query.toLower();
    if (needle.contains(kSeparator))
        return found;
    const QStringMatcher matcher(needle, Qt::CaseSensitive);
    qsizetype from = 0;
    while (found.size() < limit) {
        const qsizetype at = matcher.indexIn(m_text, from);
        if (at < 0)
            break;
        const int index = nameAt(at);
        found << index;
        // The next match is looked for from the next name on.
        from = index + 1 < m_starts.size() ? m_starts.at(index + 1) : m_text.size();
    }
    return found;
}
