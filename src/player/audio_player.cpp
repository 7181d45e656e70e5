/*
 * Builds a fresh libmpv audio player from the stored title and options, or nullptr when no backend
 * is registered.
 */
#include "audio_player.h"

#include "mpv_audio_player.h"

std::unique_ptr<AudioPlayback> AudioPlayer::create() const
{
    if (m_backend.isEmpty())
        return nullptr;
    return std::make_unique<MpvAudioPlayer>(MpvAudioPlayer::Options{m_title, m_extraOptions, true});
}
