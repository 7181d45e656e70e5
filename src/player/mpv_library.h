#pragma once

#include <QString>

// Prepares the process for libmpv and proves the library can create and start a core.
// libmpv refuses to start unless LC_NUMERIC is "C", and the toolkit sets the locale from the
// environment, so this runs after the application object exists.
namespace MpvLibrary {
bool initialize(QString *error);
}
