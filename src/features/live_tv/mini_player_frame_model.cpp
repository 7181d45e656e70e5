/*
 * Keeps one MiniChromeModel alive exactly while the window is in mini mode. The constructor syncs
 * with the current mode, and each later mode change creates or drops the chrome and emits
 * miniChanged, which drives both the mini and chrome properties. The chrome's close request is
 * routed to the close function passed in.
 */
#include "mini_player_frame_model.h"

#include "mini_chrome_model.h"
#include "window/app_window.h"

#include <algorithm>

MiniPlayerFrameModel::MiniPlayerFrameModel(AppWindow &window, DesktopAudio &audio, std::function<void()> close,
                                           QObject *parent)
    : QObject(parent), m_window(window), m_audio(audio), m_close(std::move(close))
{
    connect(&m_window, &AppWindow::miniModeChanged, this, &MiniPlayerFrameModel::miniModeChanged);
    miniModeChanged(m_window.miniMode());
}

bool MiniPlayerFrameModel::mini() const
{
    return m_window.miniMode();
}

double MiniPlayerFrameModel::scale(double width, double height)
{
    // The smaller ratio wins, so the whole design layout fits; for example, 640x480 gives min(0.5,
    // 0.667) = 0.5.
    return std::min(width / kDesignWidth, height / kDesignHeight);
}

void MiniPlayerFrameModel::miniModeChanged(bool on)
{
    // A repeated signal with the same mode does nothing, so a second chrome is never made over a
    // live one.
    if (on == bool(m_chrome))
        return;
    if (on) {
        m_chrome = new MiniChromeModel(m_window, m_audio, this);
        connect(m_chrome, &MiniChromeModel::closeRequested, this, [this] {
            if (m_close)
                m_close();
        });
    } else {
        // The session may end from inside one of the chrome's own actions (a double click).
        m_chrome->deleteLater();
        m_chrome = nullptr;
    }
    emit miniChanged();
}
