#pragma once

// What the application needs from the desktop's window manager.
class WindowPort
{
public:
    virtual ~WindowPort() = default;
    virtual void setMinimumSize(int width, int height) = 0;
    virtual void setFullScreen(bool on) = 0;
    virtual bool isFullScreen() const = 0;
};
