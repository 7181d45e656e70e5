#pragma once

#include "discover_services.h"

class HomeShellModel;

// Puts the home tab under the shell's start section (kid mode off) and the search under "Pesquisa";
// each is made anew whenever its section is shown.
void registerDiscoverSections(HomeShellModel &shell, DiscoverServices services, DiscoverTimings timings = {});
