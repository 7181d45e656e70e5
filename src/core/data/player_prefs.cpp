/*
 * Keeps player preferences as short strings in the secure store, most of them read once and then
 * held in a StoreBound memory bound to that store. Each getter decodes the stored text leniently,
 * turning anything unexpected into a default. Each setter updates memory before writing, so the
 * session sees the new value at once. LivePlayerPrefs consults DecoderPrefs first, and
 * ReconnectAttempts alone reads StorageService settings instead of the secure store.
 */
#include "data/player_prefs.h"

#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QRegularExpression>

namespace {
// Preference reads never fail to the caller: an unreadable store gives the default, which is not
// remembered, so the stored choice applies once the store answers.
template<typename T, typename Decode>
T remembered(StoreBound<T> &memory, SecureStorageHelper &store, const QString &key, Decode decode)
{
    // memory.get is given the store, and a null result means nothing is remembered for it.
    if (const T *known = memory.get(store))
        return *known;
    const StoreRead read = store.safeRead(key);
    const T value = decode(read.value);
    // Only a successful read is remembered; after a failed one the decoded value is returned and
    // the next call reads again.
    if (read.ok())
        memory.set(store, value);
    return value;
}
} // namespace

bool DecoderPrefs::isSoftware()
{
    // Absent, "0", "true" or any other text means off; only exactly "1" turns software decoding
    // on.
    return remembered(m_value, m_store, QStringLiteral("pref_sw_decode"),
                      [](const std::optional<QString> &text) { return text == QStringLiteral("1"); });
}

void DecoderPrefs::setSoftware(bool on)
{
    // Memory takes the new value whatever safeWrite returns.
    m_value.set(m_store, on);
    m_store.safeWrite(QStringLiteral("pref_sw_decode"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

VodBackend VodPlayerPrefs::primary()
{
    return remembered(m_value, m_store, QStringLiteral("pref_vod_primary_player"),
                      [](const std::optional<QString> &text) {
                          return text == QStringLiteral("exo") ? VodBackend::exo : VodBackend::vlc;
                      });
}

void VodPlayerPrefs::setPrimary(VodBackend kind)
{
    m_value.set(m_store, kind);
    m_store.safeWrite(QStringLiteral("pref_vod_primary_player"),
                      kind == VodBackend::exo ? QStringLiteral("exo") : QStringLiteral("vlc"));
}

LiveBackend LivePlayerPrefs::get()
{
    // Software decoding forces vlc before the stored choice is read and caches nothing, so the
    // stored live choice applies again once software decoding is off.
    if (m_decoder.isSoftware())
        return LiveBackend::vlc;
    return remembered(m_value, m_store, QStringLiteral("pref_live_player_v2"),
                      [](const std::optional<QString> &text) {
                          return text == QStringLiteral("vlc") ? LiveBackend::vlc : LiveBackend::exo;
                      });
}

void LivePlayerPrefs::set(LiveBackend kind)
{
    m_value.set(m_store, kind);
    m_store.safeWrite(QStringLiteral("pref_live_player_v2"),
                      kind == LiveBackend::vlc ? QStringLiteral("vlc") : QStringLiteral("exo"));
}

bool CompatibilityModePrefs::isHighCompatibilityEnabled()
{
    // Read every time. Anything other than the exact text "0", including a missing value, counts
    // as enabled.
    return m_store.safeRead(QStringLiteral("pref_compat_high")).value != QStringLiteral("0");
}

void CompatibilityModePrefs::setHighCompatibilityEnabled(bool on)
{
    m_store.safeWrite(QStringLiteral("pref_compat_high"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

int AvSyncPrefs::get()
{
    return remembered(m_value, m_store, QStringLiteral("pref_audio_offset_ms"), [](const std::optional<QString> &text) {
        bool ok = false;
        // "-40" gives -40; empty, missing or "12ms" fail toInt and give 0.
        const int ms = text.value_or(QString()).toInt(&ok);
        return ok ? ms : 0;
    });
}

int ReconnectAttempts::get()
{
    bool ok = false;
    const int n = m_settings.readSetting(QStringLiteral("reconnect_attempts")).value.value_or(QString()).toInt(&ok);
    // An absent or non-numeric setting gives 3, while a stored "0" parses and gives 0.
    return ok ? n : kDefault;
}

void ReconnectAttempts::set(int attempts)
{
    m_settings.writeSetting(QStringLiteral("reconnect_attempts"), QString::number(attempts));
}

namespace {
QString languageOrAuto(const std::optional<QString> &text, bool offAllowed)
{
    if (!text || text->isEmpty())
        return QLatin1String(TrackLanguagePrefs::kAutomatic);
    // "off" survives only for subtitles; for audio it becomes automatic.
    if (*text == QLatin1String(TrackLanguagePrefs::kOff))
        return offAllowed ? *text : QLatin1String(TrackLanguagePrefs::kAutomatic);
    // A code is letters with an optional region; anything else was not written by us.
    static const QRegularExpression code(QStringLiteral("^[A-Za-z]{2,3}([-_][A-Za-z0-9]{2,4})?$"));
    // "pt-BR", "en_US" and "por" pass. "english" (seven letters) and "pt-" fail and read as
    // automatic.
    return code.match(*text).hasMatch() ? *text : QLatin1String(TrackLanguagePrefs::kAutomatic);
}
} // namespace

QString TrackLanguagePrefs::audio()
{
    return remembered(m_audio, m_store, QStringLiteral("pref_audio_language"),
                      [](const std::optional<QString> &text) { return languageOrAuto(text, false); });
}

QString TrackLanguagePrefs::subtitles()
{
    return remembered(m_subtitles, m_store, QStringLiteral("pref_subtitle_language"),
                      [](const std::optional<QString> &text) { return languageOrAuto(text, true); });
}

bool TrackLanguagePrefs::setAudio(const QString &value)
{
    // Stores the normalised value, so audio() afterwards returns what was written; for example,
    // "off" given for audio is saved as "auto".
    const QString stored = languageOrAuto(value, false);
    m_audio.set(m_store, stored);
    return m_store.safeWrite(QStringLiteral("pref_audio_language"), stored);
}

bool TrackLanguagePrefs::setSubtitles(const QString &value)
{
    const QString stored = languageOrAuto(value, true);
    m_subtitles.set(m_store, stored);
    return m_store.safeWrite(QStringLiteral("pref_subtitle_language"), stored);
}
