/*
 * Runs the home shell's state: the current section and the single screen model built for it, kid
 * mode as read from the parental service, the notice line, the intro and exit dialogs, and an
 * update dialog offered after a delay. Section changes go through selectSection, which may first
 * wait on a PIN dialog. When the section really changes, setCurrent ends in rebuildSectionScreen,
 * which swaps the screen only when the section or its kid flavour differs. Kid mode is reread when
 * the parental service reports changes and when Settings is left. The focus helpers at the end
 * answer HomeBarFocus from the last recorded key and its time.
 */
#include "home_shell_model.h"

#include "save_failure_notice.h"

#include "data/parental_service.h"
#include "pin_dialog_host.h"
#include "live_tv_controller.h"
#include "log/guarded_task.h"
#include "update_dialog_model.h"
#include "maintenance/update_service.h"
#include "platform/clock.h"
#include "platform/process_launcher.h"
#include "storage/storage_service.h"

#include <QVariantMap>

HomeShellModel::HomeShellModel(ParentalService &parental, StorageService &settings, PinDialogHost &pin,
                               LiveTvController &live, UpdateService &updates, ProcessLauncher &launcher,
                               Clock &clock, HomeShellTimings timings, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Home/HomeScreen.qml")), parent), m_parental(parental), m_settings(settings), m_pin(pin), m_live(live), m_updates(updates),
      m_launcher(launcher), m_clock(clock), m_timings(timings)
{
    m_noticeTimer.setSingleShot(true);
    // Any save failure reported anywhere shows up here as the notice.
    connect(&SaveFailureNotice::instance(), &SaveFailureNotice::reported, this,
            [this] { showNotice(SaveFailureNotice::text()); });
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] {
        m_notice.clear();
        emit noticeChanged();
    });
    connect(&m_parental, &ParentalService::changesChanged, this, &HomeShellModel::rereadKidMode);
    // m_kidMode starts false, so this acts only when kid mode is already on: Home stays current
    // and rebuildSectionScreen runs, leaving the screen null until a factory is installed.
    rereadKidMode();
    m_updateTimer.setSingleShot(true);
    connect(&m_updateTimer, &QTimer::timeout, this, &HomeShellModel::startUpdateCheck);
    // The update check runs once, updateCheckDelayMs after construction (4000 ms by default);
    // nothing here starts the timer again.
    m_updateTimer.start(m_timings.updateCheckDelayMs);
}

HomeShellModel::~HomeShellModel() = default;

void HomeShellModel::setSectionFactory(int section, SectionFactory factory, bool forKidMode)
{
    // With forKidMode the section argument only decides whether to rebuild now;
    // rebuildSectionScreen uses the kid factory for Home alone.
    if (forKidMode)
        m_kidHomeFactory = std::move(factory);
    else
        m_factories[section] = std::move(factory);
    // A screen already built for the same section and kid flag is kept, so a replaced factory
    // takes effect only if no screen exists yet, or at the next change.
    if (section == m_current)
        rebuildSectionScreen();
}

void HomeShellModel::rebuildSectionScreen()
{
    // Only Home has a kid flavour: kid mode in Movies still uses the Movies factory.
    const bool kid = m_current == Home && m_kidMode;
    if (m_sectionScreen && m_sectionScreenFor == m_current && m_sectionScreenKid == kid)
        return;
    // Only the current section's screen exists: the previous one goes first. Its view is let go
    // before it, so no binding of the view reads a model that is gone.
    if (m_sectionScreen) {
        // The local owns the old model until the closing brace, so it is destroyed right after
        // this emit, while sectionScreen() already returns null.
        const std::unique_ptr<ScreenModel> previous = std::move(m_sectionScreen);
        emit sectionScreenChanged();
    }
    m_sectionScreenFor = m_current;
    m_sectionScreenKid = kid;
    // A missing factory or an empty function leaves the screen null and sectionView empty; in kid
    // mode without a kid factory Home stays empty rather than falling back to the regular one.
    const auto it = m_factories.find(m_current);
    if (kid && m_kidHomeFactory)
        m_sectionScreen = m_kidHomeFactory();
    else if (!kid && it != m_factories.end() && it->second)
        m_sectionScreen = it->second();
    emit sectionScreenChanged();
}

QString HomeShellModel::label(int section)
{
    static const char *const labels[] = {"Início", "Live TV", "Filmes", "Séries", "Rádio", "Catch-up", "Pesquisa",
                                         "Definições"};
    // The index follows the Section order; anything outside 0..7 gives an empty string.
    return section >= 0 && section < 8 ? QString::fromUtf8(labels[section]) : QString();
}

