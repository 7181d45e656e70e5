/*
 * Forwards pause, resume and picture-in-picture requests to callbacks that one screen registers.
 * It keeps a playing flag that emits only when the value really changes, and unregister drops the
 * callbacks and clears that flag.
 */
#include "live_tv_controller.h"

void LiveTvController::registerCallbacks(Callback onEnterPiP, Callback onPause, Callback onResume)
{
    m_onEnterPiP = std::move(onEnterPiP);
    m_onPause = std::move(onPause);
    m_onResume = std::move(onResume);
}

void LiveTvController::unregister()
{
    m_onEnterPiP = nullptr;
    m_onPause = nullptr;
    m_onResume = nullptr;
    setIsPlaying(false);
}

void LiveTvController::pause()
{
    setIsPlaying(false);
    // The callback is copied first, so one that calls unregister keeps running until it returns.
    if (auto cb = m_onPause)
        cb();
}

void LiveTvController::resume()
{
    setIsPlaying(true);
    if (auto cb = m_onResume)
        cb();
}

void LiveTvController::enterPiP()
{
    if (auto cb = m_onEnterPiP)
        cb();
}

void LiveTvController::setPlaying()
{
    setIsPlaying(true);
}

void LiveTvController::setIsPlaying(bool playing)
{
    if (playing != m_isPlaying) {
        m_isPlaying = playing;
        emit isPlayingChanged(playing);
    }
}
