#pragma once

#include <QString>

class HostChannels;

// Diagnostic sink of the start-up path, the splash and the home tab: a console line, then the same
// pair to the host on "velkaran/log". The host call is synchronous here, so lines reach it in call
// order and "waiting for it" is simply returning.
class StartupLog
{
public:
    static constexpr const char *kStartupTag = "Main";
    static constexpr const char *kToolkitErrorTag = "QtError";

    explicit StartupLog(HostChannels &channels) : m_channels(channels) {}

    void log(const QString &tag, const QString &message);

private:
    HostChannels &m_channels;
};
