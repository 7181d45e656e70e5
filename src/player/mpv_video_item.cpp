#include "mpv_video_item.h"

#include "mpv_client.h"
#include "mpv_render_worker.h"

#include "data/player_prefs.h"
#include "platform/keep_awake.h"
#include "player_context.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOffscreenSurface>
#include <QThread>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <QtQuick/qsgtexture_platform.h>

#include <array>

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
// Render thread: tells the worker what to draw, at what size and for what, and takes its newest
// picture; a video frame never shown before is reported shown.
MpvRenderWorker::Picture newestPicture(MpvRenderWorker &worker, std::shared_ptr<MpvCore> core,
                                       const std::shared_ptr<MpvUpdateSink> &sink, QSize pixels, bool forWindow)
{
    worker.setSource(std::move(core), sink);
    worker.setTarget(pixels, forWindow);
    const MpvRenderWorker::Picture picture = worker.take();
    if (picture.newFrame)
        sink->notifyFrameShown();
    return picture;
}

// The item as a part of a screen: the scene shows the worker's newest picture at the item's place.
class TextureVideoNode final : public QSGSimpleTextureNode
{
public:
    TextureVideoNode(QQuickWindow *window, std::unique_ptr<MpvRenderWorker> worker)
        : m_window(window), m_worker(std::move(worker))
    {
        setOwnsTexture(false);
        setFiltering(QSGTexture::Linear);
    }

    MpvRenderWorker &worker() { return *m_worker; }
    std::unique_ptr<MpvRenderWorker> takeWorker() { return std::move(m_worker); }

    // Render thread, during synchronisation.
    void sync(const QSizeF &itemSize, const MpvRenderWorker::Picture &picture)
    {
        if (picture.index < 0) {
            if (!m_black)
                m_black.reset(m_window->createTextureFromImage(blackPixel()));
            setTexture(m_black.get());
        } else {
            Wrapped &wrapped = m_wrapped[size_t(picture.index)];
            if (!wrapped.texture || wrapped.id != picture.texture || wrapped.size != picture.size) {
                wrapped.texture.reset(
                    QNativeInterface::QSGOpenGLTexture::fromNative(picture.texture, m_window, picture.size));
                wrapped.id = picture.texture;
                wrapped.size = picture.size;
            }
            setTexture(wrapped.texture.get());
            // Drawn for the window (after a switch from it): shown the right way up all the same.
            setTextureCoordinatesTransform(picture.flipped ? MirrorVertically : NoTransform);
        }
        setRect(QRectF(QPointF(0, 0), itemSize));
        if (picture.changed)
            markDirty(DirtyMaterial);
    }

private:
    static QImage blackPixel()
    {
        QImage image(1, 1, QImage::Format_RGB32);
        image.fill(Qt::black);
        return image;
    }

    struct Wrapped
    {
        std::unique_ptr<QSGTexture> texture;
        GLuint id = 0;
        QSize size;
    };
    QQuickWindow *m_window;
    std::unique_ptr<MpvRenderWorker> m_worker;
    std::array<Wrapped, 3> m_wrapped;
    std::unique_ptr<QSGTexture> m_black;
};

// The item as the whole window: at the item's turn in the scene's render pass the worker draws the
// player straight into the window's framebuffer, or, until it can, its newest picture is copied there;
// whatever is stacked above the item is drawn over it afterwards. A copy costs a software renderer much
// less than drawing the texture through the scene. No depth-aware flag: the scene then draws in plain
// back-to-front order.
class WindowVideoNode final : public QSGRenderNode
{
public:
    WindowVideoNode(QQuickWindow *window, std::unique_ptr<MpvRenderWorker> worker)
        : m_window(window), m_worker(std::move(worker))
    {
    }
    ~WindowVideoNode() override { releaseResources(); }

    MpvRenderWorker &worker() { return *m_worker; }
    std::unique_ptr<MpvRenderWorker> takeWorker() { return std::move(m_worker); }

    void sync(const QSizeF &itemSize, QSize windowPixels, const MpvRenderWorker::Picture &picture,
              std::shared_ptr<MpvUpdateSink> sink)
    {
        m_rect = QRectF(QPointF(0, 0), itemSize);
        m_target = windowPixels;
        m_picture = picture;
        m_sink = std::move(sink);
    }

    StateFlags changedStates() const override
    {
        return DepthState | StencilState | ScissorState | ColorState | BlendState | CullState | ViewportState
            | RenderTargetState;
    }
    RenderingFlags flags() const override { return BoundedRectRendering | OpaqueRendering; }
    QRectF rect() const override { return m_rect; }

