// Playback: reconnection attempts, the players and decoding.
#include "settings_section.h"

#include "settings_content.h"

#include "data/track_languages.h"
#include "save_failure_notice.h"

using namespace SettingsContent;

namespace {
// The sheet and the tile share this wording, so their titles always match.
QString trackLanguageTitle(bool subtitles)
{
    return subtitles ? QStringLiteral("Legendas preferidas") : QStringLiteral("Idioma de áudio preferido");
}
} // namespace

QList<SettingsItem> SettingsSection::playbackItems() const
{
    const Tints &t = tints();
    QList<SettingsItem> list;
    // The badge is the attempt count followed by a multiplication sign; for example, 3 gives "3×".
    list << withBadge(item(SettingId::attempts, "replay", t.blue, QStringLiteral("Número de tentativas"),
                           QStringLiteral("Tentativas antes de mostrar erro")),
                      QString::number(m_attempts) + QStringLiteral("×"), t.blue);
    // The subtitle and badge come from the cached backend; any value other than vlc is shown as
    // ExoPlayer.
    const bool vodVlc = m_vodKind == VodBackend::vlc;
    list << withBadge(item(SettingId::vodPlayer, "movie", t.accent, QStringLiteral("Player principal (filmes e séries)"),
                           vodVlc ? QStringLiteral("VLC — recomendado (abre mais rápido)") : QStringLiteral("ExoPlayer")),
                      vodVlc ? QStringLiteral("VLC") : QStringLiteral("Exo"), t.accent);
    // For the live player the test is on exo, so any other value is shown as VLC.
    const bool liveExo = m_liveKind == LiveBackend::exo;
    list << withBadge(item(SettingId::livePlayer, "live_tv", t.accent, QStringLiteral("Player dos canais"),
                           liveExo ? QStringLiteral("ExoPlayer — recomendado (melhor imagem nos canais FHD)")
                                   : QStringLiteral("VLC — zapping mais rápido")),
                      liveExo ? QStringLiteral("Exo") : QStringLiteral("VLC"), t.accent);
    // The direct rendering switch mirrors the high compatibility flag and is on when that mode is
    // enabled.
    list << withSwitch(item(SettingId::directRendering, "high_quality", t.green, QStringLiteral("Renderização direta"),
                            m_highCompatibility ? QStringLiteral("Ativa — imagem mais nítida e fluida (recomendado)")
                                                : QStringLiteral("Desativada — usa só se o vídeo falhar nesta box")),
                       m_highCompatibility);
    list << withSwitch(item(SettingId::softwareDecoding, "memory", t.orange, QStringLiteral("Descodificação por software"),
                            m_software ? QStringLiteral("Ativa — para boxes com imagem verde ou riscada")
                                       : QStringLiteral("Desativada — hardware (recomendado)")),
                       m_software);
    // The audio and subtitle tiles are added only when track language prefs were given; otherwise
    // the section has five tiles.
    if (m_s.trackLanguages) {
        list << item(SettingId::audioLanguage, "audiotrack", t.blue, trackLanguageTitle(false),
                     trackLanguageText(m_s.trackLanguages->audio()));
        list << item(SettingId::subtitleLanguage, "subtitles", t.blue, trackLanguageTitle(true),
                     trackLanguageText(m_s.trackLanguages->subtitles()));
    }
    return list;
}

void SettingsSection::openReconnectSheet()
{
    QStringList labels;
    QList<bool> selected;
    // There is one row per kAttemptChoices entry, ticked where it equals the current count; the
    // label is singular only for 1.
    for (int n : kAttemptChoices) {
        labels << QString::number(n) + (n == 1 ? QStringLiteral(" tentativa") : QStringLiteral(" tentativas"));
        selected << (n == m_attempts);
    }
    openSheet(new OptionSheetModel(QStringLiteral("Número de tentativas"), QString(), labels, selected, false,
                                   [this](int row) {
                                       // The row indexes the same kAttemptChoices array that built
                                       // the labels, so labels and values stay aligned.
                                       m_attempts = kAttemptChoices[row];
                                       m_s.reconnect.set(m_attempts);
                                       rebuildItems();
                                   },
                                   this));
}

