#include "mpv_video_item.h"

#include "mpv_client.h"

#include "data/player_prefs.h"
#include "platform/keep_awake.h"
#include "player_context.h"

#include <mpv/render_gl.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>

void MpvUpdateSink::notify()
{
    std::lock_guard lock(mutex);
    if (item)
        QMetaObject::invokeMethod(item, "update", Qt::QueuedConnection);
}

void MpvUpdateSink::notifyFrameShown()
{
    std::lock_guard lock(mutex);
    if (item)
        QMetaObject::invokeMethod(item, "onFrameShown", Qt::QueuedConnection);
}

void MpvUpdateSink::notifyTargetChanged(bool ready)
{
    std::lock_guard lock(mutex);
    if (item)
        QMetaObject::invokeMethod(item, "onVideoTargetChanged", Qt::QueuedConnection, Q_ARG(bool, ready));
}

namespace {
void *getProcAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

void onMpvUpdate(void *ctx)
{
    static_cast<MpvUpdateSink *>(ctx)->notify();
}

// Lives on the render thread. Holds a reference to the core so the render context is always freed
// before libmpv's core is destroyed.
class MpvRenderer final : public QQuickFramebufferObject::Renderer
{
public:
    ~MpvRenderer() override { freeContext(); }

    void synchronize(QQuickFramebufferObject *item) override
    {
        auto *video = static_cast<MpvVideoItem *>(item);
        std::shared_ptr<MpvCore> core = video->core();
        if (core != m_core) {
            freeContext();
            m_core = std::move(core);
        }
        m_sink = video->sink();
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        return new QOpenGLFramebufferObject(size);
    }

    void render() override
    {
        QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
        if (m_core && !m_context)
            createContext();
        if (!m_context) {
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        const bool newFrame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
        QOpenGLFramebufferObject *fbo = framebufferObject();
        mpv_opengl_fbo target{int(fbo->handle()), fbo->width(), fbo->height(), 0};
        int flipY = 0; // with Qt 6's FBO item unmirrored, this is upright
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &target},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        const bool drawn = mpv_render_context_render(m_context, params) >= 0;
        QQuickOpenGLUtils::resetOpenGLState();
        if (drawn && newFrame && m_contextSink)
            m_contextSink->notifyFrameShown();
    }

private:
    void createContext()
    {
        mpv_opengl_init_params glInit{&getProcAddress, nullptr};
        const char *api = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(api)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        if (mpv_render_context_create(&m_context, m_core->handle(), params) < 0) {
            m_context = nullptr;
            m_core.reset();
            return;
        }
        if (m_sink) {
            mpv_render_context_set_update_callback(m_context, &onMpvUpdate, m_sink.get());
            m_sink->notifyTargetChanged(true);
        }
        m_contextSink = m_sink;
    }

    void freeContext()
    {
        if (m_context) {
            mpv_render_context_free(m_context);
            m_context = nullptr;
            if (m_contextSink)
                m_contextSink->notifyTargetChanged(false);
        }
        m_contextSink.reset();
        m_core.reset();
    }

    std::shared_ptr<MpvCore> m_core;
    std::shared_ptr<MpvUpdateSink> m_sink;
    std::shared_ptr<MpvUpdateSink> m_contextSink; // kept while the callback may use it
    mpv_render_context *m_context = nullptr;
};
} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem *parent)
    : QQuickFramebufferObject(parent), m_sink(std::make_shared<MpvUpdateSink>())
{
    m_sink->item = this;
    setMirrorVertically(false);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &MpvVideoItem::onApplicationStateChanged);
}

MpvVideoItem::~MpvVideoItem()
{
    {
        std::lock_guard lock(m_sink->mutex);
        m_sink->item = nullptr;
    }
    if (m_keepingAwake && m_controller)
        m_controller->context().keepAwake.release();
    if (m_claimed && m_controller)
        m_controller->releaseSurface();
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const
{
    return new MpvRenderer();
}

std::shared_ptr<MpvCore> MpvVideoItem::core() const
{
    // Black until the compatibility preference has been read once.
    if (!m_controller || !m_compatibilityRead)
        return nullptr;
    return m_controller->core();
}

void MpvVideoItem::setController(MpvVideoController *controller)
{
    if (controller == m_controller)
        return;
    if (m_keepingAwake && m_controller) {
        m_controller->context().keepAwake.release();
        m_keepingAwake = false;
        emit keepingAwakeChanged(false);
    }
    if (m_claimed && m_controller)
        m_controller->releaseSurface();
    m_claimed = false;
    disconnect(m_playingConnection);
    disconnect(m_coreConnection);
    m_controller = controller;
    if (m_controller) {
        if (!m_compatibilityRead) {
            m_controller->context().compatibilityPrefs.isHighCompatibilityEnabled();
            m_compatibilityRead = true;
        }
        m_playingConnection =
            connect(m_controller, &MpvVideoController::playingChanged, this, &MpvVideoItem::updateKeepAwake);
        m_coreConnection = connect(m_controller, &MpvVideoController::coreChanged, this, [this] {
            updateKeepAwake();
            update();
        });
    }
    updateKeepAwake();
    updateClaim();
    emit controllerChanged();
    update();
}

void MpvVideoItem::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickFramebufferObject::itemChange(change, data);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        updateKeepAwake();
    if (change == ItemSceneChange)
        updateClaim();
}

void MpvVideoItem::updateKeepAwake()
{
    const bool want = m_controller && m_controller->attached() && m_controller->playing() && isVisible() && window();
    if (want == m_keepingAwake)
        return;
    m_keepingAwake = want;
    if (want)
        m_controller->context().keepAwake.acquire();
    else if (m_controller)
        m_controller->context().keepAwake.release();
    emit keepingAwakeChanged(want);
}

void MpvVideoItem::onVideoTargetChanged(bool ready)
{
    if (m_controller)
        m_controller->setRenderTarget(ready);
}

void MpvVideoItem::onFrameShown()
{
    if (m_controller)
        m_controller->noteFrameShown();
}

void MpvVideoItem::updateClaim()
{
    const bool want = m_controller && window();
    if (want == m_claimed)
        return;
    m_claimed = want;
    if (want)
        m_controller->claimSurface();
    else if (m_controller)
        m_controller->releaseSurface();
}

void MpvVideoItem::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (m_controller && (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended))
        m_controller->pausePlayback();
}
