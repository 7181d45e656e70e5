#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

struct ThroughputResult
{
    double mbps = 0;
    qint64 bytes = 0;
    qint64 elapsedMs = 0;
};

// The download either measured something or ended in one of the stated error texts.
struct ThroughputOutcome
{
    std::optional<ThroughputResult> result;
    QString error;
};

struct ThroughputLimits
{
    static constexpr int kConnectMs = 5000;
    static constexpr int kReceiveMs = 20000;
    static constexpr qint64 kMaxBytes = 10LL * 1024 * 1024;
    static constexpr int kMaxElapsedMs = 20000;
    // Below this a time-out or network failure is an error; above it, the end of the measurement.
    static constexpr qint64 kMinPartialBytes = 102400;
    int connectMs = kConnectMs;
    int receiveMs = kReceiveMs;
    qint64 maxBytes = kMaxBytes;
    int maxElapsedMs = kMaxElapsedMs;
    qint64 minPartialBytes = kMinPartialBytes;
};

// Stops a running download from outside (the screen that started it went away).
class DownloadCancel
{
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }

private:
    friend class ThroughputRun;
    bool m_cancelled = false;
    std::function<void()> m_abort;
};

// Download speed against a large test file: stops at maxBytes or at the first chunk after
// maxElapsedMs, whichever comes first. Never fails; the outcome carries the error text.
QCoro::Task<ThroughputOutcome> measureThroughput(QUrl address, std::shared_ptr<DownloadCancel> cancel,
                                                 ThroughputLimits limits = {});

// Megabits per second; none when nothing arrived or no time passed.
std::optional<ThroughputResult> throughputOf(qint64 bytes, qint64 elapsedMs);

// The test files, in endpoint order: VELKARAN_SPEEDTEST_FILES (comma-separated) if set, else the
// build's own.
QList<QUrl> speedTestFiles();
