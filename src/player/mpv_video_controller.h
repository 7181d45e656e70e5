#pragma once

#include "data/picture_formats.h"
#include "media_tracks.h"
#include "mpv_names.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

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
    // The audio and subtitle tracks of the title that plays, as libmpv last reported them.
    const QList<MediaTrack> &tracks() const { return m_tracks; }
    void setTrackList(const QVariant &value)
    {
        QList<MediaTrack> next = MediaTracks::fromTrackList(value);
        if (next == m_tracks)
            return;
        m_tracks = std::move(next);
        applyWantedTracks();
        emit tracksChanged();
    }
    // Plays this audio or subtitle track (a subtitle id of 0: none). The choice holds for the
    // title that plays; the next one opened starts with libmpv's own choice again.
    void selectTrack(MediaTrack::Kind kind, qint64 id)
    {
        if (kind == MediaTrack::Kind::Audio) {
            if (id > 0)
                emit propertyWriteRequested(QLatin1String(MpvName::kAudioId), id);
        } else {
            emit propertyWriteRequested(QLatin1String(MpvName::kSubtitleId),
                                        id > 0 ? QVariant(id) : QVariant(QStringLiteral("no")));
        }
    }
    // A remembered choice (MediaTrack::choiceKey, or MediaTracks::kSubtitlesOff) for the title about
    // to be opened: applied when its track list arrives (not to the list of the one before it); a kind
    // left empty keeps libmpv's choice.
    void wantTracks(const QString &audioKey, const QString &subtitleKey)
    {
        m_wantAudio = audioKey.isEmpty() ? std::nullopt : std::optional<QString>(audioKey);
        m_wantSubtitle = subtitleKey.isEmpty() ? std::nullopt : std::optional<QString>(subtitleKey);
    }

    PictureFormat pictureFormat() const { return m_pictureFormat; }
    void setPictureFormat(PictureFormat format)
    {
        m_pictureFormat = format;
        applyPictureFormat();
    }
    // libmpv puts the format back to its own at every title: a title that is not fitted has it
    // written again once it has loaded.
    void reapplyPictureFormat()
    {
        if (m_pictureFormat != PictureFormat::fit)
            applyPictureFormat();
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
    void tracksChanged();
    // A libmpv property the viewer's choice sets; the backend writes it.
    void propertyWriteRequested(const QString &name, const QVariant &value);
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

    static bool sameChoice(const MediaTrack &track, const QString &key)
    {
        if (track.choiceKey() == key)
            return true;
        return !track.language.isEmpty() && MediaTracks::codesOf(key).contains(track.language.toLower());
    }

    void applyPictureFormat()
    {
        const PictureFormat f = m_pictureFormat;
        emit propertyWriteRequested(QLatin1String(MpvName::kKeepAspect), f != PictureFormat::stretch);
        emit propertyWriteRequested(QLatin1String(MpvName::kPanscan), f == PictureFormat::fill ? 1.0 : 0.0);
        emit propertyWriteRequested(QLatin1String(MpvName::kAspectOverride),
                                    f == PictureFormat::wide      ? QStringLiteral("16:9")
                                    : f == PictureFormat::classic ? QStringLiteral("4:3")
                                                                  : QStringLiteral("-1"));
    }

    // Applied once the list holds tracks of that kind: a live stream may list them late.
    void applyWantedTracks()
    {
        const auto apply = [this](std::optional<QString> &want, MediaTrack::Kind kind) {
            if (!want)
                return;
            const MediaTrack *chosen = nullptr;
            bool any = false;
            for (const MediaTrack &t : std::as_const(m_tracks)) {
                if (t.kind != kind)
                    continue;
                any = true;
                if (!chosen && sameChoice(t, *want))
                    chosen = &t;
            }
            if (!any)
                return;
            // Written even where the list shows nothing chosen: libmpv may list the tracks before it
            // chooses, and then chooses by this.
            if (kind == MediaTrack::Kind::Subtitle && *want == QLatin1String(MediaTracks::kSubtitlesOff)) {
                selectTrack(kind, 0);
            } else if (chosen && !chosen->selected) {
                selectTrack(kind, chosen->id);
            }
            want.reset();
        };
        apply(m_wantAudio, MediaTrack::Kind::Audio);
        apply(m_wantSubtitle, MediaTrack::Kind::Subtitle);
    }

    PlayerContext &m_context;
    std::shared_ptr<MpvCore> m_core;
    std::function<void()> m_pause;
    std::function<void()> m_reselectVideo;
    bool m_detached = false;
    bool m_playing = false;
    QString m_subtitleText;
    QList<MediaTrack> m_tracks;
    std::optional<QString> m_wantAudio;
    std::optional<QString> m_wantSubtitle;
    PictureFormat m_pictureFormat = PictureFormat::fit;
    int m_surfaceClaims = 0;
    bool m_renderTarget = false;
};
