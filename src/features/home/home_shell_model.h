#pragma once

#include "key_map.h"
#include "update_dialog_model.h"
#include "screen_navigator.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>

class Clock;
class LiveTvController;
class ParentalService;
class PinDialogHost;
class ProcessLauncher;
class StorageService;

class UpdateService;

struct HomeShellTimings
{
    static constexpr int kUpdateCheckDelayMs = 4000;
    static constexpr int kNoticeMs = 4000;
    static constexpr int kArrowUpWindowMs = 400;
    int updateCheckDelayMs = kUpdateCheckDelayMs;
    int noticeMs = kNoticeMs;
    int arrowUpWindowMs = kArrowUpWindowMs;
};

// The behaviour of the home shell: sections, kid mode and its switch, the PIN gate of the settings,
// back, the focus rules between the bar and the section screens, live pause and resume, the delayed
// update check. The view lays out the bar and loads the current section's screen.
class HomeShellModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application after the catalogue preloading")
    Q_PROPERTY(int currentSection READ currentSection NOTIFY currentSectionChanged)
    Q_PROPERTY(bool kidMode READ kidMode NOTIFY kidModeChanged)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY kidModeChanged)
    Q_PROPERTY(bool liveFullscreen READ liveFullscreen WRITE setLiveFullscreen NOTIFY liveFullscreenChanged)
    Q_PROPERTY(bool livePip READ livePip WRITE setLivePip NOTIFY livePipChanged)
    Q_PROPERTY(bool barVisible READ barVisible NOTIFY barVisibleChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(bool introVisible READ introVisible NOTIFY introVisibleChanged)
    Q_PROPERTY(bool exitDialogVisible READ exitDialogVisible NOTIFY exitDialogVisibleChanged)
    Q_PROPERTY(UpdateDialogModel *updateDialog READ updateDialog NOTIFY updateDialogChanged)
    Q_PROPERTY(QString defaultPin READ defaultPin CONSTANT)
    Q_PROPERTY(ScreenModel *sectionScreen READ sectionScreen NOTIFY sectionScreenChanged)
    Q_PROPERTY(QUrl sectionView READ sectionView NOTIFY sectionScreenChanged)

public:
    enum Section { Home = 0, LiveTv = 1, Movies = 2, Series = 3, Radio = 4, Catchup = 5, Search = 6, Settings = 7 };
    Q_ENUM(Section)

    HomeShellModel(ParentalService &parental, StorageService &settings, PinDialogHost &pin, LiveTvController &live,
                   UpdateService &updates, ProcessLauncher &launcher, Clock &clock, HomeShellTimings timings = {},
                   QObject *parent = nullptr);
    ~HomeShellModel() override;

    using SectionFactory = std::function<std::unique_ptr<ScreenModel>()>;
    // The screen shown below the bar for a section; sections without one show an empty area.
    // Section 0 takes a second factory for kid mode (the kids home).
    void setSectionFactory(int section, SectionFactory factory, bool forKidMode = false);
    ScreenModel *sectionScreen() const { return m_sectionScreen.get(); }
    QUrl sectionView() const { return m_sectionScreen ? m_sectionScreen->view() : QUrl(); }

    // The shell is never popped: every back request is handled here.
    bool canPop() const override { return false; }
    void handleBack() override { handleBackRequest(); }

    static QString label(int section);
    static QString symbol(int section);
    static QList<int> offeredSections(bool kidMode);

    int currentSection() const { return m_current; }
    bool kidMode() const { return m_kidMode; }
    QVariantList sections() const;
    bool liveFullscreen() const { return m_liveFullscreen; }
    bool livePip() const { return m_livePip; }
    bool barVisible() const { return !m_liveFullscreen && !m_livePip; }
    QString notice() const { return m_notice; }
    bool introVisible() const { return m_introVisible; }
    bool exitDialogVisible() const { return m_exitDialogVisible; }
    UpdateDialogModel *updateDialog() const { return m_updateDialog; }
    QString defaultPin() const;

    void setLiveFullscreen(bool on);
    void setLivePip(bool on);
    // What the live TV screen publishes while it exists.
    void setLiveHooks(std::function<void()> exitFullscreen, std::function<bool()> handleBack);

    Q_INVOKABLE void selectSection(int section);
    Q_INVOKABLE void toggleKidMode();
    // Every back request ends here; the shell is never popped.
    Q_INVOKABLE bool handleBackRequest();
    Q_INVOKABLE void closeIntro();
    Q_INVOKABLE void cancelExit();
    Q_INVOKABLE void confirmExit();
    Q_INVOKABLE void closeUpdateDialog();

    // Focus rules. HomeBarFocus reports key-downs and focus moves; these answer where the focus goes.
    void recordKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The section whose button should take the focus instead, or -1 to leave the focus where it went.
    int focusRedirect(bool isSectionButton, int buttonSection, bool isKidSwitch);
    // Arrow Down on a bar button: true when the key moves into the Movies or Series screen.
    bool arrowDownEntersSection(int buttonSection) const;

    void onApplicationPaused();
    void rereadKidMode();

signals:
    void currentSectionChanged();
    void kidModeChanged();
    void liveFullscreenChanged();
    void livePipChanged();
    void barVisibleChanged();
    void noticeChanged();
    void introVisibleChanged();
    void exitDialogVisibleChanged();
    void updateDialogChanged();
    void sectionScreenChanged();
    // Back left a section for "Início": the focus goes to its button, not into the screen just made.
    void currentButtonFocusRequested();

private:
    void setCurrent(int section);
    void showNotice(const QString &text);
    void startUpdateCheck();
    void rebuildSectionScreen();

    ParentalService &m_parental;
    StorageService &m_settings;
    PinDialogHost &m_pin;
    LiveTvController &m_live;
    UpdateService &m_updates;
    ProcessLauncher &m_launcher;
    Clock &m_clock;
    HomeShellTimings m_timings;

    int m_current = Home;
    bool m_kidMode = false;
    bool m_liveFullscreen = false;
    bool m_livePip = false;
    QString m_notice;
    QTimer m_noticeTimer;
    QTimer m_updateTimer;
    bool m_introVisible = false;
    bool m_exitDialogVisible = false;
    QPointer<UpdateDialogModel> m_updateDialog;
    std::function<void()> m_liveExitFullscreen;
    std::function<bool()> m_liveBack;
    std::map<int, SectionFactory> m_factories;
    SectionFactory m_kidHomeFactory;
    std::unique_ptr<ScreenModel> m_sectionScreen;
    int m_sectionScreenFor = -1;
    bool m_sectionScreenKid = false;
    KeyMap::Action m_lastKey = KeyMap::Action::None;
    qint64 m_lastKeyAtMs = 0;
};
