#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class MpvCore;
struct PlayerContext;

// The video output of one backend: what a video surface renders (through libmpv's render API on the
// shared core), plus what the surface shows or acts on besides the picture. The core arrives once the
// backend's player has started (coreChanged); surfaces show black until then.
class MpvVideoController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the video output of a backend")
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)
    Q_PROPERTY(bool attached READ attached NOTIFY coreChanged)

public:
    MpvVideoController(PlayerContext &context, std::function<void()> pause, std::function<void()> reselectVideo,
                       QObject *parent = nullptr)
        : QObject(parent), m_context(context), m_pause(std::move(pause)),
          m_reselectVideo(std::move(reselectVideo))
    {
    }

    PlayerContext &context() const { return m_context; }
    std::shared_ptr<MpvCore> core() const { return m_core; }
    bool attached() const { return m_core != nullptr; }
    bool playing() const { return m_playing; }
    QString subtitleText() const { return m_subtitleText; }

    // The surface pauses playback when the application is hidden or suspended.
    Q_INVOKABLE void pausePlayback()
    {
        if (m_pause)
            m_pause();
    }

    // libmpv picks its video output when a title's video starts, so a start waits (briefly) while a
    // surface that will show it has not made its render context yet.
    void claimSurface()
    {
        watchingWait([this] { ++m_surfaceClaims; });
    }
    void releaseSurface()
    {
        watchingWait([this] { m_surfaceClaims = qMax(0, m_surfaceClaims - 1); });
    }
    bool waitingForSurface() const { return m_surfaceClaims > 0 && !m_renderTarget; }
    bool hasRenderTarget() const { return m_renderTarget; }

    // A render context was made or freed (by a surface or the software renderer).
    Q_INVOKABLE void setRenderTarget(bool ready)
    {
        watchingWait([this, ready] { m_renderTarget = ready; });
        if (m_reselectVideo)
            m_reselectVideo();
    }

    // A surface drew a new video frame (not a redraw of the last one).
    Q_INVOKABLE void noteFrameShown() { emit frameShown(); }

    void setPlaying(bool playing)
    {
        if (playing != m_playing) {
            m_playing = playing;
            emit playingChanged(playing);
        }
    }
    void setSubtitleText(const QString &text)
    {
        if (text != m_subtitleText) {
            m_subtitleText = text;
            emit subtitleTextChanged(text);
        }
    }
    void attachCore(std::shared_ptr<MpvCore> core)
    {
        if (m_detached || !core || core == m_core)
            return;
        m_core = std::move(core);
        emit coreChanged();
    }
    void detach()
    {
        m_detached = true;
        m_pause = nullptr;
        m_reselectVideo = nullptr;
        setPlaying(false);
        setSubtitleText(QString());
        if (m_core) {
            m_core.reset();
            emit coreChanged();
        }
    }

signals:
    void playingChanged(bool playing);
    void subtitleTextChanged(const QString &text);
    void coreChanged();
    void frameShown();
    // waitingForSurface() changed.
    void surfaceWaitingChanged();

private:
    template<class Change>
    void watchingWait(Change change)
    {
        const bool before = waitingForSurface();
        change();
        if (waitingForSurface() != before)
            emit surfaceWaitingChanged();
    }

    PlayerContext &m_context;
    std::shared_ptr<MpvCore> m_core;
    std::function<void()> m_pause;
    std::function<void()> m_reselectVideo;
    bool m_detached = false;
    bool m_playing = false;
    QString m_subtitleText;
    int m_surfaceClaims = 0;
    bool m_renderTarget = false;
};
