#pragma once

#include "live_tv_screen_model.h"

class HomeShellModel;

// Puts the live TV screen under the home shell's "Live TV" section: each time the section is shown a
// new LiveTvScreenModel is made with these services, and it publishes its full-screen, picture-in-
// picture and back hooks to the shell.
void registerLiveTvSection(HomeShellModel &shell, LiveTvServices services, LiveTvTimings timings = {});

// The hooks that connect one live TV screen to the home shell.
LiveTvShellHooks shellHooksFor(HomeShellModel &shell);
