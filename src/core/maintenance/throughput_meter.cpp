/*
 * Measures download speed by fetching a test file and counting its bytes. measureThroughput builds
 * a ThroughputRun, which sends a GET on its own network client and discards the body as it
 * arrives. One timer enforces first the connect limit and then the receive limit. The run installs
 * the abort hook through which a DownloadCancel stops the reply, and clears it again. The run ends
 * exactly once, in finish(), which emits done. The coroutine wakes on done and returns either a
 * ThroughputResult from throughputOf or an error text.
 */
#include "maintenance/throughput_meter.h"

#include "build_settings.h"

#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

// The flag is set before the abort so that onFinished, when the aborted reply reports, reads the
// end as a cancellation. m_abort is empty while no run is alive.
void DownloadCancel::cancel()
{
    m_cancelled = true;
    if (m_abort)
        m_abort();
}

// One download on its own client. Signals arrive on the interface thread; `done` fires once.
class ThroughputRun : public QObject
{
    Q_OBJECT
public:
    ThroughputRun(const QUrl &address, std::shared_ptr<DownloadCancel> cancel, ThroughputLimits limits)
        : m_cancel(std::move(cancel)), m_limits(limits)
    {
        // One timer serves both limits. Every start() replaces the previous deadline, so the
        // running limit is whichever was started last.
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_timedOut = true;
            if (m_reply)
                m_reply->abort();
        });
        QNetworkRequest request(address);
        // Redirects are followed unless they lower security, for example from https to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        // The stopwatch starts before the request, so the elapsed time includes connecting and
        // waiting for the first byte.
        m_stopwatch.start();
        m_reply = m_client.get(request);
        m_timer.start(m_limits.connectMs);
        // The connect limit covers reaching the server; once the request is out, the wait for the answer
        // is a receive wait.
        connect(m_reply, &QNetworkReply::requestSent, this, [this] {
            if (!m_finished && !m_headersSeen)
                m_timer.start(m_limits.receiveMs);
        });
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &ThroughputRun::onHeaders);
        connect(m_reply, &QNetworkReply::readyRead, this, &ThroughputRun::onData);
        connect(m_reply, &QNetworkReply::finished, this, &ThroughputRun::onFinished);
        // The cancel object is shared with the caller and can outlive the run, so the hook checks
        // that the run still exists.
        QPointer<ThroughputRun> self(this);
        m_cancel->m_abort = [self] {
            if (self && self->m_reply)
                self->m_reply->abort();
        };
    }
    ~ThroughputRun() override
    {
        // The hook is cleared so that a later cancel() cannot reach a destroyed run. The reply is
        // disconnected before the abort so that no handler runs on this dying object.
        m_cancel->m_abort = nullptr;
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
        }
    }

    ThroughputOutcome outcome;

signals:
    void done();

