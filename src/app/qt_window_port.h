#pragma once

#include "platform/window_port.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>

class QWindow;

// The window port over Qt's window API. Settings made before the window exists are applied when it
// is attached. Qt has no fixed aspect ratio, so resizes are corrected to it here.
class QtWindowPort final : public QObject, public WindowPort
{
public:
    void attach(QWindow *window);

    void setMinimumSize(double width, double height) override;
    bool isFullScreen() const override;
    void setFullScreen(bool on) override;
    bool isMaximized() const override;
    void maximize() override;
    void unmaximize() override;
    QRectF bounds() const override;
    void setBounds(const QRectF &bounds) override;
    void setTitleBarHidden(bool hidden) override;
    void setAlwaysOnTop(bool on) override;
    void setAspectRatio(double ratio) override;
    void startDragging() override;
    QSizeF primaryDisplaySize() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFlag(Qt::WindowType flag, bool on);

    QPointer<QWindow> m_window;
    QSizeF m_minimum;
    static constexpr int kWindowManagerGraceMs = 400;
    bool m_maximizedBeforeFullScreen = false;
    bool m_coveredScreenItself = false;
    QRect m_normalGeometry;
    bool m_pendingFullScreen = false;
    double m_aspect = 0;
    bool m_correcting = false;
};
