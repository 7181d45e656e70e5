#include "settings_section.h"

#include "data/track_languages.h"

#include "category_management_screen.h"
#include "log/guarded_task.h"
#include "speed_test_screen.h"

#include "api/xtream_service.h"
#include "data/parental_service.h"
#include "home_shell_model.h"
#include "log/console.h"
#include "maintenance/update_service.h"
#include "pin_dialog_host.h"
#include "save_failure_notice.h"
#include "platform/clock.h"
#include "storage/storage_service.h"
#include "update_dialog_model.h"

#include <QVariantMap>

namespace {
// Badge and icon colours.
const QString kGreen = QStringLiteral("#4CAF50");
const QString kOrange = QStringLiteral("#FF9800");
const QString kRed = QStringLiteral("#F44336");
const QString kAmber = QStringLiteral("#FFC107");
const QString kAccent = QStringLiteral("#E50914");
const QString kBlue = QStringLiteral("#2196F3");
const QString kPurple = QStringLiteral("#9C27B0");
const QString kTeal = QStringLiteral("#009688");
const QString kBlueGrey = QStringLiteral("#607D8B");
const QString kGrey = QStringLiteral("#9E9E9E");

constexpr int kAttemptChoices[] = {1, 3, 5};

struct Language
{
    const char *code;
    const char *label;
};
const Language kLanguages[] = {{"pt", "🇵🇹 Português"}, {"br", "🇧🇷 Brasileiros"}, {"en", "🇬🇧 Inglês"},
                               {"es", "🇪🇸 Espanhol"},   {"fr", "🇫🇷 Francês"},     {"de", "🇩🇪 Alemão"},
                               {"it", "🇮🇹 Italiano"},   {"other", "🌐 Outros"}};

SettingsItem item(const char *id, const char *icon, QString tint, QString title, QString subtitle,
                  SettingsItem::Trailing trailing = SettingsItem::Trailing::chevron)
{
    SettingsItem i;
    i.id = QLatin1String(id);
    i.icon = QLatin1String(icon);
    i.tint = std::move(tint);
    i.title = std::move(title);
    i.subtitle = std::move(subtitle);
    i.trailing = trailing;
    return i;
}

SettingsItem withBadge(SettingsItem i, QString badge, QString colour)
{
    i.trailing = SettingsItem::Trailing::badge;
    i.badge = std::move(badge);
    i.badgeColor = std::move(colour);
    return i;
}

SettingsItem withSwitch(SettingsItem i, bool on)
{
    i.trailing = SettingsItem::Trailing::toggle;
    i.on = on;
    return i;
}
} // namespace

namespace {
QString trackLanguageTitle(bool subtitles)
{
    return subtitles ? QStringLiteral("Legendas preferidas") : QStringLiteral("Idioma de áudio preferido");
}
} // namespace

