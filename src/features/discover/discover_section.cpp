/*
 * Registers two factories on the home shell: Home makes a HomeTab from the services, and Search
 * makes a SearchScreen that also gets the timings.
 */
#include "discover_section.h"

#include "home_shell_model.h"
#include "home_tab.h"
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
