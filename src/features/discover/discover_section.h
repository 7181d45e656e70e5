#pragma once

#include "discover_services.h"
#include "live_playback.h"

class AppWindow;
class HomeShellModel;
class ScreenNavigator;

// Puts the home tab under the shell's start section (kid mode off) and the search under "Pesquisa";
// each is made anew whenever its section is shown.
void registerDiscoverSections(HomeShellModel &shell, DiscoverServices services, DiscoverTimings timings = {});

// A live channel full screen: a LiveChannelScreen pushed above the shell; `closed` runs when it goes.
void pushLiveChannel(ScreenNavigator &navigator, LivePlayback::Services services, AppWindow &window,
                     const LiveChannel &channel, TitleOpener::Closed closed);
