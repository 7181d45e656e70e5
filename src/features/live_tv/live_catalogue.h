#pragma once

#include "api/records.h"
#include "search/substring_index.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// The live catalogue as the channel browser asks about it: every channel with its folded name, its
// category and (in kid mode) its language and whether it passes the kid-channel filter, worked out
// once per load. Channels are addressed by their index in server order.
class LiveCatalogue
{
public:
    LiveCatalogue() = default;
    LiveCatalogue(QList<LiveCategory> categories, QList<LiveChannel> channels, bool kidMode,
                  const QSet<QString> &kidLanguages);

    static QString languageLabel(const QString &code);
    static int languageIndex(const QString &code);

    const QList<LiveCategory> &categories() const { return m_categories; }
    const QList<LiveChannel> &channels() const { return m_channels; }
    const LiveChannel &at(int i) const { return m_channels.at(i); }
    int size() const { return int(m_channels.size()); }
    // The first channel with this stream id, or -1.
    int indexOf(qint64 streamId) const { return m_indexById.value(streamId, -1); }
    // The channels of `pool` (indexes in ascending order) whose folded name holds every one of the
    // folded `words`, in the pool's order.
    QList<int> search(const QList<int> &pool, const QStringList &words) const;
    // Index of the channel's category among the server's, -1 when none matches.
    int categoryIndex(int i) const { return m_channelCategory.at(i); }
    const QString &language(int i) const { return m_language.at(i); }
    bool passesKidFilter(int i) const { return i < m_kidPass.size() && m_kidPass.at(i); }

    int countIn(const QString &categoryId) const { return m_countByCategory.value(categoryId, 0); }
    int kidCount() const { return m_kidCount; }
    QList<int> channelsIn(const QString &categoryId) const;
    // The channels that pass the kid-channel filter, by language (in the table's order), then by name
    // regardless of case.
    QList<int> kidChannels() const;

private:
    QList<LiveCategory> m_categories;
    QList<LiveChannel> m_channels;
    SubstringIndex m_folded;
    QList<int> m_channelCategory;
    QList<QString> m_language; // kid mode only
    QList<bool> m_kidPass;     // kid mode only
    QHash<QString, int> m_countByCategory;
    QHash<qint64, int> m_indexById;
    int m_kidCount = 0;
};
