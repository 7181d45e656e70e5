#pragma once

#include <QRectF>
#include <QSizeF>

// What the application needs from the desktop's window manager. Operations may throw
// std::runtime_error when the window manager refuses; callers report and carry on.
class WindowPort
{
public:
    virtual ~WindowPort() = default;
    virtual void setMinimumSize(double width, double height) = 0;
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool on) = 0;
    virtual bool isMaximized() const = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual QRectF bounds() const = 0;
    virtual void setBounds(const QRectF &bounds) = 0;
    // Hidden: no title bar and no window buttons.
    virtual void setTitleBarHidden(bool hidden) = 0;
    virtual void setAlwaysOnTop(bool on) = 0;
    // Width / height kept while the user resizes; 0 for none.
    virtual void setAspectRatio(double ratio) = 0;
    virtual void startDragging() = 0;
    // The first display's size in logical points.
    virtual QSizeF primaryDisplaySize() const = 0;
};
