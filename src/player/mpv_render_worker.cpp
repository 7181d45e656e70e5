#include "mpv_render_worker.h"

#include "mpv_client.h"
#include "mpv_video_item.h"

#include <mpv/render_gl.h>

#include <QDebug>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QThread>

#include <array>
#include <condition_variable>
#include <mutex>

namespace {
void *getProcAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}
} // namespace

struct MpvRenderWorker::State
{
    struct Buffer
    {
        GLuint fbo = 0;     // the worker's
        GLuint texture = 0; // shared with the window
        QSize size;
        bool flipped = false;
        GLsync released = nullptr; // in the window's context, after the last command that read it
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::shared_ptr<MpvCore> core;
    std::shared_ptr<MpvUpdateSink> sink;
    QSize size{1, 1};
    bool forWindow = false;
    bool redraw = true;
    bool mpvUpdate = false;
    bool stop = false;
    std::array<Buffer, 3> buffers;
    int shown = -1;
    int ready = -1;
    bool readyNewFrame = false;
    QThread *thread = nullptr;

    // Drawing straight into the window.
    // A video frame of `core` was drawn for the window since the window became the target: libmpv's
    // shaders for it are ready, and drawing straight into the window no longer holds the window long.
    bool warm = false;
    bool windowRefused = false; // the platform would not make the context current on the window
    bool framePending = false; // libmpv has a new frame the window has not asked for yet
    struct WindowRequest
    {
        QSurface *window = nullptr;
        GLuint fbo = 0;
        bool asked = false;
        bool answered = false;
        bool drawn = false;
        bool newFrame = false;
    } request;
    std::condition_variable answered;

    bool drawsIntoWindow() const { return forWindow && !windowRefused && warm; }
    // Under the lock. Another player or another kind of target: its first video frame is drawn aside
    // again before the window asks for any.
    void warmUpAgain()
    {
        warm = false;
        framePending = false;
    }
    // Under the lock.
    void askRedraw()
    {
        redraw = true;
        wake.notify_one();
    }

    static void onMpvUpdate(void *self)
    {
        auto *state = static_cast<State *>(self);
        std::lock_guard lock(state->mutex);
        state->mpvUpdate = true;
        state->wake.notify_one();
    }

    void run(QOpenGLContext *context, QOffscreenSurface *surface);
    void answerWindow(QOpenGLContext &context, QOffscreenSurface &surface, mpv_render_context *render,
                      std::unique_lock<std::mutex> &lock);
    void allocate(QOpenGLContext &context, Buffer &buffer, QSize size);
    static void release(QOpenGLContext &context, Buffer &buffer);
};

namespace {
// The worker's side of a player: libmpv's render context, made and freed in the worker's context.
class RenderContext
{
public:
    ~RenderContext() { reset(); }

    mpv_render_context *get() const { return m_context; }

    void reset()
    {
        if (!m_context)
            return;
        mpv_render_context_free(m_context);
        m_context = nullptr;
        if (m_sink)
            m_sink->notifyTargetChanged(false);
        m_sink.reset();
        m_core.reset();
    }

