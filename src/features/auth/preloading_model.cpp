/*
 * Runs the preloading checklist: opened and retry both call start, which bumps a generation number
 * and launches run for it. run validates the stored credentials, then fetches the five lists
 * through step, each raced against stepLimitMs by completesWithin, and marks each item Done or
 * Error in order. A newer generation, a destroyed model or a hidden screen makes an older run stop
 * at its next await. With no errors it waits finishDelayMs and replaces itself with home.
 */
#include "preloading_model.h"

#include "api/xtream_service.h"
#include "log/guarded_task.h"
#include "platform/allocator_policy.h"
#include "storage/storage_service.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace {

// Settles once: with true when the step's task completed, with false when its time ran out. The
// task is not cancelled by the time limit; it finishes in the background (and fills the cache).
class StepRace : public QObject
{
    Q_OBJECT
public:
    std::optional<bool> result;
    // Only the first call counts; whichever of completion and timeout comes second is ignored.
    void settle(bool completed)
    {
        if (result)
            return;
        result = completed;
        emit settled();
    }
signals:
    void settled();
};

template<typename T>
QCoro::Task<bool> completesWithin(QCoro::Task<T> task, int limitMs)
{
    // The race has no parent and is freed with deleteLater once its result has been read.
    auto *race = new StepRace;
    QCoro::connect(std::move(task), race, [race] { race->settle(true); });
    QTimer::singleShot(limitMs, race, [race] { race->settle(false); });
    // Awaits settled only when no result is set yet, since a settled signal already sent would not
    // be seen.
    if (!race->result)
        co_await qCoro(race, &StepRace::settled);
    const bool completed = *race->result;
    race->deleteLater();
    co_return completed;
}

} // namespace

// m_status starts with five Waiting entries, one per label, matching the five indices step
// handles.
PreloadingModel::PreloadingModel(XtreamService &xtream, StorageService &storage, ErrorHandlers &errors,
                                 PreloadingTimings timings)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Auth/PreloadingScreen.qml"))), m_xtream(xtream),
      m_storage(storage), m_errors(errors), m_timings(timings), m_status(5, Waiting)
{
}

QStringList PreloadingModel::labels()
{
    return {QStringLiteral("Live TV"), QStringLiteral("Filmes"), QStringLiteral("Séries"),
            QStringLiteral("Rádio / Categorias"), QStringLiteral("Informações da conta")};
}

QVariantList PreloadingModel::items() const
{
    QVariantList out;
    const QStringList names = labels();
    for (int i = 0; i < names.size(); ++i)
        out.append(QVariantMap{{QStringLiteral("label"), names[i]}, {QStringLiteral("status"), int(m_status[i])}});
    return out;
}

void PreloadingModel::setStatus(int index, LoadStatus status)
{
    if (m_status[index] == status)
        return;
    m_status[index] = status;
    emit itemsChanged();
}

void PreloadingModel::setError(bool value)
{
    if (value == m_hasError)
        return;
    m_hasError = value;
    emit hasErrorChanged();
}

void PreloadingModel::opened()
{
    start();
}

void PreloadingModel::retry()
{
    for (int i = 0; i < m_status.size(); ++i)
        m_status[i] = Waiting;
    emit itemsChanged();
    start();
}

void PreloadingModel::start()
{
    const int generation = ++m_generation;
    // The callback handed to launchGuarded acts only for the newest generation; it turns items
    // still Loading into Error and raises hasError.
    launchGuarded(run(generation), this, m_errors, [this, generation] {
        if (generation != m_generation)
            return;
        for (int i = 0; i < m_status.size(); ++i) {
            if (m_status[i] == Loading)
                setStatus(i, Error);
        }
        setError(true);
    });
}

QCoro::Task<bool> PreloadingModel::step(int index)
{
    const int limit = m_timings.stepLimitMs;
    switch (index) {
    case 0: return completesWithin(m_xtream.getLiveChannels(), limit);
    case 1: return completesWithin(m_xtream.getMovies(), limit);
    case 2: return completesWithin(m_xtream.getSeries(), limit);
    case 3: return completesWithin(m_xtream.getLiveCategories(), limit);
    default: return completesWithin(m_xtream.getAccountInfo(), limit);
    }
}

QCoro::Task<> PreloadingModel::run(int generation)
{
    QPointer<PreloadingModel> self(this);
    // A run is current while the model exists, is shown and no newer start has bumped the
    // generation.
    auto current = [&] { return self && self->isShown() && self->m_generation == generation; };
    setError(false);
    const CredentialsCheck check = co_await m_xtream.validateCredentials();
    if (!current())
        co_return;
    // A network failure marks only the first item as Error and leaves the rest Waiting for a
    // retry.
    if (check == CredentialsCheck::networkError) {
        setStatus(0, Error);
        setError(true);
        co_return;
    }
    if (check == CredentialsCheck::invalid) {
        // A rejected line clears the sign-in and the API cache, then returns to the login screen
        // after kToLoginMs.
        m_storage.clearSignIn();
        m_xtream.clearCache();
        if (navigator())
            navigator()->replaceNamed(QStringLiteral("login"), kToLoginMs);
        co_return;
    }
    // The next list is asked for while this one is still arriving and being decoded, so the wire
    // never waits for the end of a decode. The checklist still moves one item at a time.
    std::optional<QCoro::Task<bool>> ahead;
    for (int i = 0; i < m_status.size(); ++i) {
        setStatus(i, Loading);
        // With five items: i=0 awaits step(0) and starts step(1); i=1 awaits that step(1) and
        // starts step(2); i=4 awaits step(4) and starts nothing.
        QCoro::Task<bool> running = ahead ? std::move(*ahead) : step(i);
        ahead.reset();
        if (i + 1 < m_status.size())
            ahead.emplace(step(i + 1));
        const bool completed = co_await std::move(running);
        if (!current())
            co_return;
        setStatus(i, completed ? Done : Error);
        if (!completed)
            setError(true);
    }
    giveBackFreeMemory();
    // After any Error the screen stays, showing hasError, until retry.
    if (m_hasError)
        co_return;
    co_await QCoro::sleepFor(std::chrono::milliseconds(m_timings.finishDelayMs));
    // Rechecked after the pause, since a retry or leaving the screen can happen while it sleeps.
    if (!current() || m_hasError)
        co_return;
    if (navigator())
        navigator()->replaceNamed(QStringLiteral("home"), kToHomeMs);
}

#include "preloading_model.moc"
