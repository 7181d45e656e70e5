/*
 * Stands in for a window manager in tests: each WindowPort call reads or writes a public field, so
 * a test presets state (display, failBounds) and then checks what was asked. Only setFullScreen
 * also appends to calls.
 */
#pragma once

#include "platform/window_port.h"

#include <QStringList>

#include <stdexcept>

// A window manager in memory, recording what was asked of it.
class FakeWindowPort final : public WindowPort
{
public:
    QSizeF minimum;
    bool fullScreen = false;
    bool maximized = false;
    QRectF rect{100, 100, 1280, 720};
    bool titleBarHidden = false;
    bool alwaysOnTop = false;
    double aspect = 0;
    int drags = 0;
    QSizeF display{1920, 1080};
    // When true, setBounds throws std::runtime_error before touching rect, so the caller's
    // handling of a refusal can be tested.
    bool failBounds = false;
    QStringList calls;

    void setMinimumSize(double w, double h) override { minimum = {w, h}; }
    bool isFullScreen() const override { return fullScreen; }
    void setFullScreen(bool on) override
    {
        // Logged as "fullScreen=1" or "fullScreen=0", since arg formats the bool as a number, so
        // tests can check the order of toggles.
        calls << QStringLiteral("fullScreen=%1").arg(on);
        fullScreen = on;
    }
    bool isMaximized() const override { return maximized; }
    void maximize() override { maximized = true; }
    void unmaximize() override { maximized = false; }
    QRectF bounds() const override { return rect; }
    void setBounds(const QRectF &b) override
    {
        if (failBounds)
            throw std::runtime_error("window manager said no");
        rect = b;
    }
    void setTitleBarHidden(bool hidden) override { titleBarHidden = hidden; }
    void setAlwaysOnTop(bool on) override { alwaysOnTop = on; }
    void setAspectRatio(double ratio) override { aspect = ratio; }
    void startDragging() override { ++drags; }
    QSizeF primaryDisplaySize() const override { return display; }
};
