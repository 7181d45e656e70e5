/*
 * Drives the window's shape through the WindowPort: the user's full screen, the players' full
 * screen and the mini player, whose bounds and on-top choice go to the settings store.
 * m_userFullscreen records whether the user asked for full screen, so a player leaving its own
 * full screen does not undo the user's. Entering the mini player saves the maximized state and
 * normal bounds for exitMiniPlayer to restore, and each full-screen request made in mini mode is
 * either ignored or leaves the mini player first. Port errors inside each method are caught and
 * printed to the console.
 */
#include "window/app_window.h"

#include "data/desktop_audio.h"
#include "log/console.h"
#include "platform/window_port.h"
#include "storage/storage_service.h"

#include <QStringList>

namespace {
// Formats a coordinate for mini_bounds with 17 significant digits so it reads back exactly; 1416
// becomes "1416.0", while forms such as 1e+20, inf and nan stay as QString::number wrote them.
QString realText(double v)
{
    // The standard text of a real number: at least one digit after the point (1416.0).
    QString s = QString::number(v, 'g', 17);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1String("inf"))
        && !s.contains(QLatin1String("nan")))
        s += QStringLiteral(".0");
    return s;
}
} // namespace

AppWindow::AppWindow(WindowPort &port, StorageService &settings, DesktopAudio &audio, QObject *parent)
    : QObject(parent), m_port(port), m_settings(settings), m_audio(audio)
{
}

AppWindow::~AppWindow() = default;

void AppWindow::init()
{
    try {
        m_port.setMinimumSize(kMinWidth, kMinHeight);
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("[WINDOW] init failed: ") + QString::fromUtf8(error.what()));
    }
    m_audio.load();
    // Any value but "false" turns on-top on, so a missing setting and a failed read both give
    // true.
    m_miniOnTop = m_settings.readSetting(QStringLiteral("mini_on_top")).value != QStringLiteral("false");
}

void AppWindow::setMiniMode(bool on)
{
    if (m_miniMode == on)
        return;
    m_miniMode = on;
    emit miniModeChanged(on);
}

void AppWindow::toggleUserFullscreen()
{
    if (m_miniMode)
        exitMiniPlayer();
    try {
        const bool target = !m_port.isFullScreen();
        // Recorded before the port call so that exitVideoFullscreen knows the user wants to stay
        // full screen.
        m_userFullscreen = target;
        m_port.setFullScreen(target);
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("[WINDOW] toggleUserFullscreen failed: ") + QString::fromUtf8(error.what()));
    }
}

void AppWindow::toggleWindowFullscreen()
{
    if (m_miniMode) {
        exitMiniPlayer();
        return;
    }
    try {
        // Flips full screen without touching m_userFullscreen, so a later exitVideoFullscreen may
        // leave this full screen.
        m_port.setFullScreen(!m_port.isFullScreen());
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("[WINDOW] toggleWindowFullscreen failed: ") + QString::fromUtf8(error.what()));
    }
}

void AppWindow::enterVideoFullscreen()
{
    if (m_miniMode)
        return;
    try {
        if (!m_port.isFullScreen())
            m_port.setFullScreen(true);
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("[WINDOW] enterVideoFullscreen failed: ") + QString::fromUtf8(error.what()));
    }
}

void AppWindow::exitVideoFullscreen()
{
    if (m_miniMode) {
        exitMiniPlayer();
        return;
    }
    try {
        // Leaves full screen only when the user did not ask for it, so a video ending keeps the
        // user's own full screen.
        if (!m_userFullscreen && m_port.isFullScreen())
            m_port.setFullScreen(false);
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("[WINDOW] exitVideoFullscreen failed: ") + QString::fromUtf8(error.what()));
    }
}

