#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

enum class LatencyGrade { excellent, good, fair, poor, terrible, offline };

// Grade name as written in logs ("excellent", ...) and the Portuguese label; views take the grade's
// colour from the theme.
QString latencyGradeName(LatencyGrade grade);
QString latencyGradeLabel(LatencyGrade grade);
LatencyGrade latencyGradeFor(int ms);

struct LatencyResult
{
    int ms = -1;
    QString host;
    LatencyGrade grade = LatencyGrade::offline;
    // Label of the endpoint that answered ("Akamai Amsterdam", "NovoServe NL"); empty when offline.
    QString label;

    static LatencyResult offline() { return {}; }
    bool isOffline() const { return grade == LatencyGrade::offline; }
};

struct LatencyTimings
{
    int probeTimeoutMs = 2000;
    int samples = 5;
};

// HEAD probes against the two public test endpoints; the average of the kept samples, graded.
class LatencyService
{
public:
    struct Endpoint
    {
        QString label;
        QString baseAddress; // scheme and host, no trailing "/"
    };

    // Endpoints in probing order. Without arguments: VELKARAN_LATENCY_PROBES (comma-separated base
    // addresses with scheme) if set, else "https://" + each build-time probe host.
    LatencyService();
    explicit LatencyService(QList<Endpoint> endpoints, LatencyTimings timings = LatencyTimings());

    static QList<Endpoint> defaultEndpoints();
    const QList<Endpoint> &endpoints() const { return m_endpoints; }

    // Never fails: the offline result when no endpoint answered.
    QCoro::Task<LatencyResult> measureLatency();

    // Average milliseconds from raw samples: the first dropped when there are three or more, then the
    // largest dropped when three or more remain. Nothing for no samples.
    static std::optional<int> averageOfSamples(QList<int> samples);

private:
    QCoro::Task<std::optional<int>> probeHost(QString baseAddress);

    QList<Endpoint> m_endpoints;
    LatencyTimings m_timings;
};
