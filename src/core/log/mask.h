#pragma once

#include <QString>

// Hides the password in stream addresses ("/live/<user>/<password>/...", likewise "/movie/",
// "/series/", "/timeshift/") and in "password=" query parameters, wherever they occur in a text.
QString maskSecrets(const QString &text);
