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
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <QtQuick/qsgtexture_platform.h>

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

// Lives on the render thread, inside whichever node shows the item, and moves with the picture from
// one node to the other. Holds a reference to the core so the render context is always freed before
// libmpv's core is destroyed.
class MpvGlRenderer
{
public:
    ~MpvGlRenderer() { freeContext(); }

    void synchronize(MpvVideoItem *video)
    {
        std::shared_ptr<MpvCore> core = video->core();
        if (core != m_core) {
            freeContext();
            m_core = std::move(core);
        }
        m_sink = video->sink();
    }

    // Draws the player's picture over the whole of the framebuffer `fbo`: black where no player is
    // attached. Leaves the OpenGL state at its defaults.
    void render(GLuint fbo, QSize size, bool flipY)
    {
        QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
        if (m_core && !m_context)
            createContext();
        if (!m_context) {
            gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            gl->glViewport(0, 0, size.width(), size.height());
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            QQuickOpenGLUtils::resetOpenGLState();
            return;
        }
        const bool newFrame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
        mpv_opengl_fbo target{int(fbo), size.width(), size.height(), 0};
        int flip = flipY ? 1 : 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &target},
            {MPV_RENDER_PARAM_FLIP_Y, &flip},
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

// The item as a part of a screen: libmpv draws into a texture of the item's size before the scene
// is drawn (only when the item asked for it), and the scene shows that texture.
class TextureVideoNode final : public QSGSimpleTextureNode
{
public:
    TextureVideoNode(QQuickWindow *window, std::unique_ptr<MpvGlRenderer> renderer)
        : m_window(window), m_renderer(std::move(renderer))
    {
        setOwnsTexture(false);
        setFiltering(QSGTexture::Linear);
        m_connection = QObject::connect(window, &QQuickWindow::beforeRendering, window, [this] { renderPending(); },
                                        Qt::DirectConnection);
    }
    ~TextureVideoNode() override
    {
        QObject::disconnect(m_connection);
        m_texture.reset();
        m_fbo.reset();
    }

    MpvGlRenderer &renderer() { return *m_renderer; }
    std::unique_ptr<MpvGlRenderer> takeRenderer() { return std::move(m_renderer); }

    void sync(const QSizeF &itemSize)
    {
        const QSize size = (itemSize * m_window->effectiveDevicePixelRatio()).toSize().expandedTo(QSize(1, 1));
        if (!m_fbo || m_fbo->size() != size) {
            auto fbo = std::make_unique<QOpenGLFramebufferObject>(size);
            std::unique_ptr<QSGTexture> texture(
                QNativeInterface::QSGOpenGLTexture::fromNative(fbo->texture(), m_window, size));
            setTexture(texture.get());
            m_texture = std::move(texture);
            m_fbo = std::move(fbo);
        }
        setRect(QRectF(QPointF(0, 0), itemSize));
        m_pending = true;
    }

private:
    // Render thread, before the scene's render pass begins.
    void renderPending()
    {
        if (!m_pending || !m_fbo || !m_renderer)
            return;
        m_pending = false;
        m_window->beginExternalCommands();
        m_renderer->render(m_fbo->handle(), m_fbo->size(), false); // with Qt 6's unmirrored texture, upright
        m_window->endExternalCommands();
        markDirty(DirtyMaterial);
    }

    QQuickWindow *m_window;
    std::unique_ptr<MpvGlRenderer> m_renderer;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    std::unique_ptr<QSGTexture> m_texture;
    QMetaObject::Connection m_connection;
    bool m_pending = false;
};

// The item as the whole window: libmpv draws straight into the window's framebuffer at the item's
// turn in the scene's render pass, so whatever is stacked above the item is drawn over the picture
// afterwards. No depth-aware flag: the scene then draws in plain back-to-front order.
class WindowVideoNode final : public QSGRenderNode
{
public:
    explicit WindowVideoNode(std::unique_ptr<MpvGlRenderer> renderer) : m_renderer(std::move(renderer)) {}

    MpvGlRenderer &renderer() { return *m_renderer; }
    std::unique_ptr<MpvGlRenderer> takeRenderer() { return std::move(m_renderer); }

    void sync(const QSizeF &itemSize, QSize windowPixels)
    {
        m_rect = QRectF(QPointF(0, 0), itemSize);
        m_target = windowPixels;
    }

    StateFlags changedStates() const override
    {
        return DepthState | StencilState | ScissorState | ColorState | BlendState | CullState | ViewportState
            | RenderTargetState;
    }
    RenderingFlags flags() const override { return BoundedRectRendering | OpaqueRendering; }
    QRectF rect() const override { return m_rect; }

