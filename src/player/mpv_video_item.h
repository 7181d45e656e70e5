#pragma once

#include "mpv_video_controller.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <mutex>

class MpvCore;

// Forwards libmpv's "new frame" callback (any thread) to the item while it exists.
struct MpvUpdateSink
{
    std::mutex mutex;
    QObject *item = nullptr;
    void notify();
    void notifyTargetChanged(bool ready);
    void notifyFrameShown();
};

// Renders a backend's libmpv player through the OpenGL render API into the Qt Quick scene. libmpv
// letterboxes the picture on black inside the item. While the player plays and the item is visible,
// the display is kept awake; when the application is hidden or suspended, playback pauses.
class MpvVideoItem : public QQuickFramebufferObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MpvVideoController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(bool keepingAwake READ keepingAwake NOTIFY keepingAwakeChanged)

public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    Renderer *createRenderer() const override;

    MpvVideoController *controller() const { return m_controller; }
    void setController(MpvVideoController *controller);
    bool keepingAwake() const { return m_keepingAwake; }

    // For the renderer (render thread, during synchronize).
    std::shared_ptr<MpvCore> core() const;
    std::shared_ptr<MpvUpdateSink> sink() const { return m_sink; }

    Q_INVOKABLE void onVideoTargetChanged(bool ready);
    Q_INVOKABLE void onFrameShown();

signals:
    void controllerChanged();
    void keepingAwakeChanged(bool keepingAwake);

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void updateKeepAwake();
    void updateClaim();
    void onApplicationStateChanged(Qt::ApplicationState state);

    QPointer<MpvVideoController> m_controller;
    QMetaObject::Connection m_playingConnection;
    QMetaObject::Connection m_coreConnection;
    std::shared_ptr<MpvUpdateSink> m_sink;
    bool m_keepingAwake = false;
    bool m_compatibilityRead = false;
    bool m_claimed = false;
};
