#pragma once

#include <functional>

class HostChannels;

// The "velkaran/pip" host channel: tell the host whether a video can go picture-in-picture, and hear
// when it does. With no receiver on the host side nothing happens in either direction.
class PipChannel
{
public:
    explicit PipChannel(HostChannels &channels) : m_channels(channels) {}

    // "setPiPReady"(ready); every failure is swallowed.
    void setPiPReady(bool ready);
    // Installs the "onPiPChanged" handler (an absent argument counts as false). The last installed
    // handler stays in force; a screen's handler must check that its screen is still shown.
    void onPiPChanged(std::function<void(bool)> handler);

private:
    HostChannels &m_channels;
};
