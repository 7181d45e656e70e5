/*
 * Writes each diagnostic line to stdout as UTF-8, flushes it, then hands it to the current tap.
 * ConsoleTap installs a tap for its lifetime and puts the previous one back when destroyed, so
 * taps nest.
 */
#include "log/console.h"

#include <cstdio>

namespace {
std::function<void(const QString &)> &tap()
{
    static std::function<void(const QString &)> current;
    return current;
}
} // namespace

void consoleLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (tap())
        tap()(line);
}

ConsoleTap::ConsoleTap(std::function<void(const QString &)> t) : m_previous(std::move(tap()))
{
    tap() = std::move(t);
}

ConsoleTap::~ConsoleTap()
{
    tap() = std::move(m_previous);
}
