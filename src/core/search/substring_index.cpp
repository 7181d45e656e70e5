/*
 * Lays all texts end to end as one UTF-8 run, each followed by a 0xFF byte, and records in
 * m_starts the offset where each text begins plus one past the last. mark scans the whole run with
 * memmem and, after each match, jumps to the next text's start, so each text is marked at most
 * once. contains searches one text's slice.
 */
#include "search/substring_index.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kEnd = char(0xFF);
}

SubstringIndex::SubstringIndex(const std::vector<QString> &texts)
{
    m_starts.reserve(texts.size() + 1);
    qsizetype bytes = 0;
    for (const QString &t : texts)
        bytes += t.size() + 1;
    // An eighth more than one byte per UTF-16 unit, for characters that take several bytes in
    // UTF-8.
    m_run.reserve(bytes + bytes / 8);
    for (const QString &t : texts) {
        m_run += t.toUtf8();
        m_run += kEnd;
        m_starts.push_back(int(m_run.size()));
    }
    m_run.squeeze();
}

void SubstringIndex::mark(const QByteArray &needle, std::vector<char> &hits) const
{
    const int n = size();
    if (needle.isEmpty()) {
        // An empty needle marks every text, as promised for mark.
        std::fill(hits.begin(), hits.begin() + n, char(1));
        return;
    }
    const char *run = m_run.constData();
    const qsizetype end = m_run.size();
    qsizetype at = 0;
    int text = 0;
    while (at < end) {
        const void *found = memmem(run + at, size_t(end - at), needle.constData(), size_t(needle.size()));
        if (!found)
            break;
        const int offset = int(static_cast<const char *>(found) - run);
        // Matches come in order: walk on to the text holding this one (by halves when it is far).
        if (m_starts[size_t(text) + 1] <= offset) {
            text = int(std::upper_bound(m_starts.begin() + text + 1, m_starts.end(), offset) - m_starts.begin()) - 1;
        }
        hits[size_t(text)] = 1;
        at = m_starts[size_t(text) + 1];
        ++text;
    }
}

bool SubstringIndex::contains(int i, const QByteArray &needle) const
{
    const int from = m_starts[size_t(i)];
    // The minus one leaves out the end byte.
    const int length = m_starts[size_t(i) + 1] - 1 - from;
    return needle.isEmpty()
        || memmem(m_run.constData() + from, size_t(length), needle.constData(), size_t(needle.size())) != nullptr;
}
