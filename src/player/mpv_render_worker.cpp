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
    bool flipped = false;
    bool redraw = true;
    bool mpvUpdate = false;
    bool stop = false;
    std::array<Buffer, 3> buffers;
    int shown = -1;
    int ready = -1;
    bool readyNewFrame = false;
    QThread *thread = nullptr;

    static void onMpvUpdate(void *self)
    {
        auto *state = static_cast<State *>(self);
        std::lock_guard lock(state->mutex);
        state->mpvUpdate = true;
        state->wake.notify_one();
    }

    void run(QOpenGLContext *context, QOffscreenSurface *surface);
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
        wake.wait(lock, [&] { return stop || redraw || mpvUpdate || core != drawn; });
        if (stop)
            break;
        const bool newSource = core != drawn;
        bool wanted = std::exchange(redraw, false) || newSource;
        mpvUpdate = false;
        std::shared_ptr<MpvCore> source = core;
        std::shared_ptr<MpvUpdateSink> listener = sink;
        const QSize targetSize = size;
        const bool targetFlipped = flipped;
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
        if (!wanted)
            continue;
        if (!buffer.fbo || buffer.size != targetSize)
            allocate(*context, buffer, targetSize);
        if (render.get()) {
            mpv_opengl_fbo fbo{int(buffer.fbo), targetSize.width(), targetSize.height(), 0};
            int flip = targetFlipped ? 1 : 0;
            mpv_render_param params[] = {
                {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                {MPV_RENDER_PARAM_FLIP_Y, &flip},
                {MPV_RENDER_PARAM_INVALID, nullptr},
            };
            mpv_render_context_render(render.get(), params);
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
    state.core = std::move(core);
    state.sink = std::move(sink);
    state.redraw = true;
    state.wake.notify_one();
}

void MpvRenderWorker::setTarget(QSize pixels, bool flipped)
{
    State &state = *m_state;
    pixels = pixels.expandedTo(QSize(1, 1));
    std::lock_guard lock(state.mutex);
    if (pixels == state.size && flipped == state.flipped)
        return;
    state.size = pixels;
    state.flipped = flipped;
    state.redraw = true;
    state.wake.notify_one();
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
