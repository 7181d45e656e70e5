#pragma once

#include "window/mini_channel.h"

#include <QFuture>
#include <QHash>
#include <QPointer>

#include <memory>

class Clock;
class LiveTvSection;
class XtreamService;

// What the live TV section hands to the mini player: its channel strip's list, the selected channel,
// selection with the zap notice, and the programme on now (each channel asked at most once while this
// mini player lasts).
class LiveMiniChannelSource final : public MiniChannelSource
{
public:
    LiveMiniChannelSource(LiveTvSection *section, XtreamService &xtream, const Clock &clock);

    QList<MiniChannel> channels() override;
    std::optional<int> currentId() override;
    void select(int id) override;
    QCoro::Task<std::optional<QString>> nowPlaying(int id, const QObject *wanted) override;

private:
    QPointer<LiveTvSection> m_section;
    XtreamService &m_xtream;
    const Clock &m_clock;
    struct Fetch
    {
        QFuture<std::optional<QString>> title;
        bool dropped = false; // never sent: asked again next time
    };
    QHash<int, std::shared_ptr<Fetch>> m_nowPlaying;
};
