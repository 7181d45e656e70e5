/*
 * Declares the settings section model and what it depends on. SettingsServices bundles references
 * to the app's services with a few plain values, and SettingsTimings holds the message time and
 * the throughput limits. SettingsSection caches each preference in a member, builds the selected
 * section's tiles from them, and exposes properties with change signals and invokables to QML.
 * registerSettingsSection gives the home shell a factory that builds a section from copies of both
 * structs.
 */
#pragma once

#include "api/records.h"
#include "data/player_prefs.h"
#include "maintenance/throughput_meter.h"
#include "screen_navigator.h"
#include "settings_dialogs.h"
#include "settings_items.h"
#include "update_dialog_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Clock;
class HomeShellModel;
class LatencyService;
class ParentalService;
class PinDialogHost;
class ProcessLauncher;
class StorageService;
class UpdateService;
class XtreamService;

// Everything the settings use, from the composition root.
struct SettingsServices
{
    // The struct holds references it does not own, so the referenced services must outlive every
    // section built from it.
    StorageService &settings;
    XtreamService &xtream;
    ParentalService &parental;
    PinDialogHost &pin;
    DecoderPrefs &decoder;
    VodPlayerPrefs &vodPlayer;
    LivePlayerPrefs &livePlayer;
    CompatibilityModePrefs &compatibility;
    ReconnectAttempts &reconnect;
    UpdateService &updates;
    ProcessLauncher &launcher;
    LatencyService &latency;
    ScreenNavigator &navigator;
    const Clock &clock;
    // An empty value shows the version tile without a version number.
    QString appVersion;
    // Shown as the privacy tile's subtitle.
    QString privacyAddress;
    // Passed unchanged to the speed test screen.
    QList<QUrl> speedTestFiles;
    // The preferred audio and subtitle languages; their tiles show only where given.
    TrackLanguagePrefs *trackLanguages = nullptr;
};

struct SettingsTimings
{
    // The default time a message stays on screen, in milliseconds.
    static constexpr int kMessageMs = 1500;
    int messageMs = kMessageMs;
    // Handed to the speed test screen when it is opened.
    ThroughputLimits throughput;
};

// The settings section of the home shell: seven sections of item tiles, their switches and actions,
// the confirmations shown as short message boxes, and the dialogs and sheets they open.
class SettingsSection : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home shell's settings factory")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
    Q_PROPERTY(int selectedSection READ selectedSection NOTIFY selectedSectionChanged)
    Q_PROPERTY(SettingsItemList *items READ items CONSTANT)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool signOutDialogVisible READ signOutDialogVisible NOTIFY signOutDialogVisibleChanged)
    Q_PROPERTY(bool licencesVisible READ licencesVisible NOTIFY licencesVisibleChanged)
    Q_PROPERTY(QString licencesText READ licencesText CONSTANT)
    Q_PROPERTY(bool checkingUpdates READ checkingUpdates NOTIFY checkingUpdatesChanged)
    Q_PROPERTY(UpdateDialogModel *updateDialog READ updateDialog NOTIFY updateDialogChanged)
    Q_PROPERTY(NewPinDialogModel *newPinDialog READ newPinDialog NOTIFY newPinDialogChanged)
    Q_PROPERTY(OptionSheetModel *sheet READ sheet NOTIFY sheetChanged)

