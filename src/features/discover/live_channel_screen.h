#pragma once

#include "api/records.h"
#include "live_playback.h"
#include "screen_navigator.h"

#include <QtQml/qqmlregistration.h>

class AppWindow;

// One live channel (or radio station) over the whole window, pushed above the home shell: the live
// section's own playback (engine, status, retry) without its browser. Back closes it.
class LiveChannelScreen : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened from the search results")
    Q_PROPERTY(LivePlayback *playback READ playback CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    LiveChannelScreen(LivePlayback::Services services, AppWindow &window, LiveChannel channel, QObject *parent = nullptr);
    ~LiveChannelScreen() override;

    LivePlayback *playback() const { return m_playback; }
    QString title() const { return m_channel.name; }

protected:
    void opened() override;
    void closing() override;

private:
    AppWindow &m_window;
    LiveChannel m_channel;
    LivePlayback *m_playback;
    bool m_closed = false;
};
