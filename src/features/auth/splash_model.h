#pragma once

#include "maintenance/latency_service.h"
#include "screen_navigator.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class ErrorHandlers;
class QNetworkAccessManager;
class SecureStorageHelper;
class StartupLog;
class StorageService;
enum class StoreFailure;

// Durations of the splash; tests shorten them.
struct SplashTimings
{
    int floorMs = 2500;   // the least time before routing after the essential warm-up
    int settleMs = 200;   // "Pronto a arrancar" shown this long before routing
    int capMs = 10000;    // routing starts at the latest after this
    int assemblyMs = 1800;
    int spinMs = 8000;
};

// The first screen: warms the store's caches, measures latency, then routes to the preloading screen
// (a line is stored) or to the login, each by a 600 ms cross-fade.
// A store that cannot be opened (the keychain locked or not answering) stops the splash on a message
// with "Tentar novamente", which asks for the key again and, once the store answers, starts over.
class SplashModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the navigator")
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(bool hasLatency READ hasLatency NOTIFY latencyChanged)
    Q_PROPERTY(bool latencyOffline READ latencyOffline NOTIFY latencyChanged)
    Q_PROPERTY(QString latencyText READ latencyText NOTIFY latencyChanged)
    Q_PROPERTY(int latencyTone READ latencyTone NOTIFY latencyChanged)
    Q_PROPERTY(int assemblyMs READ assemblyMs CONSTANT)
    Q_PROPERTY(int spinMs READ spinMs CONSTANT)
    // Why the store cannot be opened, shown instead of the progress; empty while it answers.
    Q_PROPERTY(QString storeProblem READ storeProblem NOTIFY storeProblemChanged)
    Q_PROPERTY(bool retryingStore READ retryingStore NOTIFY storeProblemChanged)

public:
    static constexpr const char *kTag = "Splash";
    static constexpr int kRouteTransitionMs = 600;

    SplashModel(StorageService &storage, SecureStorageHelper &secure, LatencyService &latency,
                QNetworkAccessManager &network, StartupLog &log, ErrorHandlers &errors,
                SplashTimings timings = SplashTimings());

    double progress() const { return m_progress; }
    QString statusText() const { return m_statusText; }
    bool hasLatency() const { return m_latency.has_value(); }
    bool latencyOffline() const { return m_latency && m_latency->isOffline(); }
    QString latencyText() const;
    int latencyTone() const; // the grade whose theme colour the badge shows
    int assemblyMs() const { return m_timings.assemblyMs; }
    int spinMs() const { return m_timings.spinMs; }
    QString storeProblem() const { return m_storeProblem; }
    bool retryingStore() const { return m_retryingStore; }

    // The reason routing was triggered with ("essentials-done", "cap-reached"), empty before.
    QString routeReason() const { return m_reason; }

    // The view reports each build.
    Q_INVOKABLE void viewBuilt();
    // "Tentar novamente" under a store problem.
    Q_INVOKABLE void retryStore();

    static const QStringList &essentialKeys();
    static const QStringList &backgroundKeys();

signals:
    void progressChanged();
    void statusTextChanged();
    void latencyChanged();
    void storeProblemChanged();

protected:
    void opened() override;
    void closing() override;

private:
    void log(const QString &message);
    void propose(double value);
    void setProgressDirect(double value);
    void setStatus(const QString &text);
    void startWarmups();
    QCoro::Task<> essentialWarmup(int run);
    QCoro::Task<> backgroundWarmup(int run);
    QCoro::Task<> floorStep(int run);
    // False once a store problem stopped this run or a retry started another.
    bool current(int run) const { return run == m_run && m_storeProblem.isEmpty(); }
    void showStoreProblem(StoreFailure failure);
    void reopenStore();
    void capStep();
    void trigger(const QString &reason);
    void navigateToApp();

    StorageService &m_storage;
    SecureStorageHelper &m_secure;
    LatencyService &m_latencyService;
    QNetworkAccessManager &m_network;
    StartupLog &m_log;
    ErrorHandlers &m_errors;
    SplashTimings m_timings;

    double m_progress = 0;
    QString m_statusText;
    std::optional<LatencyResult> m_latency;
    bool m_triggered = false;
    QString m_reason;
    QElapsedTimer m_started;
    QTimer m_cap;
    int m_run = 0; // the warm-ups of an earlier run stop when a retry starts over
    QString m_storeProblem;
    bool m_retryingStore = false;
};
