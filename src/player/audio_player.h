#pragma once

#include "platform/audio_playback.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// The platform's audio player as start-up registers it: the backend (libmpv, audio only) and the media
// title the operating system's media controls show for the program. Screens that play sound get
// their own player from create().
class AudioPlayer
{
public:
    void setDefaultMediaTitle(const QString &title) { m_title = title; }
    QString defaultMediaTitle() const { return m_title; }

    void registerMpvBackend() { m_backend = QStringLiteral("libmpv"); }
    QString backend() const { return m_backend; }

    // libmpv options given to every player after its own (tests: "ao" "null").
    void setExtraMpvOptions(QList<QPair<QString, QString>> options) { m_extraOptions = std::move(options); }

    // A new player, published on the session bus while it lives; nullptr before a backend is registered.
    std::unique_ptr<AudioPlayback> create() const;
    AudioPlaybackFactory factory() const
    {
        return [this] { return create(); };
    }

private:
    QString m_title;
    QString m_backend;
    QList<QPair<QString, QString>> m_extraOptions;
};
