/*
 * Drives the settings screen. The constructor reads every stored preference into cached members,
 * and the selected section's tiles are built from those members and pushed into the item list.
 * activateItem maps a tile id to one action: toggles write the store and rebuild, while sheets and
 * dialogs are held in guarded pointers and announced by signals. PIN-protected and network steps
 * run as coroutines through launchGuarded. Short confirmations go through showMessage, and a
 * single-shot timer clears them.
 */
#include "settings_section.h"

#include "settings_content.h"

#include "app_theme.h"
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

using namespace SettingsContent;

SettingsSection::SettingsSection(SettingsServices services, SettingsTimings timings, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Settings/SettingsScreen.qml")), parent),
      m_s(std::move(services)), m_timings(timings), m_items(new SettingsItemList(this))
{
    // Single-shot, so each message is dismissed once; a newer message restarts the countdown.
    m_messageTimer.setSingleShot(true);
    connect(&m_messageTimer, &QTimer::timeout, this, &SettingsSection::dismissMessage);
    // Local settings are read synchronously before the account request starts, so the tiles exist
    // at once while the account load runs.
    readSettings();
    launchGuarded(loadAccount(), this);
}

SettingsSection::~SettingsSection() = default;

void SettingsSection::readSettings()
{
    // The username comes from the stored credentials map; a missing key gives an empty string.
    m_userName = m_s.settings.getCredentials().value.value(QStringLiteral("username"));
    m_attempts = m_s.reconnect.get();
    m_parentalOn = m_s.parental.isParentalEnabled();
    m_kidOn = m_s.parental.isKidModeEnabled();
    m_highCompatibility = m_s.compatibility.isHighCompatibilityEnabled();
    m_vodKind = m_s.vodPlayer.primary();
    m_liveKind = m_s.livePlayer.get();
    m_software = m_s.decoder.isSoftware();
    // Loading ends once the local settings are read; the account request has its own pending flag.
    m_loading = false;
    emit loadingChanged();
    rebuildItems();
}


QVariantList SettingsSection::sections() const
{
    // Both arrays follow the Section enum order from Account to About, and the loop below expects
    // exactly seven entries in each.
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
    // Out-of-range values and the already selected section are ignored, so no signal or rebuild
    // fires for them.
    if (section < Account || section > About || section == m_section)
        return;
    m_section = section;
    emit selectedSectionChanged();
    rebuildItems();
}

void SettingsSection::rebuildItems()
{
    // setItems keeps rows in place when the ids are unchanged, so a refresh after a toggle does
    // not reset the list.
    m_items->setItems(itemsOf(m_section));
}





QList<SettingsItem> SettingsSection::itemsOf(int section) const
{
    const Tints &t = tints();
    QList<SettingsItem> list;
    // Four sections use their own builders, while Data, Tutorial and About are built inline; an
    // unknown section gives an empty list.
    switch (section) {
    case Account:
        return accountItems();
    case Playback:
        return playbackItems();
    case Parental:
        return parentalItems();
    case KidMode:
        return kidModeItems();
    case Data:
        list << item(SettingId::speedTest, "speed", t.blue, QStringLiteral("Diagnóstico de ligação"),
                     QStringLiteral("Testar latência e velocidade da ligação"));
        list << item(SettingId::clearCache, "delete_sweep", t.orange, QStringLiteral("Limpar cache"),
                     QStringLiteral("Listas de canais, filmes e séries em memória"));
        break;
    case Tutorial:
        list = tutorialCards();
        break;
    case About:
        // The version tile always carries the "Actualizada" badge; an empty appVersion leaves the
        // subtitle without a version number.
        list << withBadge(item(SettingId::version, "info", t.green, QStringLiteral("Versão"),
                               m_s.appVersion.isEmpty() ? QStringLiteral("Velkaran TV")
                                                        : QStringLiteral("Velkaran TV v") + m_s.appVersion),
                          QStringLiteral("Actualizada"), t.green);
        list << item(SettingId::checkUpdates, "system_update", t.blue, QStringLiteral("Verificar atualizações"),
                     QStringLiteral("Procura uma versão mais recente da app"));
        list << item(SettingId::privacy, "security", t.blueGrey, QStringLiteral("Política de privacidade"), m_s.privacyAddress);
        list << item(SettingId::licences, "description", t.blueGrey, QStringLiteral("Licenças"),
                     QStringLiteral("Software de terceiros utilizado nesta app"));
        break;
    default:
        break;
    }
    return list;
}

void SettingsSection::activate(int row)
{
    // Out-of-range rows are ignored, and the row's id is routed through activateItem.
    if (row >= 0 && row < m_items->count())
        activateItem(m_items->all().at(row).id);
}

void SettingsSection::activateItem(const QString &name)
{
    // Names that do not map to a SettingId are dropped without any message.
    const std::optional<SettingId> id = settingIdFrom(name);
    if (!id)
        return;
    switch (*id) {
    case SettingId::signOut:
        m_signOutDialog = true;
        emit signOutDialogVisibleChanged();
        break;
    case SettingId::attempts:
        openReconnectSheet();
        break;
    case SettingId::vodPlayer:
        toggleVodKind();
        break;
    case SettingId::livePlayer:
        toggleLiveKind();
        break;
    case SettingId::directRendering:
        toggleCompatibility();
        break;
    case SettingId::softwareDecoding:
        toggleSoftwareDecoding();
        break;
    case SettingId::audioLanguage:
        openTrackLanguageSheet(false);
        break;
    case SettingId::subtitleLanguage:
        openTrackLanguageSheet(true);
        break;
    case SettingId::parental:
        // Coroutine actions are started through launchGuarded with this section as context.
        launchGuarded(_toggleParental(), this);
        break;
    case SettingId::changePin:
        launchGuarded(_changePin(), this);
        break;
    case SettingId::parentalCategories:
        openCategories(false);
        break;
    case SettingId::kidMode:
        launchGuarded(_toggleKidMode(), this);
        break;
    case SettingId::kidCategories:
        openCategories(true);
        break;
    case SettingId::kidLanguages:
        openLanguageSheet();
        break;
    case SettingId::speedTest:
        openSpeedTest();
        break;
    case SettingId::clearCache:
        clearCache();
        break;
    case SettingId::checkUpdates:
        launchGuarded(_checkForUpdates(), this);
        break;
    case SettingId::licences:
        m_licences = true;
        emit licencesVisibleChanged();
        break;
    // Informational tiles have no action; listing every enumerator keeps the switch complete.
    case SettingId::server:
    case SettingId::user:
    case SettingId::account:
    case SettingId::expiry:
    case SettingId::connections:
    case SettingId::trial:
    case SettingId::version:
    case SettingId::privacy:
        break;
    }
}

void SettingsSection::showMessage(const QString &text)
{
    m_message = text;
    emit messageChanged();
    // Each message restarts the timer, so the newest one gets the full messageMs, which is 1500 ms
    // by default.
    m_messageTimer.start(m_timings.messageMs);
}

void SettingsSection::dismissMessage()
{
    m_messageTimer.stop();
    // With no message shown, the timer is stopped but no signal fires.
    if (m_message.isEmpty())
        return;
    m_message.clear();
    emit messageChanged();
}

void SettingsSection::openSheet(OptionSheetModel *sheet)
{
    // Only one sheet is open at a time, so the old one is closed before the new one is stored.
    if (m_sheet)
        m_sheet->close();
    m_sheet = sheet;
    connect(sheet, &OptionSheetModel::finished, this, [this, sheet] {
        // The pointer is cleared only if the finished sheet is still current, so a closed old
        // sheet does not clear its replacement.
        if (m_sheet == sheet) {
            m_sheet = nullptr;
            emit sheetChanged();
        }
        sheet->deleteLater();
    });
    emit sheetChanged();
}










QCoro::Task<> SettingsSection::_checkForUpdates()
{
    // A second check started while one is running is ignored.
    if (m_checkingUpdates)
        co_return;
    QPointer<SettingsSection> self(this);
    m_checkingUpdates = true;
    emit checkingUpdatesChanged();
    const UpdateInfo info = co_await m_s.updates.check(true);
    // The section may be gone by the time the check answers, and then nothing is touched.
    if (!self)
        co_return;
    m_checkingUpdates = false;
    emit checkingUpdatesChanged();
    if (info.available) {
        // If an update dialog is already open, the new result is dropped.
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
    // The dialog's dismiss decides whether it may close; if it refuses, the dialog stays and no
    // signal fires.
    if (m_updateDialog && m_updateDialog->dismiss()) {
        m_updateDialog->deleteLater();
        m_updateDialog = nullptr;
        emit updateDialogChanged();
    }
}


void SettingsSection::openSpeedTest()
{
    // The speed test screen gets the latency service, the sample files and the throughput limits
    // from the timings.
    m_s.navigator.push(std::make_unique<SpeedTestScreen>(m_s.latency, m_s.speedTestFiles, m_timings.throughput));
}

void SettingsSection::clearCache()
{
    m_s.xtream.clearCache();
    showMessage(QStringLiteral("Cache limpo com sucesso"));
}



void SettingsSection::closeLicences()
{
    if (!m_licences)
        return;
    m_licences = false;
    emit licencesVisibleChanged();
}


void registerSettingsSection(HomeShellModel &shell, SettingsServices services, SettingsTimings timings)
{
    // The factory captures services and timings by value and builds a fresh section from them on
    // each call, returning it as a unique_ptr.
    shell.setSectionFactory(HomeShellModel::Settings, [services, timings]() -> std::unique_ptr<ScreenModel> {
        return std::make_unique<SettingsSection>(services, timings);
    });
}
