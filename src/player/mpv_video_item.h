#pragma once

#include "mpv_video_controller.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>
#include <mutex>

class MpvCore;
class QOffscreenSurface;

// Tells the item, from any thread, of a new picture to show and of libmpv's render context, while
// the item exists.
struct MpvUpdateSink
{
    std::mutex mutex;
    QObject *item = nullptr;
    void notify();
    void notifyTargetChanged(bool ready);
    void notifyFrameShown();
    // Window frames in which libmpv drew straight into the window, rather than its picture being copied.
    std::atomic<quint64> drawnIntoWindow{0};
};

// Shows a backend's libmpv player in the Qt Quick scene. libmpv draws on a thread of its own
// (MpvRenderWorker), letterboxed on black: into textures the scene shows at the item's place as part
// of a screen; while the item is the whole window (full screen), into the window's framebuffer at the
// item's turn (its picture is copied there until it can), so everything stacked above it still draws
// over it. While the player plays and the item is visible, the display is kept awake; when the
// application is hidden or suspended, playback pauses.
class MpvVideoItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MpvVideoController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(bool keepingAwake READ keepingAwake NOTIFY keepingAwakeChanged)
    Q_PROPERTY(bool drawsIntoWindow READ drawsIntoWindow NOTIFY drawsIntoWindowChanged)

public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    MpvVideoController *controller() const { return m_controller; }
    void setController(MpvVideoController *controller);
    bool keepingAwake() const { return m_keepingAwake; }
    // The item covers the whole window, opaque and unclipped: libmpv draws straight into the window.
    bool drawsIntoWindow() const { return m_drawsIntoWindow; }
    // Window frames so far in which libmpv drew straight into the window.
    quint64 framesDrawnStraightIntoWindow() const { return m_sink->drawnIntoWindow.load(); }

    // For the renderer (render thread, during synchronize).
    std::shared_ptr<MpvCore> core() const;
    std::shared_ptr<MpvUpdateSink> sink() const { return m_sink; }

    Q_INVOKABLE void onVideoTargetChanged(bool ready);
    Q_INVOKABLE void onFrameShown();

signals:
    void controllerChanged();
    void keepingAwakeChanged(bool keepingAwake);
    void drawsIntoWindowChanged(bool drawsIntoWindow);

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void updateKeepAwake();
    void updateClaim();
    void onApplicationStateChanged(Qt::ApplicationState state);
    bool coversWindow() const;
    void updateDrawsIntoWindow();
    void watchAncestors();
    void makeSurface();

    QPointer<MpvVideoController> m_controller;
    QMetaObject::Connection m_playingConnection;
    QMetaObject::Connection m_coreConnection;
    QList<QMetaObject::Connection> m_ancestorConnections;
    std::shared_ptr<MpvUpdateSink> m_sink;
    std::shared_ptr<QOffscreenSurface> m_surface;
    bool m_keepingAwake = false;
    bool m_compatibilityRead = false;
    bool m_claimed = false;
    bool m_drawsIntoWindow = false;
};
