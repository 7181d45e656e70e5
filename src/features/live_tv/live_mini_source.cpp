#include "live_mini_source.h"

#include "live_tv_screen_model.h"

#include "api/xtream_service.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

namespace {
QCoro::Task<> fetchNowPlaying(XtreamService &xtream, const Clock &clock, int id,
                              std::shared_ptr<QPromise<std::optional<QString>>> promise)
{
    auto request = xtream.getShortEpg(id);
    const QList<EpgEntry> entries = co_await std::move(request);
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

LiveMiniChannelSource::LiveMiniChannelSource(LiveTvScreenModel *screen, XtreamService &xtream, const Clock &clock)
    : m_screen(screen), m_xtream(xtream), m_clock(clock)
{
}

QList<MiniChannel> LiveMiniChannelSource::channels()
{
    QList<MiniChannel> out;
    if (!m_screen)
        return out;
    const int n = m_screen->stripCount();
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        const LiveChannel &c = m_screen->stripAt(i);
        out << MiniChannel{int(c.stream_id), c.name, c.stream_icon};
    }
    return out;
}

std::optional<int> LiveMiniChannelSource::currentId()
{
    if (!m_screen || !m_screen->selectedChannel())
        return std::nullopt;
    return int(m_screen->selectedChannel()->stream_id);
}

void LiveMiniChannelSource::select(int id)
{
    if (!m_screen || m_screen->isDisposed())
        return;
    const int n = m_screen->stripCount();
    for (int i = 0; i < n; ++i) {
        if (m_screen->stripAt(i).stream_id == id) {
            const LiveChannel c = m_screen->stripAt(i);
            m_screen->_showZapToast(c.name);
            m_screen->_scrollStripToChannel(i);
            QCoro::connect(m_screen->_selectChannel(c), m_screen.data(), [] {});
            return;
        }
    }
}

QCoro::Task<std::optional<QString>> LiveMiniChannelSource::nowPlaying(int id)
{
    auto it = m_nowPlaying.find(id);
    if (it == m_nowPlaying.end()) {
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        it = m_nowPlaying.insert(id, promise->future());
        fetchNowPlaying(m_xtream, m_clock, id, promise);
    }
    QFuture<std::optional<QString>> future = it.value();
    co_return co_await future;
}