QString HomeShellModel::symbol(int section)
{
    // Material Design icon names, drawn with the icon font.
    static const char *const symbols[] = {"home", "live_tv", "movie", "video_library", "radio", "history", "search",
                                          "settings"};
    return section >= 0 && section < 8 ? QString::fromLatin1(symbols[section]) : QString();
}

QList<int> HomeShellModel::offeredSections(bool kidMode)
{
    // Kid mode offers five sections in this order; otherwise every section 0..7 is offered.
    return kidMode ? QList<int>{Home, LiveTv, Movies, Series, Settings} : QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
}

QVariantList HomeShellModel::sections() const
{
    QVariantList list;
    // The property notifies only on kidModeChanged, which is the only input besides the static
    // tables.
    for (int s : offeredSections(m_kidMode)) {
        // In kid mode "Definições" takes half a share of the width and is drawn smaller.
        const bool small = m_kidMode && s == Settings;
        // A normal entry gets share 1.0, symbol 0.35 and label 0.16; Settings in kid mode gets
        // 0.5, 0.22 and 0.11.
        list << QVariantMap{{QStringLiteral("index"), s},
                            {QStringLiteral("label"), label(s)},
                            {QStringLiteral("symbol"), symbol(s)},
                            {QStringLiteral("share"), small ? 0.5 : 1.0},
                            {QStringLiteral("symbolScale"), small ? 0.22 : 0.35},
                            {QStringLiteral("labelScale"), small ? 0.11 : 0.16}};
    }
    return list;
}

QString HomeShellModel::defaultPin() const
{
    return m_parental.defaultPin();
}

void HomeShellModel::setCurrent(int section)
{
    // Selecting the current section again emits nothing and keeps its screen.
    if (m_current == section)
        return;
    m_current = section;
    emit currentSectionChanged();
    rebuildSectionScreen();
}

void HomeShellModel::setLiveFullscreen(bool on)
{
    if (m_liveFullscreen == on)
        return;
    m_liveFullscreen = on;
    emit liveFullscreenChanged();
    // barVisible depends on both live flags, so each setter notifies it too.
    emit barVisibleChanged();
}

void HomeShellModel::setLivePip(bool on)
{
    if (m_livePip == on)
        return;
    m_livePip = on;
    emit livePipChanged();
    emit barVisibleChanged();
}

void HomeShellModel::setLiveHooks(std::function<void()> exitFullscreen, std::function<bool()> handleBack)
{
    m_liveExitFullscreen = std::move(exitFullscreen);
    m_liveBack = std::move(handleBack);
}

void HomeShellModel::rereadKidMode()
{
    const bool on = m_parental.isKidModeEnabled();
    if (on == m_kidMode)
        return;
    m_kidMode = on;
    emit kidModeChanged();
    // For example, if kid mode comes on while Radio is current, the shell goes to Home; otherwise
    // the rebuild still runs because Home's kid flavour may have flipped.
    if (m_kidMode && !offeredSections(true).contains(m_current))
        setCurrent(Home);
    else
        rebuildSectionScreen();
}

void HomeShellModel::selectSection(int section)
{
    if (m_liveFullscreen || section < 0 || section > 7)
        return;
    // The fullscreen test is repeated because the PIN answer can arrive after live went
    // fullscreen.
    auto proceed = [this, section](bool allowed) {
        if (!allowed || m_liveFullscreen)
            return;
        const int left = m_current;
        // Live is paused on leaving it and resumed on entering it; reselecting Live TV does
        // neither.
        if (left == LiveTv && section != LiveTv)
            m_live.pause();
        if (section == LiveTv && left != LiveTv)
            m_live.resume();
        setCurrent(section);
        // Kid mode may have been changed inside Settings, so it is read again on the way out.
        if (left == Settings && section != Settings)
            rereadKidMode();
    };
    // Only Settings is gated, and only in kid mode; a refused PIN leaves the section as it is.
    if (m_kidMode && section == Settings) {
        launchGuarded(m_pin.showPinDialog(QStringLiteral("Introduz o PIN parental para abrir as Definições."),
                                           QStringLiteral("Acesso restrito")),
                       this, proceed);
        return;
    }
    proceed(true);
}