    void render(const RenderState *) override
    {
        if (!m_renderer)
            return;
        QOpenGLContext *context = QOpenGLContext::currentContext();
        QOpenGLFunctions *gl = context->functions();
        // Where the scene is drawn into a texture of an effect rather than the window, libmpv would
        // cover the window: the picture is left out of that texture instead.
        GLint bound = 0;
        gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        if (GLuint(bound) != context->defaultFramebufferObject())
            return;
        // libmpv expects the defaults; the scene leaves blending, scissor and its buffers set.
        QQuickOpenGLUtils::resetOpenGLState();
        // The window's framebuffer has its origin at the bottom left.
        m_renderer->render(context->defaultFramebufferObject(), m_target, true);
    }

private:
    std::unique_ptr<MpvGlRenderer> m_renderer;
    QRectF m_rect;
    QSize m_target;
};
} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem *parent)
    : QQuickItem(parent), m_sink(std::make_shared<MpvUpdateSink>())
{
    m_sink->item = this;
    setFlag(ItemHasContents, true);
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

QSGNode *MpvVideoItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    QQuickWindow *win = window();
    if (!win || win->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        delete oldNode;
        return nullptr;
    }
    // A node once made stays while the item is empty for a moment, and the render context with it.
    if (width() <= 0 || height() <= 0)
        return oldNode;

    const bool direct = m_drawsIntoWindow;
    std::unique_ptr<MpvGlRenderer> renderer;
    if (oldNode && (oldNode->type() == QSGNode::RenderNodeType) != direct) {
        // The render context moves to the new node: the picture stays, libmpv is not restarted.
        renderer = oldNode->type() == QSGNode::RenderNodeType ? static_cast<WindowVideoNode *>(oldNode)->takeRenderer()
                                                              : static_cast<TextureVideoNode *>(oldNode)->takeRenderer();
        delete oldNode;
        oldNode = nullptr;
    }
    if (!renderer)
        renderer = std::make_unique<MpvGlRenderer>();
    const QSizeF size(width(), height());
    if (direct) {
        auto *node = oldNode ? static_cast<WindowVideoNode *>(oldNode) : new WindowVideoNode(std::move(renderer));
        node->renderer().synchronize(this);
        node->sync(size, win->size() * win->effectiveDevicePixelRatio());
        return node;
    }
    auto *node = oldNode ? static_cast<TextureVideoNode *>(oldNode) : new TextureVideoNode(win, std::move(renderer));
    node->renderer().synchronize(this);
    node->sync(size);
    return node;
}

void MpvVideoItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
    updateDrawsIntoWindow();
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
    QQuickItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        updateKeepAwake();
    if (change == ItemSceneChange)
        updateClaim();
    if (change == ItemSceneChange || change == ItemParentHasChanged)
        watchAncestors();
    if (change == ItemSceneChange || change == ItemParentHasChanged || change == ItemVisibleHasChanged
        || change == ItemOpacityHasChanged || change == ItemRotationHasChanged)
        updateDrawsIntoWindow();
}

// libmpv always draws its whole target: straight into the window only where the item is all of it,
// seen whole. Anything that shows the item partly (a fade, a clip, a texture of an effect) takes the
// texture path.
bool MpvVideoItem::coversWindow() const
{
    const QQuickWindow *win = window();
    if (!win || !isVisible() || width() <= 0 || height() <= 0)
        return false;
    const QRectF whole(0, 0, win->width(), win->height());
    const auto same = [](const QRectF &a, const QRectF &b) {
        return qAbs(a.left() - b.left()) < 0.5 && qAbs(a.top() - b.top()) < 0.5 && qAbs(a.right() - b.right()) < 0.5
            && qAbs(a.bottom() - b.bottom()) < 0.5;
    };
    if (!same(mapRectToScene(boundingRect()), whole))
        return false;
    for (const QQuickItem *item = this; item; item = item->parentItem()) {
        if (item->opacity() < 1.0 || item->rotation() != 0.0)
            return false;
        if (item == this)
            continue;
        if (item->isTextureProvider())
            return false;
        if (item->clip() && !item->mapRectToScene(item->boundingRect()).contains(whole.adjusted(0.5, 0.5, -0.5, -0.5)))
            return false;
    }
    return true;
}

void MpvVideoItem::updateDrawsIntoWindow()
{
    const bool want = coversWindow();
    if (want == m_drawsIntoWindow)
        return;
    m_drawsIntoWindow = want;
    update();
    emit drawsIntoWindowChanged(want);
}

// A change to any item above this one can move, fade or clip the picture without this item hearing of
// it.
void MpvVideoItem::watchAncestors()
{
    for (const QMetaObject::Connection &c : std::as_const(m_ancestorConnections))
        disconnect(c);
    m_ancestorConnections.clear();
    const auto watch = [this](const auto *sender, auto signal) {
        m_ancestorConnections.append(connect(sender, signal, this, &MpvVideoItem::updateDrawsIntoWindow));
    };
    for (QQuickItem *item = parentItem(); item; item = item->parentItem()) {
        watch(item, &QQuickItem::xChanged);
        watch(item, &QQuickItem::yChanged);
        watch(item, &QQuickItem::widthChanged);
        watch(item, &QQuickItem::heightChanged);
        watch(item, &QQuickItem::scaleChanged);
        watch(item, &QQuickItem::rotationChanged);
        watch(item, &QQuickItem::opacityChanged);
        watch(item, &QQuickItem::clipChanged);
        m_ancestorConnections.append(connect(item, &QQuickItem::parentChanged, this, [this] {
            watchAncestors();
            updateDrawsIntoWindow();
        }));
    }
    if (QQuickWindow *win = window()) {
        watch(win, &QWindow::widthChanged);
        watch(win, &QWindow::heightChanged);
    }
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
