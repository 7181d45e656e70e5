#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

// Many short texts (names, already lower-cased or folded) kept as one UTF-8 run, so that "which of
// them contain this" is one memmem over the run rather than a search per text. A match in UTF-8 is a
// match in the text (both sides are whole characters), and the byte that ends each text never occurs
// in UTF-8, so no match spans two texts.
class SubstringIndex
{
public:
    SubstringIndex() = default;
    explicit SubstringIndex(const std::vector<QString> &texts);

    int size() const { return int(m_starts.size()) - 1; }
    // hits[i] is set for every text that contains `needle` (every text for an empty one); other
    // entries are left as they are. `hits` must hold size() entries.
    void mark(const QByteArray &needle, std::vector<char> &hits) const;
    bool contains(int i, const QByteArray &needle) const;

private:
    QByteArray m_run;
    // Where each text starts in the run, and one past the last.
    std::vector<int> m_starts{0};
};
