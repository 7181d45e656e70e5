#include "data/player_prefs.h"

#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

namespace {
// Preference reads never fail to the caller: an unreadable store gives the default.
std::optional<QString> readQuietly(SecureStorageHelper &store, const QString &key)
{
    try {
        return store.safeRead(key);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
} // namespace

bool DecoderPrefs::isSoftware()
{
    if (!m_value)
        m_value = readQuietly(m_store, QStringLiteral("pref_sw_decode")) == QStringLiteral("1");
    return *m_value;
}

void DecoderPrefs::setSoftware(bool on)
{
    m_value = on;
    m_store.safeWrite(QStringLiteral("pref_sw_decode"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

VodBackend VodPlayerPrefs::primary()
{
    if (!m_value) {
        m_value = readQuietly(m_store, QStringLiteral("pref_vod_primary_player")) == QStringLiteral("exo")
                      ? VodBackend::exo
                      : VodBackend::vlc;
    }
    return *m_value;
}

void VodPlayerPrefs::setPrimary(VodBackend kind)
{
    m_value = kind;
    m_store.safeWrite(QStringLiteral("pref_vod_primary_player"),
                      kind == VodBackend::exo ? QStringLiteral("exo") : QStringLiteral("vlc"));
}

LiveBackend LivePlayerPrefs::get()
{
    if (m_decoder.isSoftware())
        return LiveBackend::vlc;
    if (!m_value) {
        m_value = readQuietly(m_store, QStringLiteral("pref_live_player_v2")) == QStringLiteral("vlc")
                      ? LiveBackend::vlc
                      : LiveBackend::exo;
    }
    return *m_value;
}

void LivePlayerPrefs::set(LiveBackend kind)
{
    m_value = kind;
    m_store.safeWrite(QStringLiteral("pref_live_player_v2"),
                      kind == LiveBackend::vlc ? QStringLiteral("vlc") : QStringLiteral("exo"));
}

bool CompatibilityModePrefs::isHighCompatibilityEnabled()
{
    return readQuietly(m_store, QStringLiteral("pref_compat_high")) != QStringLiteral("0");
}

void CompatibilityModePrefs::setHighCompatibilityEnabled(bool on)
{
    m_store.safeWrite(QStringLiteral("pref_compat_high"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

int AvSyncPrefs::get()
{
    if (!m_value) {
        bool ok = false;
        const int ms = readQuietly(m_store, QStringLiteral("pref_audio_offset_ms")).value_or(QString()).toInt(&ok);
        m_value = ok ? ms : 0;
    }
    return *m_value;
}

int ReconnectAttempts::get()
{
    try {
        bool ok = false;
        const int n = m_settings.readSetting(QStringLiteral("reconnect_attempts")).value_or(QString()).toInt(&ok);
        return ok ? n : kDefault;
    } catch (const std::exception &) {
        return kDefault;
    }
}

void ReconnectAttempts::set(int attempts)
{
    m_settings.writeSetting(QStringLiteral("reconnect_attempts"), QString::number(attempts));
}
