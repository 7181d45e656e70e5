/*
 * Adapts a Qt window to the window calls the rest of the application makes, and remembers settings
 * made before any window is attached. attach moves the event filter to the new window and replays
 * the stored minimum size and any pending full-screen request. On entry to full screen,
 * setFullScreen records whether the window was maximised and its geometry, so that leaving can
 * restore them. Most calls that need a window throw when none is attached. The event filter keeps
 * the window's height at its width divided by the chosen aspect ratio.
 */
#include "qt_window_port.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <stdexcept>

namespace {
// QPointer becomes null when its window is destroyed, so this throws both for a window never
// attached and for one that has since gone.
QWindow *need(const QPointer<QWindow> &w)
{
    if (!w)
        throw std::runtime_error("no window");
    return w.data();
}
} // namespace

void QtWindowPort::attach(QWindow *window)
{
    // Only one window is watched at a time; the old one stops sending its resizes to the filter.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    // A default QSizeF is invalid, so a minimum that was never set is not applied.
    if (m_minimum.isValid())
        m_window->setMinimumSize(m_minimum.toSize());
    if (m_pendingFullScreen)
        m_window->showFullScreen();
}

void QtWindowPort::setMinimumSize(double width, double height)
{
    m_minimum = QSizeF(width, height);
    if (m_window)
        m_window->setMinimumSize(m_minimum.toSize());
}

bool QtWindowPort::isFullScreen() const
{
    // Without a window this reports the last request, which is what attach will apply.
    return m_window ? m_window->visibility() == QWindow::FullScreen : m_pendingFullScreen;
}

void QtWindowPort::setFullScreen(bool on)
{
    m_pendingFullScreen = on;
    if (!m_window)
        return;
    // Leaving full screen goes back to a maximised window if that is what it was.
    if (on) {
        // Saved only when entering from outside full screen, so a repeated request does not
        // overwrite the remembered geometry with the full-screen one.
        if (m_window->visibility() != QWindow::FullScreen) {
            m_maximizedBeforeFullScreen = m_window->visibility() == QWindow::Maximized;
            m_normalGeometry = m_window->geometry();
        }
        m_window->showFullScreen();
        // Full screen is the window manager's job; without one (a bare X session on a television
        // box, say) the request changes nothing, so the window covers its screen itself.
        QTimer::singleShot(kWindowManagerGraceMs, this, [this] {
            // The timer can fire after the window is gone, after full screen was turned off again,
            // or while the window has no screen; in each case it does nothing.
            if (!m_window || !m_pendingFullScreen || !m_window->screen())
                return;
            const QRect screen = m_window->screen()->geometry();
            if (m_window->geometry() != screen) {
                m_coveredScreenItself = true;
                m_window->setGeometry(screen);
            }
        });
        return;
    }
    // The maximised state is restored only while the window is still in full screen; otherwise the
    // window goes back to normal.
    if (m_maximizedBeforeFullScreen && m_window->visibility() == QWindow::FullScreen)
        m_window->showMaximized();
    else
        m_window->showNormal();
    // If the window covered the screen by setting its own geometry, that change is undone with the
    // geometry saved on entry.
    if (m_coveredScreenItself) {
        m_coveredScreenItself = false;
        m_window->setGeometry(m_normalGeometry);
    }
}

bool QtWindowPort::isMaximized() const
{
    return m_window && m_window->visibility() == QWindow::Maximized;
}

void QtWindowPort::maximize()
{
    need(m_window)->showMaximized();
}

void QtWindowPort::unmaximize()
{
    need(m_window)->showNormal();
}

QRectF QtWindowPort::bounds() const
{
    return QRectF(need(m_window)->geometry());
}

void QtWindowPort::setBounds(const QRectF &bounds)
{
    need(m_window)->setGeometry(bounds.toRect());
}

void QtWindowPort::setFlag(Qt::WindowType flag, bool on)
{
    QWindow *w = need(m_window);
    const bool visible = w->isVisible();
    w->setFlag(flag, on);
    // Changing window flags re-creates the native window on some platforms, which hides it.
    if (visible && !w->isVisible())
        w->show();
}

void QtWindowPort::setTitleBarHidden(bool hidden)
{
    setFlag(Qt::FramelessWindowHint, hidden);
}

void QtWindowPort::setAlwaysOnTop(bool on)
{
    setFlag(Qt::WindowStaysOnTopHint, on);
}

void QtWindowPort::setAspectRatio(double ratio)
{
    // Only stored here; it takes effect at the next resize the filter sees.
    m_aspect = ratio;
}

void QtWindowPort::startDragging()
{
    need(m_window)->startSystemMove();
}

QSizeF QtWindowPort::primaryDisplaySize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        throw std::runtime_error("no display");
    // Qt reports logical points already.
    return QSizeF(screen->size());
}

bool QtWindowPort::eventFilter(QObject *watched, QEvent *event)
{
    // m_correcting guards against handling again a resize that this filter is itself making.
    if (watched == m_window && event->type() == QEvent::Resize && m_aspect > 0 && !m_correcting) {
        const QSize size = m_window->size();
        // For example, a width of 1280 with a ratio of 16/9 gives 720, so a 1280x700 window is
        // resized to 1280x720.
        const int wanted = int(std::lround(size.width() / m_aspect));
        if (wanted != size.height()) {
            m_correcting = true;
            m_window->resize(size.width(), wanted);
            m_correcting = false;
        }
    }
    // The event is never consumed here; it always continues to the window.
    return QObject::eventFilter(watched, event);
}
