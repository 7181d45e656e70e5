/*
 * Drives the splash screen: opened() starts two warm-up coroutines that read the store's essential
 * and background keys, a cap timer, and a latency measurement that feeds the connection badge.
 * Both warm-ups report progress through propose(), which only moves it forward. The essential
 * warm-up then waits out the floor and a settle pause before trigger() routes to the preloading or
 * login screen, and the cap timer forces routing if that never happens. Each batch of warm-ups
 * carries a run number, and current() stops a batch once a store failure is shown or a retry
 * starts a new one. A store that fails to open holds the splash on storeProblem until retryStore()
 * reopens it and starts over.
 */
#include "splash_model.h"

#include "log/error_handlers.h"
#include "log/guarded_task.h"
#include "log/startup_log.h"
#include "session_revalidation.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QCoroTimer>
#include <QNetworkAccessManager>

#include <algorithm>
#include <chrono>

namespace {

const QString kPreparing = QStringLiteral("A preparar a tua sessão");
const QString kPreferences = QStringLiteral("A carregar as tuas preferências");
const QString kFavourites = QStringLiteral("A organizar os teus favoritos");
const QString kAlmost = QStringLiteral("Quase pronto");
const QString kReady = QStringLiteral("Pronto a arrancar");
const QString kKeychainLocked =
    QStringLiteral("O porta-chaves do sistema não respondeu. Desbloqueia-o e tenta novamente.");
const QString kStoreUnreadable = QStringLiteral("Não foi possível abrir os teus dados guardados.");

} // namespace

// The status starts at kPreparing, so the view has text before the first warm-up step runs.
SplashModel::SplashModel(StorageService &storage, SecureStorageHelper &secure, LatencyService &latency,
                         QNetworkAccessManager &network, StartupLog &log, ErrorHandlers &errors, SplashTimings timings)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Auth/SplashScreen.qml"))), m_storage(storage),
      m_secure(secure), m_latencyService(latency), m_network(network), m_log(log), m_errors(errors), m_timings(timings),
      m_statusText(kPreparing)
{
    // Single-shot: the cap fires at most once per start, and startWarmups() restarts it for each
    // run.
    m_cap.setSingleShot(true);
    connect(&m_cap, &QTimer::timeout, this, &SplashModel::capStep);
}

// Read one by one by essentialWarmup(). The function-local static is built once, so the returned
// reference stays valid. The order drives the status: after the third key the text turns to
// kFavourites, and after the sixth to kAlmost.
const QStringList &SplashModel::essentialKeys()
{
    static const QStringList keys{
        QStringLiteral("setting_kid_mode"),      QStringLiteral("setting_parental_control"),
        QStringLiteral("velkaran_watch_history"), QStringLiteral("velkaran_favorites"),
        QStringLiteral("velkaran_following"),     QStringLiteral("parental_pin"),
        QStringLiteral("parental_excluded_ids"),  QStringLiteral("kid_excluded_ids")};
    return keys;
}

// Read by backgroundWarmup(). With these 11 keys, each read adds 0.25 / 11 ≈ 0.023 to the
// background's share of the progress.
const QStringList &SplashModel::backgroundKeys()
{
    static const QStringList keys{
        QStringLiteral("setting_kid_mode_intro_shown"), QStringLiteral("velkaran_following_lastseen"),
        QStringLiteral("velkaran_favorites_order"),     QStringLiteral("parental_extra_ids"),
        QStringLiteral("kid_extra_ids"),                QStringLiteral("kid_channel_languages"),
        QStringLiteral("pref_player_engine"),           QStringLiteral("pref_compat_high"),
        QStringLiteral("pref_player_backend"),          QStringLiteral("pref_player_engine_migrated_v1"),
        QStringLiteral("setting_reconnect_attempts")};
    return keys;
}

// Empty until a measurement arrives, and just the grade label when offline. Otherwise it joins
// "Ligação: ", the grade's label, " • " and the milliseconds, ending in e.g. "42 ms".
QString SplashModel::latencyText() const
{
    if (!m_latency)
        return QString();
    if (m_latency->isOffline())
        return latencyGradeLabel(LatencyGrade::offline);
    return QStringLiteral("Ligação: ") + latencyGradeLabel(m_latency->grade) + QStringLiteral(" • ")
        + QString::number(m_latency->ms) + QStringLiteral(" ms");
}

// Without a measurement the badge takes the offline grade's colour.
int SplashModel::latencyTone() const
{
    return int(m_latency ? m_latency->grade : LatencyGrade::offline);
}

void SplashModel::viewBuilt()
{
    log(QStringLiteral("build called (showDeviceSetup=false)"));
}

void SplashModel::log(const QString &message)
{
    m_log.log(QLatin1String(kTag), message);
}

// Progress only grows: values are clamped to 0..1, and any value not above the current one is
// dropped, so the two warm-ups can propose in any interleaving. For example, once the background
// has proposed 0.75, the essential warm-up's 0.40 is ignored. Everything is ignored once the
// screen is no longer shown.
void SplashModel::propose(double value)
{
    if (!isShown())
        return;
    value = std::clamp(value, 0.0, 1.0);
    if (value > m_progress)
        setProgressDirect(value);
}

