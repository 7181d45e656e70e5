#pragma once

#include <QString>

#include <functional>

// Plain console output (stdout, flushed per line) for the bracketed diagnostic lines.
void consoleLine(const QString &line);

// While alive, every console line is also handed to the tap (tests read what was printed this way).
class ConsoleTap
{
public:
    explicit ConsoleTap(std::function<void(const QString &)> tap);
    ~ConsoleTap();
    ConsoleTap(const ConsoleTap &) = delete;
    ConsoleTap &operator=(const ConsoleTap &) = delete;

private:
    std::function<void(const QString &)> m_previous;
};