SettingsSection::SettingsSection(SettingsServices services, SettingsTimings timings, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Settings/SettingsScreen.qml")), parent),
      m_s(std::move(services)), m_timings(timings), m_items(new SettingsItemList(this))
{
    m_messageTimer.setSingleShot(true);
    connect(&m_messageTimer, &QTimer::timeout, this, &SettingsSection::dismissMessage);
    readSettings();
    launchGuarded(loadAccount(), this);
}

SettingsSection::~SettingsSection() = default;

void SettingsSection::readSettings()
{
    m_userName = m_s.settings.getCredentials().value.value(QStringLiteral("username"));
    m_attempts = m_s.reconnect.get();
    m_parentalOn = m_s.parental.isParentalEnabled();
    m_kidOn = m_s.parental.isKidModeEnabled();
    m_highCompatibility = m_s.compatibility.isHighCompatibilityEnabled();
    m_vodKind = m_s.vodPlayer.primary();
    m_liveKind = m_s.livePlayer.get();
    m_software = m_s.decoder.isSoftware();
    m_loading = false;
    emit loadingChanged();
    rebuildItems();
}

QCoro::Task<> SettingsSection::loadAccount()
{
    QPointer<SettingsSection> self(this);
    const std::optional<AccountInfo> info = co_await m_s.xtream.getAccountInfo();
    if (!self)
        co_return;
    m_accountPending = false;
    if (!info)
        co_return;
    m_account = info;
    rebuildItems();
}

QVariantList SettingsSection::sections() const
{
    static const char *const labels[] = {"Conta", "Reprodução", "Parental", "Modo Criança", "Dados", "Tutorial", "Sobre"};
    static const char *const icons[] = {"person", "play_arrow", "lock", "child_care", "storage", "help", "info"};
    QVariantList list;
    for (int i = 0; i < 7; ++i)
        list << QVariantMap{{QStringLiteral("label"), QString::fromUtf8(labels[i])},
                            {QStringLiteral("icon"), QString::fromLatin1(icons[i])}};
    return list;
}

void SettingsSection::selectSection(int section)
{
    if (section < Account || section > About || section == m_section)
        return;
    m_section = section;
    emit selectedSectionChanged();
    rebuildItems();
}

void SettingsSection::rebuildItems()
{
    m_items->setItems(itemsOf(m_section));
}

QString SettingsSection::expiryText(const AccountInfo &info, const QDateTime &now)
{
    const std::optional<qint64> days = info.daysUntilExpiry(now);
    if (info.isExpired(now))
        return QStringLiteral("Subscrição expirada — contacta o teu fornecedor");
    if (!days)
        return QStringLiteral("Sem data de expiração");
    if (*days == 0)
        return QStringLiteral("⚠️ Expira hoje!");
    if (*days == 1)
        return QStringLiteral("🚨 Expira amanhã!");
    if (*days <= 5)
        return QStringLiteral("⏰ Expira em ") + QString::number(*days) + QStringLiteral(" dias — renova agora!");
    const QDate date = info.exp_date->date();
    return QStringLiteral("Expira em %1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

SettingsItem SettingsSection::expiryItem(const AccountInfo &info, const QDateTime &now)
{
    QString badge = QStringLiteral("OK");
    QString colour = kGreen;
    if (info.isExpired(now)) {
        badge = QStringLiteral("EXPIRADO");
        colour = kRed;
    } else if (info.isExpiringSoon(now)) {
        badge = QString::number(*info.daysUntilExpiry(now)) + QLatin1Char('d');
        colour = kOrange;
    }
    return withBadge(item("expiry", "event", colour, QStringLiteral("Expiração da linha"), expiryText(info, now)),
                     badge, colour);
}

SettingsItem SettingsSection::connectionsItem(const AccountInfo &info)
{
    const QString active = QString::number(info.active_cons);
    const QString maximum = QString::number(info.max_connections);
    return withBadge(item("connections", "devices", kBlue, QStringLiteral("Conexões"),
                          active + QStringLiteral(" activas de ") + maximum + QStringLiteral(" permitidas")),
                     active + QLatin1Char('/') + maximum, info.active_cons < info.max_connections ? kGreen : kOrange);
}

QList<SettingsItem> SettingsSection::tutorialCards()
{
    struct Card
    {
        const char *icon;
        QString tint;
        const char *title;
        const char *text;
        const char *tip;
    };
    const Card cards[] = {
        {"home", kAccent, "Ecrã Principal",
         "O ecrã inicial mostra os teus filmes e séries recentes, o histórico de visualização e as séries que estás a "
         "seguir. Usa o menu no topo (TV) ou na barra inferior (telemóvel) para navegar entre as secções.",
         "Desliza para baixo para actualizar o conteúdo."},
        {"live_tv", kRed, "Live TV",
         "Acede a todos os canais de televisão em directo. Selecciona uma categoria na lista e escolhe um canal para "
         "começar a ver. O EPG mostra a programação actual e seguinte. Usa Catch-up para ver emissões anteriores (se "
         "disponível no canal).",
         "Na TV: D-pad para navegar, OK para seleccionar canal."},
        {"movie", kBlue, "Filmes",
         "Navega por categorias ou pesquisa um filme específico. Clica num filme para ver detalhes, sinopse e elenco. "
         "Carrega em Reproduzir para iniciar — o filme abre automaticamente em ecrã completo. O progresso é guardado "
         "automaticamente.",
         "O histórico de visualização aparece na página inicial."},
        {"video_library", kGreen, "Séries",
         "Procura séries por categoria. Clica numa série para ver as temporadas e episódios. O botão de marcador "
         "permite seguir uma série e ser notificado de novos episódios. O episódio seguinte é reproduzido "
         "automaticamente ao fim de cada episódio.",
         "Séries com novos episódios aparecem com o badge \"NOVO\"."},
        {"search", kPurple, "Pesquisa",
         "Pesquisa em simultâneo filmes, séries e canais. Selecciona o tipo de conteúdo com os botões no topo e "
         "escreve o nome. Os resultados aparecem à medida que escreves.",
         "Na TV: o campo de pesquisa é controlado pelo teclado virtual do comando."},
        {"radio", kOrange, "Rádio",
         "Acede a estações de rádio online. Funciona em segundo plano enquanto navegas na app. Usa os controlos de "
         "reprodução para pausar, avançar ou mudar de estação.",
         "A rádio continua a tocar ao mudar de secção."},
        {"tv", kAccent, "Navegar com comando (Android TV)",
         "Usa as setas do comando para mover o foco entre os itens. Carrega em OK/Enter para seleccionar. O botão de "
         "retrocesso volta ao ecrã anterior ou à categoria anterior. O menu principal está sempre acessível no topo.",
         "O item em foco fica destacado a azul. O item seleccionado tem uma borda colorida."},
        {"picture_in_picture", kTeal, "Picture in Picture (PiP)",
         "Durante a reprodução de Live TV, carrega no botão PiP para continuar a ver numa janela flutuante enquanto "
         "navegas na app. Para voltar ao ecrã completo, toca na janela PiP.",
         "O PiP está disponível em dispositivos com Android 8.0 ou superior."},
        {"bookmark", kAmber, "Seguir séries",
         "Clica no ícone de marcador numa série para a seguir. As séries seguidas aparecem numa categoria especial \"A "
         "Seguir\" e na página inicial. Quando há novos episódios, aparecem com o badge \"NOVO\".",
         "Segue as tuas séries favoritas para não perder nenhum episódio."},
        {"history", kBlueGrey, "Histórico e progresso",
         "O progresso de filmes e episódios é guardado automaticamente. Na página inicial, a secção \"Continuar a "
         "Ver\" mostra o que ficaste a meio. Ao reproduzir novamente, a app pergunta se queres continuar de onde "
         "paraste.",
         "Carrega em \"Limpar\" no histórico para apagar o registo de visualizações."},
    };
    QList<SettingsItem> list;
    int n = 0;
    for (const Card &c : cards) {
        const QByteArray id = "tutorial_" + QByteArray::number(n++);
        SettingsItem i = item(id.constData(), c.icon, c.tint, QString::fromUtf8(c.title), QString::fromUtf8(c.text),
                              SettingsItem::Trailing::none);
        i.tip = QString::fromUtf8(c.tip);
        list << i;
    }
    return list;
}

QList<SettingsItem> SettingsSection::itemsOf(int section) const
{
    using T = SettingsItem::Trailing;
    QList<SettingsItem> list;
    switch (section) {
    case Account: {
        list << withBadge(item("server", "dns", kBlue, QStringLiteral("Servidor"), QStringLiteral("Servidor configurado")),
                          QStringLiteral("Activo"), kGreen);
        list << item("user", "person", kBlue, QStringLiteral("Utilizador"),
                     m_userName.isEmpty() ? QStringLiteral("Não configurado") : m_userName, T::none);
        if (!m_account) {
            list << item("account", "info", kGrey, QStringLiteral("Info da conta"),
                         QStringLiteral("A carregar informações..."), T::none);
        } else {
            const QDateTime now = m_s.clock.now();
            list << expiryItem(*m_account, now) << connectionsItem(*m_account);
            if (m_account->is_trial)
                list << withBadge(item("trial", "hourglass_empty", kAmber, QStringLiteral("Conta de teste"),
                                       QStringLiteral("Estás a usar uma conta trial")),
                                  QStringLiteral("TRIAL"), kAmber);
        }
        list << item("signout", "exit_to_app", kRed, QStringLiteral("Terminar sessão"),
                     QStringLiteral("Remove todas as credenciais do dispositivo"));
        break;
    }
    case Playback: {
        list << withBadge(item("attempts", "replay", kBlue, QStringLiteral("Número de tentativas"),
                               QStringLiteral("Tentativas antes de mostrar erro")),
                          QString::number(m_attempts) + QStringLiteral("×"), kBlue);
        const bool vodVlc = m_vodKind == VodBackend::vlc;
        list << withBadge(item("vod_player", "movie", kAccent, QStringLiteral("Player principal (filmes e séries)"),
                               vodVlc ? QStringLiteral("VLC — recomendado (abre mais rápido)") : QStringLiteral("ExoPlayer")),
                          vodVlc ? QStringLiteral("VLC") : QStringLiteral("Exo"), kAccent);
        const bool liveExo = m_liveKind == LiveBackend::exo;
        list << withBadge(item("live_player", "live_tv", kAccent, QStringLiteral("Player dos canais"),
                               liveExo ? QStringLiteral("ExoPlayer — recomendado (melhor imagem nos canais FHD)")
                                       : QStringLiteral("VLC — zapping mais rápido")),
                          liveExo ? QStringLiteral("Exo") : QStringLiteral("VLC"), kAccent);
        list << withSwitch(item("direct_rendering", "high_quality", kGreen, QStringLiteral("Renderização direta"),
                                m_highCompatibility ? QStringLiteral("Ativa — imagem mais nítida e fluida (recomendado)")
                                                    : QStringLiteral("Desativada — usa só se o vídeo falhar nesta box")),
                           m_highCompatibility);
        list << withSwitch(item("software_decoding", "memory", kOrange, QStringLiteral("Descodificação por software"),
                                m_software ? QStringLiteral("Ativa — para boxes com imagem verde ou riscada")
                                           : QStringLiteral("Desativada — hardware (recomendado)")),
                           m_software);
        if (m_s.trackLanguages) {
            list << item("audio_language", "audiotrack", kBlue, trackLanguageTitle(false),
                         trackLanguageText(m_s.trackLanguages->audio()));
            list << item("subtitle_language", "subtitles", kBlue, trackLanguageTitle(true),
                         trackLanguageText(m_s.trackLanguages->subtitles()));
        }
        break;
    }
    case Parental:
        list << withSwitch(item("parental", "lock", kAmber, QStringLiteral("Controlo parental"),
                                QStringLiteral("PIN para aceder a conteúdo adulto")),
                           m_parentalOn);
        list << item("change_pin", "vpn_key", kAmber, QStringLiteral("Alterar PIN"),
                     QStringLiteral("PIN partilhado: parental + Modo Criança"));
        list << item("parental_categories", "block", kAmber, QStringLiteral("Gerir categorias bloqueadas"),
                     QStringLiteral("Escolhe quais categorias pedem o PIN"));
        break;
    case KidMode:
        list << withSwitch(item("kid_mode", "child_care", kGreen, QStringLiteral("Modo Criança"),
                                m_kidOn ? QStringLiteral("Activo — só conteúdo apropriado para crianças")
                                        : QStringLiteral("Activa para mostrar apenas conteúdo infantil")),
                           m_kidOn);
        list << item("kid_categories", "playlist_add_check", kGreen, QStringLiteral("Categorias permitidas"),
                     QStringLiteral("Escolhe quais categorias ficam visíveis para crianças"));
        list << item("kid_languages", "translate", kGreen, QStringLiteral("Idiomas dos canais infantis"),
                     QStringLiteral("Filtra a \"👶 Canais Infantis\" da Live TV por idioma"));
        break;
    case Data:
        list << item("speed_test", "speed", kBlue, QStringLiteral("Diagnóstico de ligação"),
                     QStringLiteral("Testar latência e velocidade da ligação"));
        list << item("clear_cache", "delete_sweep", kOrange, QStringLiteral("Limpar cache"),
                     QStringLiteral("Listas de canais, filmes e séries em memória"));
        break;
    case Tutorial:
        list = tutorialCards();
        break;
    case About:
        list << withBadge(item("version", "info", kGreen, QStringLiteral("Versão"),
                               m_s.appVersion.isEmpty() ? QStringLiteral("Velkaran TV")
                                                        : QStringLiteral("Velkaran TV v") + m_s.appVersion),
                          QStringLiteral("Actualizada"), kGreen);
        list << item("check_updates", "system_update", kBlue, QStringLiteral("Verificar atualizações"),
                     QStringLiteral("Procura uma versão mais recente da app"));
        list << item("privacy", "security", kBlueGrey, QStringLiteral("Política de privacidade"), m_s.privacyAddress);
        list << item("licences", "description", kBlueGrey, QStringLiteral("Licenças"),
                     QStringLiteral("Software de terceiros utilizado nesta app"));
        break;
    default:
        break;
    }
    return list;
}

void SettingsSection::activate(int row)
{
    if (row >= 0 && row < m_items->count())
        activateItem(m_items->all().at(row).id);
}

void SettingsSection::activateItem(const QString &id)
{
    if (id == QLatin1String("signout")) {
        m_signOutDialog = true;
        emit signOutDialogVisibleChanged();
    } else if (id == QLatin1String("attempts")) {
        openReconnectSheet();
    } else if (id == QLatin1String("vod_player")) {
        toggleVodKind();
    } else if (id == QLatin1String("live_player")) {
        toggleLiveKind();
    } else if (id == QLatin1String("direct_rendering")) {
        toggleCompatibility();
    } else if (id == QLatin1String("software_decoding")) {
        toggleSoftwareDecoding();
    } else if (id == QLatin1String("audio_language")) {
        openTrackLanguageSheet(false);
    } else if (id == QLatin1String("subtitle_language")) {
        openTrackLanguageSheet(true);
    } else if (id == QLatin1String("parental")) {
        launchGuarded(_toggleParental(), this);
    } else if (id == QLatin1String("change_pin")) {
        launchGuarded(_changePin(), this);
    } else if (id == QLatin1String("parental_categories")) {
        openCategories(false);
    } else if (id == QLatin1String("kid_mode")) {
        launchGuarded(_toggleKidMode(), this);
    } else if (id == QLatin1String("kid_categories")) {
        openCategories(true);
    } else if (id == QLatin1String("kid_languages")) {
        openLanguageSheet();
    } else if (id == QLatin1String("speed_test")) {
        openSpeedTest();
    } else if (id == QLatin1String("clear_cache")) {
        clearCache();
    } else if (id == QLatin1String("check_updates")) {
        launchGuarded(_checkForUpdates(), this);
    } else if (id == QLatin1String("licences")) {
        m_licences = true;
        emit licencesVisibleChanged();
    }
}

void SettingsSection::showMessage(const QString &text)
{
    m_message = text;
    emit messageChanged();
    m_messageTimer.start(m_timings.messageMs);
}

void SettingsSection::dismissMessage()
{
    m_messageTimer.stop();
    if (m_message.isEmpty())
        return;
    m_message.clear();
    emit messageChanged();
}

void SettingsSection::openSheet(OptionSheetModel *sheet)
{
    if (m_sheet)
        m_sheet->close();
    m_sheet = sheet;
    connect(sheet, &OptionSheetModel::finished, this, [this, sheet] {
        if (m_sheet == sheet) {
            m_sheet = nullptr;
            emit sheetChanged();
        }
        sheet->deleteLater();
    });
    emit sheetChanged();
}

void SettingsSection::openReconnectSheet()
{
    QStringList labels;
    QList<bool> selected;
    for (int n : kAttemptChoices) {
        labels << QString::number(n) + (n == 1 ? QStringLiteral(" tentativa") : QStringLiteral(" tentativas"));
        selected << (n == m_attempts);
    }
    openSheet(new OptionSheetModel(QStringLiteral("Número de tentativas"), QString(), labels, selected, false,
                                   [this](int row) {
                                       m_attempts = kAttemptChoices[row];
                                       m_s.reconnect.set(m_attempts);
                                       rebuildItems();
                                   },
                                   this));
}

void SettingsSection::openLanguageSheet()
{
    const QSet<QString> allowed = m_s.parental.getAllowedKidLanguages();
    QStringList labels;
    QList<bool> selected;
    for (const Language &l : kLanguages) {
        labels << QString::fromUtf8(l.label);
        selected << allowed.contains(QLatin1String(l.code));
    }
    auto *sheet = new OptionSheetModel(QStringLiteral("Idiomas permitidos"),
                                       QStringLiteral("Só serão exibidos canais infantis nos idiomas selecionados."),
                                       labels, selected, true, {}, this);
    QPointer<OptionSheetModel> guard(sheet);
    // The whole set is stored at once, an empty one too.
    auto choose = [this, guard](int row) {
        QSet<QString> set = m_s.parental.getAllowedKidLanguages();
        const QString code = QLatin1String(kLanguages[row].code);
        if (set.contains(code))
            set.remove(code);
        else
            set.insert(code);
        if (!m_s.parental.setAllowedKidLanguages(set)) {
            showMessage(SaveFailureNotice::text());
            set = m_s.parental.getAllowedKidLanguages();
        }
        if (!guard)
            return;
        QList<bool> now;
        for (const Language &l : kLanguages)
            now << set.contains(QLatin1String(l.code));
        guard->setSelected(now);
    };
    // Set after construction so the chooser can reach its own sheet.
    sheet->setChooser(choose);
    openSheet(sheet);
}

QString SettingsSection::trackLanguageText(const QString &value) const
{
    if (value == QLatin1String(TrackLanguagePrefs::kAutomatic))
        return QStringLiteral("Automático");
    if (value == QLatin1String(TrackLanguagePrefs::kOff))
        return TrackLanguages::subtitlesOffLabel();
    return TrackLanguages::name(value);
}

void SettingsSection::openTrackLanguageSheet(bool subtitles)
{
    if (!m_s.trackLanguages)
        return;
    QStringList values{QLatin1String(TrackLanguagePrefs::kAutomatic)};
    if (subtitles)
        values << QLatin1String(TrackLanguagePrefs::kOff);
    values << TrackLanguages::preferenceLanguages();
    const QString current = subtitles ? m_s.trackLanguages->subtitles() : m_s.trackLanguages->audio();
    QStringList labels;
    QList<bool> selected;
    for (const QString &v : std::as_const(values)) {
        labels << trackLanguageText(v);
        selected << (v == current);
    }
    openSheet(new OptionSheetModel(trackLanguageTitle(subtitles), QString(), labels, selected, false,
                                   [this, values, subtitles](int row) {
                                       const bool saved = subtitles ? m_s.trackLanguages->setSubtitles(values[row])
                                                                    : m_s.trackLanguages->setAudio(values[row]);
                                       if (!saved)
                                           showMessage(SaveFailureNotice::text());
                                       rebuildItems();
                                   },
                                   this));
}

void SettingsSection::toggleVodKind()
{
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
    m_s.livePlayer.set(m_liveKind == LiveBackend::exo ? LiveBackend::vlc : LiveBackend::exo);
    // Read back: software decoding keeps the live kind on VLC whatever is stored.
    m_liveKind = m_s.livePlayer.get();
    rebuildItems();
    showMessage(QStringLiteral("Sai da Live TV e volta a entrar para aplicar a alteração"));
}

void SettingsSection::toggleCompatibility()
{
    m_highCompatibility = !m_highCompatibility;
    m_s.compatibility.setHighCompatibilityEnabled(m_highCompatibility);
    rebuildItems();
    showMessage(QStringLiteral("Sai da Live TV e volta a entrar para aplicar a alteração"));
}

void SettingsSection::toggleSoftwareDecoding()
{
    m_software = !m_software;
    m_s.decoder.setSoftware(m_software);
    m_liveKind = m_s.livePlayer.get();
    rebuildItems();
    showMessage(m_software ? QStringLiteral("Software ativo (usa o VLC). Sai do player e volta a entrar")
                           : QStringLiteral("Hardware ativo. Sai do player e volta a entrar"));
}

QCoro::Task<> SettingsSection::_toggleParental()
{
    QPointer<SettingsSection> self(this);
    const bool on = !m_parentalOn;
    if (!on) {
        const bool confirmed = co_await m_s.pin.showPinDialog(QStringLiteral("Introduz o PIN para desactivar."),
                                                              QStringLiteral("Desactivar Controlo Parental"));
        if (!self || !confirmed)
            co_return;
    }
    if (!m_s.parental.setParentalEnabled(on)) {
        showMessage(SaveFailureNotice::text());
        co_return;
    }
    if (on && m_s.parental.isUsingDefaultPin())
        showMessage(QStringLiteral("Controlo parental activado. PIN actual: ") + m_s.parental.defaultPin()
                    + QStringLiteral(". Vai a \"Alterar PIN\" para mudar."));
    m_parentalOn = on;
    consoleLine(QStringLiteral("[SETTINGS] parental control ") + (on ? QStringLiteral("on") : QStringLiteral("off")));
    rebuildItems();
}

QCoro::Task<> SettingsSection::_changePin()
{
    QPointer<SettingsSection> self(this);
    if (!m_s.parental.isUsingDefaultPin()) {
        const bool confirmed = co_await m_s.pin.showPinDialog(
            QStringLiteral("Introduz o PIN actual para o poder alterar."), QStringLiteral("Verificar PIN actual"));
        if (!self || !confirmed)
            co_return;
    }
    if (m_newPin)
        m_newPin->cancel();
    auto *dialog = new NewPinDialogModel([this](const QString &pin) { return m_s.parental.setPin(pin); }, this);
    m_newPin = dialog;
    connect(dialog, &NewPinDialogModel::finished, this, [this, dialog](bool saved) {
        if (m_newPin == dialog) {
            m_newPin = nullptr;
            emit newPinDialogChanged();
        }
        dialog->deleteLater();
        if (saved) {
            consoleLine(QStringLiteral("[SETTINGS] PIN changed"));
            showMessage(QStringLiteral("PIN alterado com sucesso"));
        }
    });
    emit newPinDialogChanged();
}

QCoro::Task<> SettingsSection::_toggleKidMode()
{
    QPointer<SettingsSection> self(this);
    const bool on = !m_kidOn;
    if (!on) {
        const bool confirmed =
            co_await m_s.pin.showPinDialog(QStringLiteral("Introduz o PIN parental para sair do Modo Criança."),
                                           QStringLiteral("Desactivar Modo Criança"));
        if (!self || !confirmed)
            co_return;
    }
    if (!m_s.parental.setKidModeEnabled(on)) {
        showMessage(SaveFailureNotice::text());
        co_return;
    }
    m_kidOn = on;
    consoleLine(QStringLiteral("[SETTINGS] kid mode ") + (on ? QStringLiteral("on") : QStringLiteral("off")));
    rebuildItems();
}

QCoro::Task<> SettingsSection::_checkForUpdates()
{
    if (m_checkingUpdates)
        co_return;
    QPointer<SettingsSection> self(this);
    m_checkingUpdates = true;
    emit checkingUpdatesChanged();
    const UpdateInfo info = co_await m_s.updates.check(true);
    if (!self)
        co_return;
    m_checkingUpdates = false;
    emit checkingUpdatesChanged();
    if (info.available) {
        if (m_updateDialog)
            co_return;
        m_updateDialog = new UpdateDialogModel(info, m_s.updates, m_s.launcher, this);
        emit updateDialogChanged();
    } else if (info.failed) {
        showMessage(QStringLiteral("Não foi possível verificar atualizações. Tenta mais tarde."));
    } else {
        showMessage(QStringLiteral("Já estás na versão mais recente"));
    }
}

void SettingsSection::closeUpdateDialog()
{
    if (m_updateDialog && m_updateDialog->dismiss()) {
        m_updateDialog->deleteLater();
        m_updateDialog = nullptr;
        emit updateDialogChanged();
    }
}

void SettingsSection::openCategories(bool kid)
{
    using Mode = CategoryManagementScreen::ManagementMode;
    m_s.navigator.push(std::make_unique<CategoryManagementScreen>(kid ? Mode::kid : Mode::parental, m_s.xtream,
                                                                  m_s.parental));
}

void SettingsSection::openSpeedTest()
{
    m_s.navigator.push(std::make_unique<SpeedTestScreen>(m_s.latency, m_s.speedTestFiles, m_timings.throughput));
}

void SettingsSection::clearCache()
{
    m_s.xtream.clearCache();
    showMessage(QStringLiteral("Cache limpo com sucesso"));
}

void SettingsSection::cancelSignOut()
{
    if (!m_signOutDialog)
        return;
    m_signOutDialog = false;
    emit signOutDialogVisibleChanged();
}

void SettingsSection::confirmSignOut()
{
    if (!m_signOutDialog)
        return;
    m_signOutDialog = false;
    emit signOutDialogVisibleChanged();
    // A store that can be neither emptied nor removed keeps the user signed in here: the login must
    // never be shown over the previous user's data.
    if (!m_s.settings.clear()) {
        consoleLine(QStringLiteral("[SETTINGS] sign-out failed: the store could not be emptied"));
        showMessage(SaveFailureNotice::text());
        return;
    }
    m_s.xtream.clearCache();
    consoleLine(QStringLiteral("[SETTINGS] signed out"));
    // The whole history goes, this screen with it: after the current event.
    ScreenNavigator *navigator = &m_s.navigator;
    QMetaObject::invokeMethod(
        navigator, [navigator] { navigator->replaceAllNamed(QStringLiteral("login")); }, Qt::QueuedConnection);
}

void SettingsSection::closeLicences()
{
    if (!m_licences)
        return;
    m_licences = false;
    emit licencesVisibleChanged();
}

QString SettingsSection::licencesText()
{
    return QStringLiteral(
        "Esta aplicação utiliza componentes de software de terceiros, distribuídos sob as seguintes licenças:\n\n"
        "Qt 6 (The Qt Company) — GNU Lesser General Public License versão 3 (LGPL-3.0). Bibliotecas Qt Core, Gui, "
        "Network, Qml, Quick, Quick Controls, Svg e módulos associados, ligadas dinamicamente. O código-fonte está "
        "disponível em https://download.qt.io/ e podes substituir estas bibliotecas LGPL por versões modificadas "
        "tuas.\n\n"
        "libmpv (projeto mpv) — o código do mpv está sob a GNU General Public License versão 2 ou posterior e, em "
        "parte, sob a LGPL-2.1+; a biblioteca que a app abre, tal como o Debian a distribui, está sob a GNU General "
        "Public License versão 3 ou posterior (GPL-3.0+). Aberta dinamicamente para a reprodução de vídeo e áudio. "
        "O código-fonte está disponível em https://mpv.io/ e podes substituir a biblioteca por uma versão modificada.\n\n"
        "FFmpeg — GNU General Public License versão 2 ou posterior (GPL-2.0+), tal como o Debian o compila, usado "
        "através da libmpv para desmultiplexar e descodificar as emissões. O código-fonte está disponível em "
        "https://ffmpeg.org/ e podes substituir estas bibliotecas por versões modificadas.\n\n"
        "libsodium — licença ISC. Cifra dos dados guardados no dispositivo.\n\n"
        "simdjson — Apache License 2.0 (ou MIT). Leitura das listas do catálogo.\n\n"
        "QCoro — licença MIT. Operações assíncronas.\n\n"
        "QtKeychain — licença BSD de 2 cláusulas. Guarda a chave dos dados no cofre do sistema.\n\n"
        "Tipos de letra: Roboto (Apache License 2.0), Material Icons (Apache License 2.0) e Noto Color Emoji "
        "(SIL Open Font License 1.1).\n\n"
        "Os textos completos das licenças acompanham a aplicação e podem ser pedidos ao nosso apoio em "
        "suporte@velkaran.tv.");
}

void registerSettingsSection(HomeShellModel &shell, SettingsServices services, SettingsTimings timings)
{
    shell.setSectionFactory(HomeShellModel::Settings, [services, timings]() -> std::unique_ptr<ScreenModel> {
        return std::make_unique<SettingsSection>(services, timings);
    });
}
