/*
 * Plays one live channel over the whole window. The constructor loads the line, opened() enters
 * full screen and starts the channel, and closing() undoes both.
 */
#include "live_channel_screen.h"

#include "log/guarded_task.h"
#include "window/app_window.h"

#include <QDebug>

LiveChannelScreen::LiveChannelScreen(LivePlayback::Services services, AppWindow &window, LiveChannel channel,
                                     QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Discover/LiveChannelView.qml")), parent),
      m_window(window),
      m_channel(std::move(channel)),
      m_playback(new LivePlayback(services, this))
{
    m_playback->loadLine();
}

LiveChannelScreen::~LiveChannelScreen()
{
    closing();
}

void LiveChannelScreen::opened()
{
    qInfo().noquote() << QStringLiteral("[SEARCH] play live ") + QString::number(m_channel.stream_id);
    m_window.enterVideoFullscreen();
    launchGuarded(m_playback->switchTo(m_channel), this);
}

void LiveChannelScreen::closing()
{
    // The destructor also calls closing(), so this flag makes the teardown run only once.
    if (m_closed)
        return;
    m_closed = true;
    m_playback->dispose();
    m_window.exitVideoFullscreen();
}
