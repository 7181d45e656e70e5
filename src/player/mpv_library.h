#pragma once

// Prepares the process for libmpv, which refuses to start unless LC_NUMERIC is "C"; the toolkit sets
// the locale from the environment, so this runs after the application object exists. The library
// itself is opened by the first player (mpv_on_demand.h), so screens that play nothing do not carry it.
namespace MpvLibrary {
void prepare();
}
