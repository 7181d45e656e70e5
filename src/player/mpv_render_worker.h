#pragma once

#include <QSize>
#include <qopengl.h>

#include <memory>

class MpvCore;
class QOffscreenSurface;
class QSurface;
struct MpvUpdateSink;

// Draws a libmpv player on a thread of its own, in an OpenGL context shared with the window's, into
// textures the window then shows. The window's render thread never waits for libmpv's first picture,
// for which a software driver compiles libmpv's shaders (a tenth of a second): it is drawn here while
// the window goes on drawing. Three textures take turns: the one the window shows, the newest one drawn
// and not yet shown, and the one being drawn.
// A player that is the whole window is drawn straight into the window's back buffer once a video frame
// has been drawn for the window here (libmpv's shaders are ready then): copying a whole-window texture
// costs a software driver as much as a good part of libmpv's own work.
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
    // Render thread. The size in pixels the picture is wanted at; for the window's framebuffer (rows
    // bottom-up, and drawn straight into it where it can be) or for a texture in the scene.
    void setTarget(QSize pixels, bool forWindow);
    // Render thread, with the window's context current: the newest picture. The one shown before goes
    // back to the worker once the window's commands that read it are done.
    Picture take();
    // Render thread, with the window's context current and its framebuffer `fbo` bound, at the item's
    // turn in the render pass: draws the player's newest picture into it and waits for it. False where
    // the worker cannot yet (no video frame drawn for the window so far) or the platform does not let two
    // contexts draw into one window; the caller shows the newest picture from take() instead.
    // `newFrame`: a frame of the video never shown before was drawn.
    bool drawIntoWindow(QSurface *window, GLuint fbo, bool *newFrame);

    struct State;

private:
    std::shared_ptr<State> m_state;
};