void HomeShellModel::toggleKidMode()
{
    if (m_kidMode) {
        // Leaving kid mode needs the PIN; turning it on does not.
        launchGuarded(m_pin.showPinDialog(QStringLiteral("Introduz o PIN parental para sair do Modo Criança."),
                                           QStringLiteral("Desactivar Modo Criança")),
                       this, [this](bool confirmed) {
                           if (!confirmed)
                               return;
                           // The shell's own kid flag is not changed in this method.
                           if (!m_parental.setKidModeEnabled(false)) {
                               showNotice(SaveFailureNotice::text());
                               return;
                           }
                           showNotice(QStringLiteral("Modo Criança desactivado"));
                       });
        return;
    }
    if (!m_parental.setKidModeEnabled(true)) {
        showNotice(SaveFailureNotice::text());
        return;
    }
    // The intro dialog appears on the first activation only and records that; later activations
    // show a notice instead.
    if (m_settings.readSetting(QStringLiteral("kid_mode_intro_shown")).value == QStringLiteral("true")) {
        showNotice(QStringLiteral("Modo Criança activado. Para sair pede o PIN parental."));
    } else {
        m_settings.writeSetting(QStringLiteral("kid_mode_intro_shown"), QStringLiteral("true"));
        m_introVisible = true;
        emit introVisibleChanged();
    }
}

bool HomeShellModel::handleBackRequest()
{
    // Back is taken in this order: leave live fullscreen, live's own back hook, an open layer of
    // the section screen, return to Home, and on Home the exit dialog.
    if (m_current == LiveTv) {
        if (m_liveFullscreen) {
            if (m_liveExitFullscreen)
                m_liveExitFullscreen();
            return true;
        }
        // A hook returning false falls through to the return to Home.
        if (m_liveBack && m_liveBack())
            return true;
    }
    // A section screen with a layer of its own (an open panel) closes that first.
    if (m_current != LiveTv && m_sectionScreen && !m_sectionScreen->canPop()) {
        m_sectionScreen->handleBack();
        return true;
    }
    if (m_current != Home) {
        setCurrent(Home);
        emit currentButtonFocusRequested();
        return true;
    }
    // After the current key event has been handled, so its release does not reach the dialog.
    QTimer::singleShot(0, this, [this] {
        m_exitDialogVisible = true;
        emit exitDialogVisibleChanged();
    });
    return true;
}

void HomeShellModel::closeIntro()
{
    m_introVisible = false;
    emit introVisibleChanged();
}

void HomeShellModel::cancelExit()
{
    m_exitDialogVisible = false;
    emit exitDialogVisibleChanged();
}

void HomeShellModel::confirmExit()
{
    m_exitDialogVisible = false;
    emit exitDialogVisibleChanged();
    m_launcher.quitApplication();
}

void HomeShellModel::closeUpdateDialog()
{
    // A mandatory dialog refuses dismiss and stays; otherwise the pointer is cleared at once and
    // the model is deleted from the event loop.
    if (m_updateDialog && m_updateDialog->dismiss()) {
        m_updateDialog->deleteLater();
        m_updateDialog = nullptr;
        emit updateDialogChanged();
    }
}

void HomeShellModel::showNotice(const QString &text)
{
    m_notice = text;
    emit noticeChanged();
    // Starting a running timer restarts it, so the notice clears noticeMs after the latest one.
    m_noticeTimer.start(m_timings.noticeMs);
}

void HomeShellModel::startUpdateCheck()
{
    launchGuarded(m_updates.check(), this, [this](const UpdateInfo &info) {
        // No dialog is offered over live fullscreen or picture-in-picture, or on top of an
        // existing one.
        if (!info.available || m_liveFullscreen || m_livePip || m_updateDialog)
            return;
        m_updateDialog = new UpdateDialogModel(info, m_updates, m_launcher, this);
        emit updateDialogChanged();
    });
}

void HomeShellModel::recordKey(int key, Qt::KeyboardModifiers modifiers)
{
    m_lastKey = KeyMap::action(key, modifiers);
    m_lastKeyAtMs = m_clock.nowMs();
}

int HomeShellModel::focusRedirect(bool isSectionButton, int buttonSection, bool isKidSwitch)
{
    // With the default 400 ms window, an Up at 1000 ms followed by a focus move at 1300 ms
    // redirects; the same move at 1500 ms returns -1.
    if (m_lastKey != KeyMap::Action::Up || m_clock.nowMs() - m_lastKeyAtMs > m_timings.arrowUpWindowMs)
        return -1;
    // Only a move onto another section's button or the kid switch is redirected; landing on the
    // current button is left alone.
    if (!((isSectionButton && buttonSection != m_current) || isKidSwitch))
        return -1;
    // The Up is used up, so one key press redirects at most once.
    m_lastKey = KeyMap::Action::None;
    return m_current;
}

bool HomeShellModel::arrowDownEntersSection(int buttonSection) const
{
    // With Movies current, Down on the Movies button enters the screen; Down on the Series button
    // does not.
    return (buttonSection == Movies || buttonSection == Series) && buttonSection == m_current;
}

void HomeShellModel::onApplicationPaused()
{
    // Picture-in-picture starts only from the live section while it is playing.
    if (m_current == LiveTv && m_live.isPlaying())
        m_live.enterPiP();
}