    void make(std::shared_ptr<MpvCore> core, std::shared_ptr<MpvUpdateSink> sink, MpvRenderWorker::State *state)
    {
        reset();
        if (!core)
            return;
        mpv_opengl_init_params glInit{&getProcAddress, nullptr};
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        if (mpv_render_context_create(&m_context, core->handle(), params) < 0) {
            m_context = nullptr;
            return;
        }
        m_core = std::move(core);
        m_sink = std::move(sink);
        mpv_render_context_set_update_callback(m_context, &MpvRenderWorker::State::onMpvUpdate, state);
        if (m_sink)
            m_sink->notifyTargetChanged(true);
    }

private:
    // The core outlives its render context; the sink hears that the context went.
    std::shared_ptr<MpvCore> m_core;
    std::shared_ptr<MpvUpdateSink> m_sink;
    mpv_render_context *m_context = nullptr;
};
} // namespace

// Under the lock: the window may read the texture's name and size meanwhile. Stored with its bytes in
// the order blue, green, red, alpha where OpenGL allows it: the order a software renderer keeps the
// window's own pictures in, so the window draws this texture with the code it already has (each new
// texture format costs such a renderer a compilation on the window's render thread).
void MpvRenderWorker::State::allocate(QOpenGLContext &context, Buffer &buffer, QSize size)
{
    QOpenGLFunctions *gl = context.functions();
    std::lock_guard lock(mutex);
    release(context, buffer);
    gl->glGenTextures(1, &buffer.texture);
    gl->glBindTexture(GL_TEXTURE_2D, buffer.texture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLenum order = context.isOpenGLES() ? GL_RGBA : GL_BGRA;
    gl->glTexImage2D(GL_TEXTURE_2D, 0, context.isOpenGLES() ? GL_RGBA : GL_RGBA8, size.width(), size.height(), 0,
                     order, GL_UNSIGNED_BYTE, nullptr);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glGenFramebuffers(1, &buffer.fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, buffer.fbo);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffer.texture, 0);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    buffer.size = size;
}

void MpvRenderWorker::State::release(QOpenGLContext &context, Buffer &buffer)
{
    QOpenGLFunctions *gl = context.functions();
    if (buffer.fbo)
        gl->glDeleteFramebuffers(1, &buffer.fbo);
    if (buffer.texture)
        gl->glDeleteTextures(1, &buffer.texture);
    buffer.fbo = 0;
    buffer.texture = 0;
    buffer.size = QSize();
}

namespace {
void drawPlayer(mpv_render_context *render, GLuint fbo, QSize size, bool flipped)
{
    mpv_opengl_fbo target{int(fbo), size.width(), size.height(), 0};
    int flip = flipped ? 1 : 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(render, params);
}

bool hasVideoFrame(mpv_render_context *render)
{
    mpv_render_frame_info info{};
    mpv_render_param param{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info};
    return mpv_render_context_get_info(render, param) >= 0 && (info.flags & MPV_RENDER_FRAME_INFO_PRESENT);
}
} // namespace

// Called with the lock held, which it lets go of while drawing. The window's render thread is waiting.
void MpvRenderWorker::State::answerWindow(QOpenGLContext &context, QOffscreenSurface &surface,
                                         mpv_render_context *render, std::unique_lock<std::mutex> &lock)
{
    const WindowRequest asked = request;
    const QSize target = size;
    const bool update = std::exchange(mpvUpdate, false);
    bool newFrame = std::exchange(framePending, false);
    lock.unlock();
    if (update)
        newFrame = (mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME) || newFrame;
    // Both contexts draw into the window's one back buffer: the window's commands before the item are
    // finished, ours are finished before the window goes on.
    const bool current = context.makeCurrent(asked.window);
    if (current) {
        drawPlayer(render, asked.fbo, target, true);
        context.functions()->glFinish();
    }
    context.makeCurrent(&surface);
    lock.lock();
    if (!current) {
        qWarning("video: the picture cannot be drawn straight into the window here; it is copied into it");
        windowRefused = true;
        framePending = newFrame;
        redraw = true;
    }
    request.asked = false;
    request.answered = true;
    request.drawn = current;
    request.newFrame = current && newFrame;
    answered.notify_all();
}

void MpvRenderWorker::State::run(QOpenGLContext *context, QOffscreenSurface *surface)
{
    if (!context->makeCurrent(surface)) {
        qWarning("video: the picture's OpenGL context could not be made current; the picture stays empty");
        return;
    }
    QOpenGLExtraFunctions *gl = context->extraFunctions();
    RenderContext render;
    std::shared_ptr<MpvCore> drawn; // the core the render context was made for
    for (;;) {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stop || redraw || mpvUpdate || core != drawn || request.asked; });
        if (stop)
            break;
        if (request.asked) {
            if (core == drawn && render.get()) {
                answerWindow(*context, *surface, render.get(), lock);
                continue;
            }
            request = WindowRequest{};
            request.answered = true;
            answered.notify_all();
        }
        const bool newSource = core != drawn;
        bool wanted = std::exchange(redraw, false) || newSource;
        mpvUpdate = false;
        std::shared_ptr<MpvCore> source = core;
        std::shared_ptr<MpvUpdateSink> listener = sink;
        const QSize targetSize = size;
        const bool targetFlipped = forWindow;
        int target = 0;
        while (target == shown || target == ready)
            ++target;
        Buffer &buffer = buffers[size_t(target)];
        const GLsync released = std::exchange(buffer.released, nullptr);
        lock.unlock();

        if (newSource) {
            render.make(source, listener, this);
            drawn = std::move(source);
        }
        const bool newFrame =
            render.get() && (mpv_render_context_update(render.get()) & MPV_RENDER_UPDATE_FRAME) != 0;
        wanted = wanted || newFrame;
        if (released) {
            gl->glWaitSync(released, 0, GL_TIMEOUT_IGNORED);
            gl->glDeleteSync(released);
        }
        {
            // Drawing into the window: the window asks for the frame when it draws.
            std::unique_lock windowLock(mutex);
            if (drawsIntoWindow() && drawn == core && render.get()) {
                framePending = framePending || newFrame;
                windowLock.unlock();
                if (newFrame && listener)
                    listener->notify();
                continue;
            }
        }
        if (!wanted)
            continue;
        if (!buffer.fbo || buffer.size != targetSize)
            allocate(*context, buffer, targetSize);
        bool videoFrame = false;
        if (render.get()) {
            videoFrame = hasVideoFrame(render.get());
            drawPlayer(render.get(), buffer.fbo, targetSize, targetFlipped);
        } else {
            gl->glBindFramebuffer(GL_FRAMEBUFFER, buffer.fbo);
            gl->glViewport(0, 0, targetSize.width(), targetSize.height());
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        // The window reads the texture from its own context: the picture must be whole first.
        gl->glFinish();

        lock.lock();
        if (videoFrame && core == drawn && targetFlipped && forWindow)
            warm = true;
        buffer.flipped = targetFlipped;
        ready = target;
        readyNewFrame = readyNewFrame || newFrame;
        lock.unlock();
        if (listener)
            listener->notify();
    }
    render.reset();
    drawn.reset();
    for (Buffer &buffer : buffers) {
        if (buffer.released)
            gl->glDeleteSync(buffer.released);
        buffer.released = nullptr;
        release(*context, buffer);
    }
    context->doneCurrent();
}

