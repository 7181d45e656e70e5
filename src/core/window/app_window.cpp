#include "window/app_window.h"

#include "data/desktop_audio.h"
#include "log/console.h"
#include "platform/window_port.h"
#include "storage/storage_service.h"

void AppWindow::init()
{
    m_port.setMinimumSize(kMinWidth, kMinHeight);
    m_audio.load();
    try {
        m_miniOnTop = m_settings.readSetting(QStringLiteral("mini_on_top")) != QStringLiteral("false");
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("[WINDOW] mini_on_top unreadable: ") + QString::fromUtf8(error.what()));
    }
}

void AppWindow::toggleUserFullscreen()
{
    if (m_miniMode)
        return;
    m_userFullscreen = !m_userFullscreen;
    m_port.setFullScreen(m_userFullscreen);
}
