#pragma once

#include <QString>

// Plain console output (stdout, flushed per line) for the bracketed diagnostic lines.
void consoleLine(const QString &line);
