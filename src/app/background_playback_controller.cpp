#include "background_playback_controller.h"

#include <QGuiApplication>

void BackgroundPlaybackController::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &BackgroundPlaybackController::onStateChanged);
}

void BackgroundPlaybackController::onStateChanged(Qt::ApplicationState state)
{
    // Only a hidden or suspended application counts as paused; losing focus to another window does not.
    const bool background = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
    if (background == m_inBackground)
        return;
    m_inBackground = background;
    emit inBackgroundChanged(background);
    if (background)
        emit paused();
    else
        emit resumed();
}
