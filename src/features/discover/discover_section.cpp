#include "discover_section.h"

#include "home_shell_model.h"
#include "home_tab.h"
#include "live_channel_screen.h"
#include "search_screen.h"

#include <QDebug>

void registerDiscoverSections(HomeShellModel &shell, DiscoverServices services, DiscoverTimings timings)
{
    shell.setSectionFactory(HomeShellModel::Home, [services]() -> std::unique_ptr<ScreenModel> {
        return std::make_unique<HomeTab>(services);
    });
    shell.setSectionFactory(HomeShellModel::Search, [services, timings]() -> std::unique_ptr<ScreenModel> {
        return std::make_unique<SearchScreen>(services, timings);
    });
}

TitleOpener loggingOpener()
{
    TitleOpener o;
    o.openMovie = [](const VodStream &movie, const QString &, TitleOpener::Closed) {
        qInfo().noquote() << QStringLiteral("[OPEN] movie ") + QString::number(movie.stream_id);
    };
    o.openSeries = [](const SeriesStream &series, const std::optional<QString> &episodeId, TitleOpener::Closed) {
        qInfo().noquote() << QStringLiteral("[OPEN] series ") + QString::number(series.series_id)
                                 + (episodeId ? QStringLiteral(" episode ") + *episodeId : QString());
    };
    // The address carries the password: only the title and the position are written.
    o.playFullscreen = [](const QString &, const QString &title, const QString &subtitle, qint64 startSeconds,
                          TitleOpener::Closed) {
        qInfo().noquote() << QStringLiteral("[OPEN] player ") + title
                                 + (subtitle.isEmpty() ? QString() : QStringLiteral(" | ") + subtitle)
                                 + QStringLiteral(" from ") + QString::number(startSeconds);
    };
    o.playLive = [](const LiveChannel &channel, const QString &, TitleOpener::Closed) {
        qInfo().noquote() << QStringLiteral("[OPEN] live ") + QString::number(channel.stream_id);
    };
    return o;
}

void pushLiveChannel(ScreenNavigator &navigator, LivePlayback::Services services, AppWindow &window,
                     const LiveChannel &channel, TitleOpener::Closed closed)
{
    auto screen = std::make_unique<LiveChannelScreen>(services, window, channel);
    if (closed)
        QObject::connect(screen.get(), &QObject::destroyed, [closed] { closed(); });
    navigator.push(std::move(screen));
}