    void releaseResources() override
    {
        if (m_readFbo)
            if (QOpenGLContext *context = QOpenGLContext::currentContext())
                context->functions()->glDeleteFramebuffers(1, &m_readFbo);
        m_readFbo = 0;
    }

    void render(const RenderState *) override
    {
        QOpenGLContext *context = QOpenGLContext::currentContext();
        QOpenGLExtraFunctions *gl = context->extraFunctions();
        // Where the scene is drawn into a texture of an effect rather than the window, the picture
        // would cover the window: it is left out of that texture instead.
        GLint bound = 0;
        gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        if (GLuint(bound) != context->defaultFramebufferObject())
            return;
        bool newFrame = false;
        if (m_worker->drawIntoWindow(m_window, GLuint(bound), &newFrame)) {
            if (m_sink) {
                ++m_sink->drawnIntoWindow;
                if (newFrame)
                    m_sink->notifyFrameShown();
            }
            return;
        }
        // The scene leaves blending, scissor and its buffers set; a copy heeds the scissor.
        QQuickOpenGLUtils::resetOpenGLState();
        if (m_picture.index < 0) {
            gl->glViewport(0, 0, m_target.width(), m_target.height());
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
        } else {
            if (!m_readFbo)
                gl->glGenFramebuffers(1, &m_readFbo);
            gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
            gl->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_picture.texture, 0);
            gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context->defaultFramebufferObject());
            // The window's framebuffer has its origin at the bottom left; a picture drawn for a
            // texture (before a switch to the window) is turned over on the way.
            const int top = m_picture.flipped ? m_target.height() : 0;
            const int bottom = m_picture.flipped ? 0 : m_target.height();
            const QSize source = m_picture.size;
            gl->glBlitFramebuffer(0, 0, source.width(), source.height(), 0, bottom, m_target.width(), top,
                                  GL_COLOR_BUFFER_BIT, source == m_target ? GL_NEAREST : GL_LINEAR);
        }
        QQuickOpenGLUtils::resetOpenGLState();
    }

private:
    QQuickWindow *m_window;
    std::unique_ptr<MpvRenderWorker> m_worker;
    std::shared_ptr<MpvUpdateSink> m_sink;
    MpvRenderWorker::Picture m_picture;
    QRectF m_rect;
    QSize m_target;
    GLuint m_readFbo = 0;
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
    std::unique_ptr<MpvRenderWorker> worker;
    if (oldNode && (oldNode->type() == QSGNode::RenderNodeType) != direct) {
        // The worker moves to the new node: the picture stays, libmpv is not restarted.
        worker = oldNode->type() == QSGNode::RenderNodeType ? static_cast<WindowVideoNode *>(oldNode)->takeWorker()
                                                            : static_cast<TextureVideoNode *>(oldNode)->takeWorker();
        delete oldNode;
        oldNode = nullptr;
    }
    if (!oldNode && !worker)
        worker = std::make_unique<MpvRenderWorker>(m_surface);
    const QSizeF size(width(), height());
    if (direct) {
        auto *node = oldNode ? static_cast<WindowVideoNode *>(oldNode) : new WindowVideoNode(win, std::move(worker));
        const QSize pixels = win->size() * win->effectiveDevicePixelRatio();
        node->sync(size, pixels, newestPicture(node->worker(), core(), m_sink, pixels, true), m_sink);
        return node;
    }
    auto *node = oldNode ? static_cast<TextureVideoNode *>(oldNode) : new TextureVideoNode(win, std::move(worker));
    const QSize pixels = (size * win->effectiveDevicePixelRatio()).toSize();
    node->sync(size, newestPicture(node->worker(), core(), m_sink, pixels, false));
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
    if (change == ItemSceneChange) {
        updateClaim();
        makeSurface();
    }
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

// The picture's worker needs a surface to make its context current on, and one can only be made
// here, on the interface thread; it is let go of here too.
void MpvVideoItem::makeSurface()
{
    const QQuickWindow *win = window();
    if (m_surface || !win)
        return;
    auto *surface = new QOffscreenSurface;
    surface->setFormat(win->format());
    surface->create();
    m_surface = std::shared_ptr<QOffscreenSurface>(surface, [](QOffscreenSurface *surface) {
        if (QThread::currentThread() == surface->thread())
            delete surface;
        else
            surface->deleteLater();
    });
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