private:
    void onHeaders()
    {
        if (m_headersSeen || m_finished)
            return;
        // metaDataChanged can fire more than once. m_headersSeen makes only the first non-redirect
        // answer count.
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A redirect's own headers come first; the followed answer brings its own.
        if (status.isValid() && status.toInt() >= 300 && status.toInt() < 400)
            return;
        m_headersSeen = true;
        // A missing status is treated as a failure, giving "HTTP ?". A 404 gives "HTTP 404".
        if (!status.isValid() || status.toInt() >= 400) {
            const QString code = status.isValid() ? QString::number(status.toInt()) : QStringLiteral("?");
            finish({std::nullopt, QStringLiteral("HTTP ") + code});
            return;
        }
        m_timer.start(m_limits.receiveMs);
    }

    void onData()
    {
        if (m_finished)
            return;
        if (!m_headersSeen) {
            onHeaders();
            if (m_finished)
                return;
        }
        // The body is skipped, not stored. Each chunk restarts the receive limit, so that limit
        // bounds the gap between chunks, not the whole download.
        m_bytes += m_reply->skip(m_reply->bytesAvailable());
        m_timer.start(m_limits.receiveMs);
        // Both stop conditions are checked only when a chunk arrives. With the defaults the run
        // ends at 10 MiB, or at the first chunk after 20 s.
        if (m_bytes >= m_limits.maxBytes || m_stopwatch.elapsed() >= m_limits.maxElapsedMs)
            measured();
    }

    void onFinished()
    {
        if (m_finished)
            return;
        // A reply can finish cleanly without metaDataChanged or readyRead, as with an empty body.
        // It is still checked here, and zero bytes become "Resposta vazia" in measured().
        if (m_reply->error() == QNetworkReply::NoError) {
            if (!m_headersSeen)
                onHeaders();
            if (m_finished)
                return;
            m_bytes += m_reply->skip(m_reply->bytesAvailable());
            measured();
            return;
        }
        // Cancellation is checked before the partial-data rule, so a cancelled run reports
        // "Cancelado" even after receiving plenty of data.
        if (m_cancel->isCancelled()) {
            finish({std::nullopt, QStringLiteral("Cancelado")});
            return;
        }
        // The timer's own abort shows up as a cancel error, so m_timedOut records that case.
        const bool timedOut = m_timedOut || m_reply->error() == QNetworkReply::TimeoutError;
        // A failure after enough data still counts: a time-out after 5 MB measures those 5 MB over
        // the elapsed time.
        if (m_bytes >= m_limits.minPartialBytes) {
            measured();
            return;
        }
        if (timedOut)
            finish({std::nullopt, QStringLiteral("Timeout (sem resposta do servidor)")});
        else
            finish({std::nullopt, QStringLiteral("Falha de rede: ") + m_reply->errorString()});
    }

    void measured()
    {
        const qint64 elapsed = m_stopwatch.elapsed();
        const auto result = throughputOf(m_bytes, elapsed);
        finish(result ? ThroughputOutcome{result, {}} : ThroughputOutcome{std::nullopt, QStringLiteral("Resposta vazia")});
    }

    void finish(ThroughputOutcome o)
    {
        if (m_finished)
            return;
        m_finished = true;
        // The timer is stopped and m_reply cleared so that a late time-out and the destructor do
        // not abort the reply again.
        m_timer.stop();
        outcome = std::move(o);
        // The rest of the stream is not wanted.
        if (m_reply) {
            m_reply->disconnect(this);
            // Not from inside the reply's own signal: the reply then reports its error twice.
            QPointer<QNetworkReply> reply = m_reply;
            m_reply = nullptr;
            QMetaObject::invokeMethod(
                reply, [reply] {
                    if (reply) {
                        reply->abort();
                        reply->deleteLater();
                    }
                },
                Qt::QueuedConnection);
        }
        // outcome is set before done is emitted, because the waiting coroutine reads it as soon as
        // done fires.
        emit done();
    }

    QNetworkAccessManager m_client;
    QPointer<QNetworkReply> m_reply;
    std::shared_ptr<DownloadCancel> m_cancel;
    ThroughputLimits m_limits;
    QElapsedTimer m_stopwatch;
    QTimer m_timer;
    qint64 m_bytes = 0;
    bool m_headersSeen = false;
    bool m_timedOut = false;
    bool m_finished = false;
};

std::optional<ThroughputResult> throughputOf(qint64 bytes, qint64 elapsedMs)
{
    if (elapsedMs < 1 || bytes == 0)
        return std::nullopt;
    // Example: 10,485,760 bytes in 2000 ms give 83.886 megabits over 2 s, which is about 41.9
    // Mbps.
    return ThroughputResult{double(bytes) * 8 / 1000000 / (double(elapsedMs) / 1000), bytes, elapsedMs};
}

QCoro::Task<ThroughputOutcome> measureThroughput(QUrl address, std::shared_ptr<DownloadCancel> cancel,
                                                 ThroughputLimits limits)
{
    // A null cancel is replaced so that the run can always use it. An already cancelled request
    // never touches the network.
    if (!cancel)
        cancel = std::make_shared<DownloadCancel>();
    if (cancel->isCancelled())
        co_return ThroughputOutcome{std::nullopt, QStringLiteral("Cancelado")};
    // An address without a scheme, such as "example.com/file", is rejected here.
    if (!address.isValid() || address.scheme().isEmpty())
        co_return ThroughputOutcome{std::nullopt, QStringLiteral("Erro: endereço inválido (") + address.toString() + QLatin1Char(')')};
    // Deleted later: the coroutine resumes inside the run's own signal.
    std::unique_ptr<ThroughputRun, void (*)(QObject *)> run(new ThroughputRun(address, cancel, limits),
                                                            [](QObject *o) { o->deleteLater(); });
    co_await qCoro(run.get(), &ThroughputRun::done);
    co_return run->outcome;
}

QList<QUrl> speedTestFiles()
{
    QString list = qEnvironmentVariable("VELKARAN_SPEEDTEST_FILES").trimmed();
    if (list.isEmpty())
        list = QString::fromLatin1(BuildSettings::kSpeedTestFiles);
    QList<QUrl> files;
    // Empty entries between commas are skipped, so "a,,b" yields two addresses. Validity is
    // checked later, by measureThroughput.
    for (const QString &address : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        files << QUrl(address.trimmed());
    return files;
}

#include "throughput_meter.moc"