// Skips the clamp and the only-forward rule; it is used to jump to 1.0. It emits only on a real
// change.
void SplashModel::setProgressDirect(double value)
{
    if (value == m_progress)
        return;
    m_progress = value;
    emit progressChanged();
}

// Status changes that arrive after the screen stops being shown are dropped, as are repeats of the
// current text.
void SplashModel::setStatus(const QString &text)
{
    if (text == m_statusText || !isShown())
        return;
    m_statusText = text;
    emit statusTextChanged();
}

void SplashModel::opened()
{
    // Any exception while starting the warm-ups or the measurement is logged with its stack trace
    // and not rethrown.
    try {
        log(QStringLiteral("initState start"));
        log(QStringLiteral("assembly animation started"));
        // m_started marks the opening, and floorStep() measures the floor from here.
        // startWarmups() does not restart it, so after a retry the floor still counts from the
        // opening.
        m_started.start();

        startWarmups();

        QPointer<SplashModel> self(this);
        // The log line goes through the StartupLog, not the splash, so it is written even if the
        // splash is destroyed before the measurement ends. The result is stored only while the
        // splash exists and is shown.
        StartupLog *startupLog = &m_log;
        m_latencyService.measureLatency().then([self, startupLog](LatencyResult result) {
            startupLog->log(QLatin1String(kTag), QStringLiteral("latency=%1ms grade=%2 via %3")
                                                     .arg(result.ms)
                                                     .arg(latencyGradeName(result.grade), result.label));
            if (self && self->isShown()) {
                self->m_latency = result;
                emit self->latencyChanged();
            }
        });
    } catch (...) {
        log(QStringLiteral("initState FAILED: ") + ErrorHandlers::describe(std::current_exception()) + QLatin1Char('\n')
            + ErrorHandlers::currentStackTrace());
    }
}

void SplashModel::closing()
{
    m_cap.stop();
}

void SplashModel::startWarmups()
{
    // Bumping m_run makes every coroutine of an earlier run fail current() at its next check, so
    // two runs never both write progress after a retry.
    const int run = ++m_run;
    launchGuarded(essentialWarmup(run), this, m_errors);
    launchGuarded(backgroundWarmup(run), this, m_errors);
    m_cap.start(m_timings.capMs);
}

void SplashModel::showStoreProblem(StoreFailure failure)
{
    // Stopping the cap keeps it from routing past the problem. The same text twice is neither
    // logged nor emitted again.
    const QString text = failure == StoreFailure::keychainLocked ? kKeychainLocked : kStoreUnreadable;
    m_cap.stop();
    if (text == m_storeProblem)
        return;
    log(QStringLiteral("store unavailable: ") + text);
    m_storeProblem = text;
    emit storeProblemChanged();
}

void SplashModel::retryStore()
{
    // Ignored when no problem is shown, while a retry is pending, or when off screen, so repeated
    // presses queue at most one reopen. The emit lets the view show retryingStore before the
    // reopen runs.
    if (m_storeProblem.isEmpty() || m_retryingStore || !isShown())
        return;
    m_retryingStore = true;
    emit storeProblemChanged();
    // Asking the keychain may wait for it; not from inside the button's own handler.
    QTimer::singleShot(0, this, &SplashModel::reopenStore);
}

// On failure the retry flag is cleared and emitted first, because showStoreProblem() returns
// without emitting when the text is unchanged. On success the problem, the triggered flag and the
// reason are cleared, so the fresh run can route again.
void SplashModel::reopenStore()
{
    log(QStringLiteral("retrying the store"));
    const StoreFailure failure = m_storage.reopen();
    m_retryingStore = false;
    if (failure != StoreFailure::none) {
        emit storeProblemChanged();
        showStoreProblem(failure);
        return;
    }
    log(QStringLiteral("store open; starting over"));
    m_storeProblem.clear();
    m_triggered = false;
    m_reason.clear();
    emit storeProblemChanged();
    startWarmups();
}

QCoro::Task<> SplashModel::essentialWarmup(int run)
{
    QPointer<SplashModel> self(this);
    // The three start-up tasks interleave: each begins after the others have been started.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // During the yield the splash may be destroyed or the run superseded; the QPointer catches the
    // first case and current() the second.
    if (!self || !current(run))
        co_return;
    QElapsedTimer elapsed;
    elapsed.start();
    setStatus(kPreparing);
    propose(0.05);
    // A failed warmup makes current() false for this run, so the background warm-up of the same
    // run also stops at its next check.
    const StoreFailure failure = m_storage.warmup();
    if (failure != StoreFailure::none) {
        log(QStringLiteral("StorageService.warmup failed: the store cannot be opened"));
        showStoreProblem(failure);
        co_return;
    }
    propose(0.3);
    setStatus(kPreferences);
    const QStringList &keys = essentialKeys();
    // k counts from 1, so the progress after key k is 0.3 + 0.05·k: 0.35 after the first key and
    // 0.70 after the eighth.
    for (int k = 1; k <= keys.size(); ++k) {
        // A key that cannot be read costs only what it holds: the screens read it again later.
        [[maybe_unused]] const StoreRead read = m_secure.safeRead(keys[k - 1]);
        propose(0.3 + 0.05 * k);
        if (k == 3)
            setStatus(kFavourites);
        if (k == 6)
            setStatus(kAlmost);
        // Yields after each key, so the other warm-up and the event loop run between reads.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!self || !current(run))
            co_return;
    }
    log(QStringLiteral("essentials warmup done in %1ms").arg(elapsed.elapsed()));
    // Only the essential warm-up leads to routing; the background warm-up only adds progress.
    co_await floorStep(run);
}

