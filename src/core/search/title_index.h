#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Plain lower-case substring search over a catalogue's names, for a search that runs on every
// keystroke over hundreds of thousands of titles: the names are lower-cased once, laid end to end
// with a separator no typed text contains, and one scan of that text finds the first matches.
// Nothing is folded or trimmed: "acao" does not find "Ação", and "tv " needs the space.
class TitleIndex
{
public:
    TitleIndex() = default;
    explicit TitleIndex(const QStringList &names);

    template<typename Record>
    static TitleIndex of(const QList<Record> &records)
    {
        QStringList names;
        names.reserve(records.size());
        for (const Record &r : records)
            names << r.name;
        return TitleIndex(names);
    }

    qsizetype size() const { return m_starts.size(); }

    // The positions, in list order, of the first `limit` names whose lower-cased form contains the
    // lower-cased query. An empty query matches nothing.
    QList<int> firstMatches(const QString &query, int limit) const;

private:
    int nameAt(qsizetype offset) const;

    QString m_text;
    QList<qsizetype> m_starts;
};