public:
    // The values index sections() and the tile builders, so their order must match sections()'
    // label and icon arrays.
    enum Section { Account = 0, Playback, Parental, KidMode, Data, Tutorial, About };
    Q_ENUM(Section)

    SettingsSection(SettingsServices services, SettingsTimings timings = {}, QObject *parent = nullptr);
    ~SettingsSection() override;

    bool loading() const { return m_loading; }
    QVariantList sections() const;
    int selectedSection() const { return m_section; }
    SettingsItemList *items() const { return m_items; }
    QString message() const { return m_message; }
    bool signOutDialogVisible() const { return m_signOutDialog; }
    bool licencesVisible() const { return m_licences; }
    static QString licencesText();
    bool checkingUpdates() const { return m_checkingUpdates; }
    UpdateDialogModel *updateDialog() const { return m_updateDialog; }
    NewPinDialogModel *newPinDialog() const { return m_newPin; }
    OptionSheetModel *sheet() const { return m_sheet; }

    // The values shown.
    int reconnectAttempts() const { return m_attempts; }
    bool parentalEnabled() const { return m_parentalOn; }
    bool kidModeEnabled() const { return m_kidOn; }
    bool highCompatibility() const { return m_highCompatibility; }
    VodBackend vodKind() const { return m_vodKind; }
    LiveBackend liveKind() const { return m_liveKind; }
    bool softwareDecoding() const { return m_software; }
    const std::optional<AccountInfo> &accountInfo() const { return m_account; }
    // True until the account request has answered, whatever the answer.
    bool accountPending() const { return m_accountPending; }

    // The line's expiry as the account section words it.
    static QString expiryText(const AccountInfo &info, const QDateTime &now);
    static SettingsItem expiryItem(const AccountInfo &info, const QDateTime &now);
    static SettingsItem connectionsItem(const AccountInfo &info);
    static QList<SettingsItem> tutorialCards();

    Q_INVOKABLE void selectSection(int section);
    // A tile of the right column: by its row in `items`.
    Q_INVOKABLE void activate(int row);
    // Takes a tile id; ids that are not known do nothing.
    Q_INVOKABLE void activateItem(const QString &name);
    // Also connected to the message timer's timeout.
    Q_INVOKABLE void dismissMessage();
    Q_INVOKABLE void cancelSignOut();
    Q_INVOKABLE void confirmSignOut();
    Q_INVOKABLE void closeLicences();
    Q_INVOKABLE void closeUpdateDialog();

    // Started through launchGuarded by activateItem; after each await, they check that the section
    // still exists before touching members.
    QCoro::Task<> _toggleParental();
    QCoro::Task<> _changePin();
    QCoro::Task<> _toggleKidMode();
    QCoro::Task<> _checkForUpdates();

signals:
    void loadingChanged();
    void selectedSectionChanged();
    void messageChanged();
    void signOutDialogVisibleChanged();
    void licencesVisibleChanged();
    void checkingUpdatesChanged();
    void updateDialogChanged();
    void newPinDialogChanged();
    void sheetChanged();

private:
    void readSettings();
    QCoro::Task<> loadAccount();
    void rebuildItems();
    QList<SettingsItem> itemsOf(int section) const;
    QList<SettingsItem> accountItems() const;
    QList<SettingsItem> playbackItems() const;
    QList<SettingsItem> parentalItems() const;
    QList<SettingsItem> kidModeItems() const;
    void showMessage(const QString &text);
    void openSheet(OptionSheetModel *sheet);
    void openReconnectSheet();
    void openLanguageSheet();
    // The preferred audio (false) or subtitle (true) language.
    void openTrackLanguageSheet(bool subtitles);
    QString trackLanguageText(const QString &value) const;
    void toggleVodKind();
    void toggleLiveKind();
    void toggleCompatibility();
    void toggleSoftwareDecoding();
    void openCategories(bool kid);
    void openSpeedTest();
    void clearCache();

    // Moved in by the constructor; every service call goes through these references.
    SettingsServices m_s;
    SettingsTimings m_timings;
    // Parented to this section, so Qt deletes it together with the section.
    SettingsItemList *m_items;
    // True only until readSettings runs in the constructor.
    bool m_loading = true;
    int m_section = Account;
    QString m_userName;
    // These defaults hold only until readSettings replaces them from the store.
    int m_attempts = 3;
    bool m_parentalOn = false;
    bool m_kidOn = false;
    bool m_highCompatibility = true;
    VodBackend m_vodKind = VodBackend::vlc;
    LiveBackend m_liveKind = LiveBackend::vlc;
    bool m_software = false;
    std::optional<AccountInfo> m_account;
    bool m_accountPending = true;
    QString m_message;
    // Single-shot timer that clears m_message after m_timings.messageMs.
    QTimer m_messageTimer;
    bool m_signOutDialog = false;
    bool m_licences = false;
    bool m_checkingUpdates = false;
    // Becomes null if the dialog is deleted; the update check and closeUpdateDialog both test it
    // before use.
    QPointer<UpdateDialogModel> m_updateDialog;
    // Cleared by the dialog's finished handler only while it still names that same dialog.
    QPointer<NewPinDialogModel> m_newPin;
    // The current option sheet; openSheet closes the previous one before replacing it.
    QPointer<OptionSheetModel> m_sheet;
};

// Puts the settings under the home shell's "Definições" section.
void registerSettingsSection(HomeShellModel &shell, SettingsServices services, SettingsTimings timings = {});
