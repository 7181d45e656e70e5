#pragma once

#include <QSize>
#include <qopengl.h>

#include <memory>

class MpvCore;
class QOffscreenSurface;
struct MpvUpdateSink;

// Draws a libmpv player on a thread of its own, in an OpenGL context shared with the window's, into
// textures the window then shows. The window's render thread never waits for libmpv: the first picture
// of a player, for which a software driver compiles libmpv's shaders (a tenth of a second), is drawn
// here while the window goes on drawing. Three textures take turns: the one the window shows, the
// newest one drawn and not yet shown, and the one being drawn.
class MpvRenderWorker
{
public:
    struct Picture
    {
        int index = -1;       // which of the three; -1: nothing drawn yet
        GLuint texture = 0;
        QSize size;
        bool flipped = false; // rows bottom-up, as a window's framebuffer holds them
        bool changed = false; // another picture than at the last take()
        bool newFrame = false; // a frame of the video never shown before
    };

    // Render thread, with the window's OpenGL context current. `surface` was made on the interface
    // thread, with the window's format.
    explicit MpvRenderWorker(std::shared_ptr<QOffscreenSurface> surface);
    // Stops the thread; libmpv's render context is freed on it first.
    ~MpvRenderWorker();
    MpvRenderWorker(const MpvRenderWorker &) = delete;
    MpvRenderWorker &operator=(const MpvRenderWorker &) = delete;

    // Render thread. The player to draw (none: black) and who hears of new pictures.
    void setSource(std::shared_ptr<MpvCore> core, std::shared_ptr<MpvUpdateSink> sink);
    // Render thread. The size in pixels the picture is wanted at, and its row order.
    void setTarget(QSize pixels, bool flipped);
    // Render thread, with the window's context current: the newest picture. The one shown before goes
    // back to the worker once the window's commands that read it are done.
    Picture take();

    struct State;

private:
    std::shared_ptr<State> m_state;
};
