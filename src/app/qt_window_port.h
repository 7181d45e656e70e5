#pragma once

#include "platform/window_port.h"

#include <QPointer>
#include <QSize>

class QWindow;

// The window port over Qt's window API. Settings made before the window exists are applied when it
// is attached.
class QtWindowPort final : public WindowPort
{
public:
    void attach(QWindow *window);

    void setMinimumSize(int width, int height) override;
    void setFullScreen(bool on) override;
    bool isFullScreen() const override;

private:
    QPointer<QWindow> m_window;
    QSize m_minimum;
    bool m_fullScreen = false;
};
