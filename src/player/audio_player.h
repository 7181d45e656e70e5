#pragma once

#include <QString>

// The audio player used for radio stations. Its playback backend is libmpv (audio only); the media
// title is what the operating system's media controls show when nothing more specific is known.
class AudioPlayer
{
public:
    void setDefaultMediaTitle(const QString &title) { m_title = title; }
    QString defaultMediaTitle() const { return m_title; }

    void registerMpvBackend() { m_backend = QStringLiteral("libmpv"); }
    QString backend() const { return m_backend; }

private:
    QString m_title;
    QString m_backend;
};
