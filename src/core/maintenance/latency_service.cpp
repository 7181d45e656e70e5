/*
 * Measures network latency to at most two probe endpoints and grades it. measureLatency tries the
 * endpoints in order and probes each with several timed HEAD requests. The first endpoint that
 * answers at least once gives the result, with its host, grade and label; if none answers, the
 * result is offline. Endpoints come from an environment variable or, failing that, from the
 * build's host list.
 */
#include "maintenance/latency_service.h"

#include "build_settings.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <memory>

QString latencyGradeName(LatencyGrade grade)
{
    switch (grade) {
    case LatencyGrade::excellent: return QStringLiteral("excellent");
    case LatencyGrade::good: return QStringLiteral("good");
    case LatencyGrade::fair: return QStringLiteral("fair");
    case LatencyGrade::poor: return QStringLiteral("poor");
    case LatencyGrade::terrible: return QStringLiteral("terrible");
    // offline falls through to the return after the switch, and so does any value outside the
    // enum.
    case LatencyGrade::offline: break;
    }
    return QStringLiteral("offline");
}

QString latencyGradeLabel(LatencyGrade grade)
{
    switch (grade) {
    case LatencyGrade::excellent: return QStringLiteral("Excelente");
    case LatencyGrade::good: return QStringLiteral("Boa");
    case LatencyGrade::fair: return QStringLiteral("Razoável");
    case LatencyGrade::poor: return QStringLiteral("Má");
    case LatencyGrade::terrible: return QStringLiteral("Péssima");
    case LatencyGrade::offline: break;
    }
    return QStringLiteral("Sem ligação");
}

// Each threshold is an exclusive upper bound: 29 ms is excellent, 30 ms is good, 299 ms is poor,
// and 300 ms or more is terrible.
LatencyGrade latencyGradeFor(int ms)
{
    if (ms < 30)
        return LatencyGrade::excellent;
    if (ms < 70)
        return LatencyGrade::good;
    if (ms < 150)
        return LatencyGrade::fair;
    if (ms < 300)
        return LatencyGrade::poor;
    return LatencyGrade::terrible;
}

LatencyService::LatencyService() : LatencyService(defaultEndpoints()) {}

LatencyService::LatencyService(QList<Endpoint> endpoints, LatencyTimings timings)
    : m_endpoints(std::move(endpoints)), m_timings(timings)
{
}

QList<LatencyService::Endpoint> LatencyService::defaultEndpoints()
{
    static const QString labels[] = {QStringLiteral("Akamai Amsterdam"), QStringLiteral("NovoServe NL")};
    QStringList bases;
    const QString overridden = qEnvironmentVariable("VELKARAN_LATENCY_PROBES").trimmed();
    if (!overridden.isEmpty()) {
        for (const QString &base : overridden.split(QLatin1Char(','), Qt::SkipEmptyParts))
            bases << base.trimmed();
    } else {
        for (const QString &host :
             QString::fromLatin1(BuildSettings::kLatencyHosts).split(QLatin1Char(','), Qt::SkipEmptyParts))
            bases << QStringLiteral("https://") + host.trimmed();
    }
    QList<Endpoint> endpoints;
    // Only two labels exist, so at most two bases are used and any further ones are ignored.
    // Trailing slashes are chopped so that probeHost can append exactly one.
    for (int i = 0; i < bases.size() && i < 2; ++i) {
        QString base = bases[i];
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        endpoints.append({labels[i], base});
    }
    return endpoints;
}

// For the samples 40, 12, 15, 14, 50, the first is dropped as warm-up, leaving 12, 15, 14, 50.
// These are sorted and the largest removed, giving 12, 14, 15, which average 13 by integer
// division. With two samples, or three reduced to two, no outlier is removed.
std::optional<int> LatencyService::averageOfSamples(QList<int> samples)
{
    if (samples.isEmpty())
        return std::nullopt;
    if (samples.size() >= 3)
        samples.removeFirst(); // warm-up
    if (samples.size() >= 3) {
        std::sort(samples.begin(), samples.end());
        samples.removeLast();
    }
    qint64 sum = 0;
    for (int s : samples)
        sum += s;
    return int(sum / samples.size());
}

QCoro::Task<std::optional<int>> LatencyService::probeHost(QString baseAddress)
{
    // A dedicated client per probe, gone when the probe ends.
    // Deleted later: the coroutine resumes inside the reply's own signal.
    std::unique_ptr<QNetworkAccessManager, void (*)(QObject *)> client(new QNetworkAccessManager,
                                                                      [](QObject *o) { o->deleteLater(); });
    client->setTransferTimeout(m_timings.probeTimeoutMs);
    QList<int> samples;
    const QUrl url(baseAddress + QLatin1Char('/'));
    for (int i = 0; i < m_timings.samples; ++i) {
        QNetworkRequest request(url);
        // Redirects are not followed, so a 3xx answer counts as a response and the sample times a
        // single exchange.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(m_timings.probeTimeoutMs);
        QElapsedTimer stopwatch;
        stopwatch.start();
        std::unique_ptr<QNetworkReply, void (*)(QObject *)> reply(client->head(request), [](QObject *o) { o->deleteLater(); });
        // Samples run one after another, each timed from sending until its reply finishes.
        co_await reply.get();
        // Any HTTP status is a response; no status means the transport failed and the sample is skipped.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            samples.append(int(stopwatch.elapsed()));
    }
    co_return averageOfSamples(samples);
}

QCoro::Task<LatencyResult> LatencyService::measureLatency()
{
    // Iterates over a copy, so the list stays fixed across the awaits even if the member changes
    // meanwhile.
    const QList<Endpoint> endpoints = m_endpoints;
    for (const Endpoint &endpoint : endpoints) {
        const std::optional<int> ms = co_await probeHost(endpoint.baseAddress);
        if (ms) {
            const QUrl url(endpoint.baseAddress);
            QString host = url.host();
            if (url.port() > 0)
                host += QLatin1Char(':') + QString::number(url.port());
            co_return LatencyResult{*ms, host, latencyGradeFor(*ms), endpoint.label};
        }
    }
    co_return LatencyResult::offline();
}