QRectF AppWindow::miniRect(const std::optional<QString> &stored, const QSizeF &display)
{
    const double W = display.width();
    const double H = display.height();
    if (stored) {
        const QStringList parts = stored->split(QLatin1Char(','));
        if (parts.size() == 4) {
            double v[4];
            bool all = true;
            for (int i = 0; i < 4; ++i) {
                bool ok = false;
                v[i] = parts.at(i).trimmed().toDouble(&ok);
                all = all && ok;
            }
            const double l = v[0], t = v[1], w = v[2], h = v[3];
            // The stored rectangle needs four parsed numbers, at least the mini minimum size, less
            // than half its width off the left edge, a top not below zero and a corner at least 80
            // inside the right and bottom edges; "100,50,300,170" fails on width 300 < 320.
            if (all && w >= kMiniMinWidth && h >= kMiniMinHeight && l > -w / 2 && t >= 0 && l < W - 80 && t < H - 80)
                return QRectF(l, t, w, h);
        }
    }
    // The default sits at the bottom right: on a 1920×1080 display it is (1416, 738, 480, 270), 24
    // from the right and 72 from the bottom.
    return QRectF(W - kMiniDefaultWidth - kMiniRightMargin, H - kMiniDefaultHeight - kMiniBottomMargin,
                  kMiniDefaultWidth, kMiniDefaultHeight);
}

void AppWindow::enterMiniPlayer(ZapAction zap, std::shared_ptr<MiniChannelSource> channels)
{
    if (m_miniMode)
        return;
    m_zap = std::move(zap);
    m_channels = std::move(channels);
    // Mini mode is on before any port call, so even if one throws, exitMiniPlayer still runs its
    // restore.
    setMiniMode(true);
    try {
        // Full screen and maximize are undone before bounds() is read, so m_normalBounds holds the
        // plain windowed rectangle to return to.
        if (m_port.isFullScreen())
            m_port.setFullScreen(false);
        m_userFullscreen = false;
        m_wasMaximized = m_port.isMaximized();
        if (m_wasMaximized)
            m_port.unmaximize();
        m_normalBounds = m_port.bounds();
        // Lowered before setBounds, since a mini rectangle such as 480×270 is below the normal
        // 960×540 minimum.
        m_port.setMinimumSize(kMiniMinWidth, kMiniMinHeight);
        m_port.setTitleBarHidden(true);
        m_port.setAlwaysOnTop(m_miniOnTop);
        const std::optional<QString> stored = m_settings.readSetting(QStringLiteral("mini_bounds")).value;
        m_port.setBounds(miniRect(stored, m_port.primaryDisplaySize()));
        m_port.setAspectRatio(kMiniAspect);
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("[WINDOW] enterMiniPlayer failed: ") + QString::fromUtf8(error.what()));
    }
}

void AppWindow::exitMiniPlayer()
{
    if (!m_miniMode)
        return;
    try {
        const QRectF r = m_port.bounds();
        // The mini rectangle is stored before the window is restored, so the next enterMiniPlayer
        // reopens it where the user left it.
        m_settings.writeSetting(QStringLiteral("mini_bounds"), QStringList{realText(r.left()), realText(r.top()),
                                                                           realText(r.width()), realText(r.height())}
                                                                   .join(QLatin1Char(',')));
        m_port.setAspectRatio(0);
        m_port.setAlwaysOnTop(false);
        m_port.setTitleBarHidden(false);
        m_port.setMinimumSize(kMinWidth, kMinHeight);
        if (m_normalBounds)
            m_port.setBounds(*m_normalBounds);
        if (m_wasMaximized)
            m_port.maximize();
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("[WINDOW] exitMiniPlayer failed: ") + QString::fromUtf8(error.what()));
    }
    // The zap action, channel source and mini mode are cleared even when a port call above failed.
    m_zap = {};
    m_channels.reset();
    setMiniMode(false);
}

void AppWindow::toggleMiniOnTop()
{
    m_miniOnTop = !m_miniOnTop;
    emit miniOnTopChanged(m_miniOnTop);
    if (m_miniMode) {
        try {
            m_port.setAlwaysOnTop(m_miniOnTop);
        } catch (const std::exception &error) {
            consoleLine(QStringLiteral("[WINDOW] toggleMiniOnTop failed: ") + QString::fromUtf8(error.what()));
        }
    }
    // Saved whether or not mini mode is on; outside mini mode the port only gets the choice at the
    // next enterMiniPlayer.
    m_settings.writeSetting(QStringLiteral("mini_on_top"), m_miniOnTop ? QStringLiteral("true") : QStringLiteral("false"));
}

void AppWindow::startDragging()
{
    try {
        m_port.startDragging();
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("[WINDOW] startDragging failed: ") + QString::fromUtf8(error.what()));
    }
}
