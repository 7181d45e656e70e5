#include "discover_section.h"

#include "home_shell_model.h"
#include "home_tab.h"
#include "live_channel_screen.h"
#include "search_screen.h"

void registerDiscoverSections(HomeShellModel &shell, DiscoverServices services, DiscoverTimings timings)
{
    shell.setSectionFactory(HomeShellModel::Home, [services]() -> std::unique_ptr<ScreenModel> {
        return std::make_unique<HomeTab>(services);
    });
    shell.setSectionFactory(HomeShellModel::Search, [services, timings]() -> std::unique_ptr<ScreenModel> {
        return std::make_unique<SearchScreen>(services, timings);
    });
}

void pushLiveChannel(ScreenNavigator &navigator, LivePlayback::Services services, AppWindow &window,
                     const LiveChannel &channel, TitleOpener::Closed closed)
{
    auto screen = std::make_unique<LiveChannelScreen>(services, window, channel);
    if (closed)
        QObject::connect(screen.get(), &QObject::destroyed, [closed] { closed(); });
    navigator.push(std::move(screen));
}
