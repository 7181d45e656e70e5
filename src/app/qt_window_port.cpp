#include "qt_window_port.h"

#include <QWindow>

void QtWindowPort::attach(QWindow *window)
{
    m_window = window;
    if (!m_window)
        return;
    if (m_minimum.isValid())
        m_window->setMinimumSize(m_minimum);
    if (m_fullScreen)
        m_window->showFullScreen();
}

void QtWindowPort::setMinimumSize(int width, int height)
{
    m_minimum = QSize(width, height);
    if (m_window)
        m_window->setMinimumSize(m_minimum);
}

void QtWindowPort::setFullScreen(bool on)
{
    m_fullScreen = on;
    if (!m_window)
        return;
    if (on)
        m_window->showFullScreen();
    else
        m_window->showNormal();
}

bool QtWindowPort::isFullScreen() const
{
    return m_window ? m_window->visibility() == QWindow::FullScreen : m_fullScreen;
}