MpvRenderWorker::MpvRenderWorker(std::shared_ptr<QOffscreenSurface> surface) : m_state(std::make_shared<State>())
{
    QOpenGLContext *scene = QOpenGLContext::currentContext();
    auto *context = new QOpenGLContext;
    if (scene) {
        context->setShareContext(scene);
        context->setFormat(scene->format());
        context->setScreen(scene->screen());
    }
    if (!scene || !surface || !context->create()) {
        qWarning("video: no OpenGL context for the picture; it stays empty");
        delete context;
        return;
    }
    State *state = m_state.get();
    // The thread holds the surface until its context has let go of it.
    state->thread = QThread::create([state, context, surface = std::move(surface)] {
        state->run(context, surface.get());
        delete context;
    });
    state->thread->setObjectName(QStringLiteral("video picture"));
    context->moveToThread(state->thread);
    state->thread->start();
}

MpvRenderWorker::~MpvRenderWorker()
{
    State &state = *m_state;
    if (!state.thread)
        return;
    {
        std::lock_guard lock(state.mutex);
        state.stop = true;
        state.wake.notify_one();
    }
    state.thread->wait();
    delete state.thread;
    // Fences the window made after the thread's last look.
    if (QOpenGLContext *context = QOpenGLContext::currentContext())
        for (State::Buffer &buffer : state.buffers)
            if (buffer.released)
                context->extraFunctions()->glDeleteSync(std::exchange(buffer.released, nullptr));
}

void MpvRenderWorker::setSource(std::shared_ptr<MpvCore> core, std::shared_ptr<MpvUpdateSink> sink)
{
    State &state = *m_state;
    std::lock_guard lock(state.mutex);
    if (core == state.core && sink == state.sink)
        return;
    if (core != state.core)
        state.warmUpAgain();
    state.core = std::move(core);
    state.sink = std::move(sink);
    state.askRedraw();
}

void MpvRenderWorker::setTarget(QSize pixels, bool forWindow)
{
    State &state = *m_state;
    pixels = pixels.expandedTo(QSize(1, 1));
    std::lock_guard lock(state.mutex);
    if (pixels == state.size && forWindow == state.forWindow)
        return;
    if (forWindow != state.forWindow)
        state.warmUpAgain();
    state.size = pixels;
    state.forWindow = forWindow;
    state.askRedraw();
}

MpvRenderWorker::Picture MpvRenderWorker::take()
{
    State &state = *m_state;
    Picture picture;
    std::lock_guard lock(state.mutex);
    if (state.ready >= 0) {
        if (state.shown >= 0) {
            if (QOpenGLContext *context = QOpenGLContext::currentContext()) {
                QOpenGLExtraFunctions *gl = context->extraFunctions();
                state.buffers[size_t(state.shown)].released = gl->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
                // Another context waits for it: it must reach the driver.
                gl->glFlush();
            }
        }
        state.shown = std::exchange(state.ready, -1);
        picture.changed = true;
        picture.newFrame = std::exchange(state.readyNewFrame, false);
    }
    if (state.shown >= 0) {
        const State::Buffer &buffer = state.buffers[size_t(state.shown)];
        picture.index = state.shown;
        picture.texture = buffer.texture;
        picture.size = buffer.size;
        picture.flipped = buffer.flipped;
    }
    return picture;
}

bool MpvRenderWorker::drawIntoWindow(QSurface *window, GLuint fbo, bool *newFrame)
{
    State &state = *m_state;
    *newFrame = false;
    {
        std::lock_guard lock(state.mutex);
        if (!state.thread || !state.drawsIntoWindow())
            return false;
    }
    // What drawsIntoWindow() depends on turns false only on this thread, or by the worker's refusal,
    // which it reports as its answer.
    QOpenGLContext::currentContext()->functions()->glFinish();
    std::unique_lock lock(state.mutex);
    state.request.window = window;
    state.request.fbo = fbo;
    state.request.asked = true;
    state.request.answered = false;
    state.wake.notify_one();
    state.answered.wait(lock, [&] { return state.request.answered; });
    *newFrame = state.request.newFrame;
    return state.request.drawn;
}
