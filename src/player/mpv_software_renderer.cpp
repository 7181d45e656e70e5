/*
 * Renders a backend's libmpv player into QImages through libmpv's software render API, with no
 * OpenGL. A render context is made once the controller has a core and freed when it loses it, and
 * the controller hears of each through setRenderTarget. libmpv's update callback queues renderNow
 * onto this object's thread, which draws each new frame into a fresh image, keeps it as the last
 * frame, counts it and signals it.
 */
#include "mpv_software_renderer.h"

#include "mpv_client.h"
#include "mpv_video_controller.h"

#include <mpv/render.h>

MpvSoftwareRenderer::MpvSoftwareRenderer(MpvVideoController *controller, QSize size, QObject *parent)
    : QObject(parent), m_controller(controller), m_size(size)
{
    if (!controller)
        return;
    // The core may still be starting; the backend lets go of it on dispose, and the render context
    // must go first.
    connect(controller, &MpvVideoController::coreChanged, this, [this] {
        if (m_controller && m_controller->core())
            createContext();
        else
            freeContext();
    });
    createContext();
}

void MpvSoftwareRenderer::createContext()
{
    // Does nothing while a context exists; without a controller or core it waits for coreChanged.
    if (m_context || !m_controller || !m_controller->core())
        return;
    // Held until freeContext has freed the render context, so the core outlives it.
    m_core = m_controller->core();
    const char *api = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(api)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&m_context, m_core->handle(), params) < 0) {
        m_context = nullptr;
        m_core.reset();
        return;
    }
    mpv_render_context_set_update_callback(m_context, &MpvSoftwareRenderer::onUpdate, this);
    // The controller stops waiting for a surface and has its video reselected.
    m_controller->setRenderTarget(true);
    emit validChanged();
}

MpvSoftwareRenderer::~MpvSoftwareRenderer()
{
    freeContext();
}

void MpvSoftwareRenderer::freeContext()
{
    if (m_context) {
        mpv_render_context_free(m_context); // no update callback runs after this returns
        m_context = nullptr;
        m_core.reset();
        if (m_controller)
            m_controller->setRenderTarget(false);
    }
    m_core.reset();
}

void MpvSoftwareRenderer::onUpdate(void *ctx)
{
    // Queued, so rendering happens later on this object's thread rather than inside libmpv's
    // callback.
    QMetaObject::invokeMethod(static_cast<MpvSoftwareRenderer *>(ctx), "renderNow", Qt::QueuedConnection);
}

void MpvSoftwareRenderer::renderNow()
{
    if (!m_context)
        return;
    // Updates without a new frame are skipped, so only new frames are rendered and counted.
    if (!(mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME))
        return;
    // "bgra" rather than "bgr0": the latter leaves alpha at 0.
    QImage image(m_size, QImage::Format_RGB32);
    int size[2] = {m_size.width(), m_size.height()};
    // Taken from the image itself, e.g. 2560 bytes for a width of 640 at four bytes a pixel.
    size_t stride = size_t(image.bytesPerLine());
    const char *format = "bgra";
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>(format)},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    // On failure the last frame and the count stay as they were.
    if (mpv_render_context_render(m_context, params) < 0)
        return;
    m_frame = image;
    ++m_frames;
    if (m_controller)
        m_controller->noteFrameShown();
    emit frameRendered();
}
