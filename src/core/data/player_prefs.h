#pragma once

#include "storage/secure_storage_helper.h"

#include <QString>

#include <optional>

class StorageService;

enum class VodBackend { vlc, exo };
enum class LiveBackend { vlc, exo };

// Software decoding ("pref_sw_decode": only "1" is on). Remembered after the first read or write, until the store is reset.
class DecoderPrefs
{
public:
    explicit DecoderPrefs(SecureStorageHelper &store) : m_store(store) {}
    bool isSoftware();
    void setSoftware(bool on);
    // Reads the value so it is in memory; the desktop has no decoder configuration to push it to.
    void apply() { isSoftware(); }

private:
    SecureStorageHelper &m_store;
    StoreBound<bool> m_value;
};

// Primary movie and episode player ("pref_vod_primary_player": only "exo" gives exo).
class VodPlayerPrefs
{
public:
    explicit VodPlayerPrefs(SecureStorageHelper &store) : m_store(store) {}
    VodBackend primary();
    void setPrimary(VodBackend kind);

private:
    SecureStorageHelper &m_store;
    StoreBound<VodBackend> m_value;
};

// Live player kind ("pref_live_player_v2": only "vlc" gives vlc); always vlc while software decoding is on.
class LivePlayerPrefs
{
public:
    LivePlayerPrefs(SecureStorageHelper &store, DecoderPrefs &decoder) : m_store(store), m_decoder(decoder) {}
    LiveBackend get();
    void set(LiveBackend kind);

private:
    SecureStorageHelper &m_store;
    DecoderPrefs &m_decoder;
    StoreBound<LiveBackend> m_value;
};

// High-compatibility video ("pref_compat_high": only "0" is off). Read every time.
class CompatibilityModePrefs
{
public:
    explicit CompatibilityModePrefs(SecureStorageHelper &store) : m_store(store) {}
    bool isHighCompatibilityEnabled();
    void setHighCompatibilityEnabled(bool on);

private:
    SecureStorageHelper &m_store;
};

// Audio offset in whole milliseconds ("pref_audio_offset_ms"); anything else reads as 0.
class AvSyncPrefs
{
public:
    explicit AvSyncPrefs(SecureStorageHelper &store) : m_store(store) {}
    int get();
    void apply() { get(); }

private:
    SecureStorageHelper &m_store;
    StoreBound<int> m_value;
};

// Automatic reconnect attempts for live channels: setting "reconnect_attempts", default 3.
class ReconnectAttempts
{
public:
    static constexpr int kDefault = 3;
    explicit ReconnectAttempts(StorageService &settings) : m_settings(settings) {}
    int get();
    void set(int attempts);

private:
    StorageService &m_settings;
};

// Preferred audio and subtitle languages ("pref_audio_language", "pref_subtitle_language"): a
// language code, "auto" (the stream's own choice, also anything unreadable) or, for subtitles only,
// "off".
class TrackLanguagePrefs
{
public:
    static constexpr const char *kAutomatic = "auto";
    static constexpr const char *kOff = "off";

    explicit TrackLanguagePrefs(SecureStorageHelper &store) : m_store(store) {}
    QString audio();
    QString subtitles();
    // False when the store did not take it.
    bool setAudio(const QString &value);
    bool setSubtitles(const QString &value);

private:
    SecureStorageHelper &m_store;
    StoreBound<QString> m_audio;
    StoreBound<QString> m_subtitles;
};