QCoro::Task<> SplashModel::backgroundWarmup(int run)
{
    QPointer<SplashModel> self(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self || !current(run))
        co_return;
    QElapsedTimer elapsed;
    elapsed.start();
    const QStringList &keys = backgroundKeys();
    for (int k = 1; k <= keys.size(); ++k) {
        [[maybe_unused]] const StoreRead read = m_secure.safeRead(keys[k - 1]);
        // The background's share runs from about 0.72 after its first key to 0.95 after its
        // eleventh (0.7 + 0.25·11/11). Because 0.25·k is a double, the division is not integer
        // division.
        propose(0.7 + 0.25 * k / keys.size());
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!self || !current(run))
            co_return;
    }
    log(QStringLiteral("background warmup done in %1ms").arg(elapsed.elapsed()));
    log(QStringLiteral("background warmup done"));
    // When the background warm-up finishes, it fills the bar even if the essentials are still
    // waiting for the floor.
    if (isShown())
        setProgressDirect(1.0);
}

QCoro::Task<> SplashModel::floorStep(int run)
{
    QPointer<SplashModel> self(this);
    log(QStringLiteral("essentials done; waiting for floor"));
    // The floor counts from the opening. With floorMs 2500 and the essentials done at 900 ms, it
    // sleeps 1600 ms; if the essentials finish after the floor, it does not sleep at all.
    const qint64 rest = m_timings.floorMs - m_started.elapsed();
    if (rest > 0) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(rest));
        if (!self)
            co_return;
    }
    // Stops if the cap already routed, the screen closed, or the run was superseded during the
    // sleep.
    if (m_triggered || !isShown() || !current(run))
        co_return;
    setProgressDirect(1.0);
    setStatus(kReady);
    // The settle pause keeps kReady and the full bar on screen for settleMs before routing.
    co_await QCoro::sleepFor(std::chrono::milliseconds(m_timings.settleMs));
    if (!self || !isShown() || !current(run))
        co_return;
    trigger(QStringLiteral("essentials-done"));
}

void SplashModel::capStep()
{
    // The cap never routes past a shown store problem or after routing has already happened.
    if (m_triggered || !isShown() || !m_storeProblem.isEmpty())
        return;
    log(QStringLiteral("splash cap reached (10s) — forcing _afterSplash"));
    trigger(QStringLiteral("cap-reached"));
}

void SplashModel::trigger(const QString &reason)
{
    // Runs at most once per run: the first reason wins, and later triggers from the floor or the
    // cap return here. Off screen, the reason is recorded but nothing navigates.
    if (m_triggered)
        return;
    m_triggered = true;
    m_reason = reason;
    m_cap.stop();
    log(QStringLiteral("_triggerAfterSplash (") + reason + QLatin1Char(')'));
    if (!isShown())
        return;
    log(QStringLiteral("_afterSplash: needsConfirmation=false"));
    navigateToApp();
}

void SplashModel::navigateToApp()
{
    log(QStringLiteral("_navigateToApp begin"));
    if (!isShown())
        return;
    // The activation flag is read from the store here, so a store that fails at this point also
    // stops on the store message instead of routing.
    const StoreResult<bool> stored = m_storage.isActivated();
    if (!stored.ok()) {
        log(QStringLiteral("isActivated FAILED: the store cannot be read\n") + ErrorHandlers::currentStackTrace());
        showStoreProblem(stored.failure);
        return;
    }
    const bool activated = stored.value;
    log(QStringLiteral("_navigateToApp: isActivated=") + (activated ? QStringLiteral("true") : QStringLiteral("false")));
    if (!isShown() || !navigator())
        return;
    if (activated) {
        // The re-check is launched with no context object, unlike the warm-ups, which pass this.
        // The splash moves on without waiting for it, and the shared client reaches it through a
        // QPointer.
        launchGuarded(revalidateInBackground(m_storage, &m_network), nullptr, m_errors);
        log(QStringLiteral("pushing LoadingScreen"));
        navigator()->replaceNamed(QStringLiteral("preloading"), kRouteTransitionMs);
    } else {
        log(QStringLiteral("pushing LoginScreen"));
        navigator()->replaceNamed(QStringLiteral("login"), kRouteTransitionMs);
    }
}
