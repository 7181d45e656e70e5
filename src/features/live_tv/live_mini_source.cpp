/*
 * Feeds the mini player from the live TV section: the strip's channels, the selected channel's id,
 * a selection that shows the zap notice and scrolls the strip before switching, and the programme
 * on now. The section is held through a guarded pointer, so once it is destroyed the list comes
 * back empty and selection does nothing. Now-playing answers are cached per channel id as shared
 * futures.
 */
#include "live_mini_source.h"

#include "live_tv_section.h"
#include "log/guarded_task.h"

#include "api/xtream_service.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

namespace {
// Resolves the promise with the title of the entry on now, else the first entry's title, else
// nothing. dropped is set only when the wanted object existed at the start, is gone when the
// answer arrives, and the answer is empty.
QCoro::Task<> fetchNowPlaying(XtreamService &xtream, const Clock &clock, int id, QPointer<const QObject> wanted,
                              std::shared_ptr<bool> dropped, std::shared_ptr<QPromise<std::optional<QString>>> promise)
{
    const bool guarded = wanted;
    auto request = xtream.getShortEpg(id, wanted.data());
    const QList<EpgEntry> entries = co_await std::move(request);
    *dropped = guarded && !wanted && entries.isEmpty();
    std::optional<QString> title;
    for (const EpgEntry &e : entries) {
        if (e.isCurrent(clock)) {
            title = e.title;
            break;
        }
    }
    if (!title && !entries.isEmpty())
        title = entries.first().title;
    promise->addResult(title);
    promise->finish();
}
} // namespace

LiveMiniChannelSource::LiveMiniChannelSource(LiveTvSection *section, XtreamService &xtream, const Clock &clock)
    : m_section(section), m_xtream(xtream), m_clock(clock)
{
}

QList<MiniChannel> LiveMiniChannelSource::channels()
{
    QList<MiniChannel> out;
    if (!m_section)
        return out;
    const LiveChannelBrowser &browser = *m_section->browser();
    const int n = browser.stripCount();
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        const LiveChannel &c = browser.stripAt(i);
        out << MiniChannel{int(c.stream_id), c.name, c.stream_icon};
    }
    return out;
}

std::optional<int> LiveMiniChannelSource::currentId()
{
    if (!m_section || !m_section->playback()->selectedChannel())
        return std::nullopt;
    return int(m_section->playback()->selectedChannel()->stream_id);
}

void LiveMiniChannelSource::select(int id)
{
    if (!m_section || m_section->isDisposed())
        return;
    const int i = m_section->browser()->stripIndexOf(id);
    if (i < 0)
        return;
    const LiveChannel c = m_section->browser()->stripAt(i);
    m_section->fullscreen()->_showZapToast(c.name);
    m_section->fullscreen()->_scrollStripToChannel(i);
    launchGuarded(m_section->_selectChannel(c), m_section.data());
}

QCoro::Task<std::optional<QString>> LiveMiniChannelSource::nowPlaying(int id, const QObject *wanted)
{
    // operator[] inserts an empty pointer for a new id, which starts a fetch. An answered fetch
    // stays cached even without a title, and later callers share its future.
    std::shared_ptr<Fetch> &fetch = m_nowPlaying[id];
    if (!fetch || (fetch->title.isFinished() && fetch->dropped)) {
        fetch = std::make_shared<Fetch>();
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        fetch->title = promise->future();
        // Aliases the Fetch's own flag, so the task can still write it after a newer fetch
        // replaces this hash entry.
        auto dropped = std::shared_ptr<bool>(fetch, &fetch->dropped);
        fetchNowPlaying(m_xtream, m_clock, id, wanted, dropped, promise);
    }
    QFuture<std::optional<QString>> future = fetch->title;
    co_return co_await future;
}
