#pragma once

#include <QString>

// libmpv is opened on the first call of any of its functions (or of `load`), not at start.
namespace MpvOnDemand {
// Opens the library if it is not open yet; false, with the reason, when it cannot be opened.
bool load(QString *error = nullptr);
}
