#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <memory>

class MpvCore;
class MpvVideoController;
struct mpv_render_context;

// libmpv's software render API for a backend's player, for places without OpenGL (headless checks of
// the picture, benchmarks). Renders on the interface thread whenever libmpv has a new frame; attach it
// before opening, since libmpv only decodes video when a render context exists. Until the backend's
// core has started there is no context (validChanged follows).
class MpvSoftwareRenderer : public QObject
{
    Q_OBJECT

public:
    MpvSoftwareRenderer(MpvVideoController *controller, QSize size, QObject *parent = nullptr);
    ~MpvSoftwareRenderer() override;

    bool isValid() const { return m_context != nullptr; }
    // The last picture rendered (QImage::Format_RGB32), and how many were rendered so far.
    QImage lastFrame() const { return m_frame; }
    int frameCount() const { return m_frames; }

signals:
    void frameRendered();
    void validChanged();

private:
    Q_INVOKABLE void renderNow();
    static void onUpdate(void *ctx);
    void createContext();
    void freeContext();

    std::shared_ptr<MpvCore> m_core;
    mpv_render_context *m_context = nullptr;
    QPointer<MpvVideoController> m_controller;
    QSize m_size;
    QImage m_frame;
    int m_frames = 0;
};