void SettingsSection::toggleVodKind()
{
    // The store is written before the cached kind, then the tiles are rebuilt so the badge
    // follows.
    const VodBackend next = m_vodKind == VodBackend::vlc ? VodBackend::exo : VodBackend::vlc;
    m_s.vodPlayer.setPrimary(next);
    m_vodKind = next;
    rebuildItems();
    showMessage(next == VodBackend::vlc ? QStringLiteral("VLC passa a ser o Player 1")
                                        : QStringLiteral("ExoPlayer passa a ser o Player 1"));
}

void SettingsSection::toggleLiveKind()
{
    // While software decoding forces VLC the item shows VLC; storing the other kind would only
    // replace the choice that comes back once software decoding is off.
    if (m_software) {
        showMessage(QStringLiteral("A descodificação por software precisa do VLC"));
        return;
    }
    // The stored kind is flipped relative to the cached one, then the cache is refreshed from the
    // store.
    m_s.livePlayer.set(m_liveKind == LiveBackend::exo ? LiveBackend::vlc : LiveBackend::exo);
    // Read back: software decoding keeps the live kind on VLC whatever is stored.
    m_liveKind = m_s.livePlayer.get();
    rebuildItems();
    showMessage(QStringLiteral("Sai da Live TV e volta a entrar para aplicar a alteração"));
}

void SettingsSection::toggleCompatibility()
{
    // The cached flag is flipped first, then stored; the message tells the user the change applies
    // only after re-entering Live TV.
    m_highCompatibility = !m_highCompatibility;
    m_s.compatibility.setHighCompatibilityEnabled(m_highCompatibility);
    rebuildItems();
    showMessage(QStringLiteral("Sai da Live TV e volta a entrar para aplicar a alteração"));
}

void SettingsSection::toggleSoftwareDecoding()
{
    m_software = !m_software;
    m_s.decoder.setSoftware(m_software);
    // The live kind is read again after the decoder changes, since the kind that livePlayer.get
    // returns can depend on software decoding.
    m_liveKind = m_s.livePlayer.get();
    rebuildItems();
    showMessage(m_software ? QStringLiteral("Software ativo (usa o VLC). Sai do player e volta a entrar")
                           : QStringLiteral("Hardware ativo. Sai do player e volta a entrar"));
}

QString SettingsSection::trackLanguageText(const QString &value) const
{
    // Two special values are checked first: automatic, then off, which only the subtitle list
    // offers. Any other value is treated as a language code and named by TrackLanguages.
    if (value == QLatin1String(TrackLanguagePrefs::kAutomatic))
        return QStringLiteral("Automático");
    if (value == QLatin1String(TrackLanguagePrefs::kOff))
        return TrackLanguages::subtitlesOffLabel();
    return TrackLanguages::name(value);
}

void SettingsSection::openTrackLanguageSheet(bool subtitles)
{
    // Without track language prefs there is nothing to edit, and no tile leads here.
    if (!m_s.trackLanguages)
        return;
    // The values list drives both the labels and the chooser. Automatic comes first, off follows
    // only for subtitles, then the preference languages; with subtitles, row 1 is off and row 2 is
    // the first language.
    QStringList values{QLatin1String(TrackLanguagePrefs::kAutomatic)};
    if (subtitles)
        values << QLatin1String(TrackLanguagePrefs::kOff);
    values << TrackLanguages::preferenceLanguages();
    const QString current = subtitles ? m_s.trackLanguages->subtitles() : m_s.trackLanguages->audio();
    QStringList labels;
    QList<bool> selected;
    for (const QString &v : std::as_const(values)) {
        labels << trackLanguageText(v);
        // Only an exact match with the stored value is ticked; a stored value missing from the
        // list leaves nothing ticked.
        selected << (v == current);
    }
    openSheet(new OptionSheetModel(trackLanguageTitle(subtitles), QString(), labels, selected, false,
                                   [this, values, subtitles](int row) {
                                       const bool saved = subtitles ? m_s.trackLanguages->setSubtitles(values[row])
                                                                    : m_s.trackLanguages->setAudio(values[row]);
                                       if (!saved)
                                           showMessage(SaveFailureNotice::text());
                                       // The tiles are rebuilt even after a failed save, so they
                                       // show what is actually stored.
                                       rebuildItems();
                                   },
                                   this));
}
