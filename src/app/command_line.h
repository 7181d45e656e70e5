#pragma once

#include <optional>

// What the program answers on its command line without opening a window: --version and --help print
// and end the process; anything else (Qt's own -platform and the like included) goes on to the window.
// The exit code to return at once, or nothing when the window should start.
std::optional<int> answerCommandLine(int argc, char *argv[]);
