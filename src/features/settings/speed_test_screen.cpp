/*
 * Runs a two-step connection test and turns its results into display strings for the screen's QML.
 * start() launches the _run coroutine. _run clears old results and awaits a latency measurement,
 * stopping there when offline. Otherwise it awaits a download of the selected endpoint's test
 * file. After each step it stores the result and emits resultsChanged, and every result getter
 * re-reads m_latency and m_throughput. m_cancel exists only during the download, which lets
 * closing() and the destructor cancel it.
 */
#include "speed_test_screen.h"

#include "log/guarded_task.h"
#include <QPointer>

// Holds latency by reference, so the service must outlive the screen; testFiles is looked up by
// the selected endpoint index when the download starts.
SpeedTestScreen::SpeedTestScreen(LatencyService &latency, QList<QUrl> testFiles, ThroughputLimits limits,
                                 QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Settings/SpeedTestScreen.qml")), parent),
      m_latencyService(latency), m_files(std::move(testFiles)), m_limits(limits)
{
}

SpeedTestScreen::~SpeedTestScreen()
{
    // The coroutine can still be awaiting a download when the screen is destroyed, so the download
    // is cancelled here too.
    closing();
}

void SpeedTestScreen::closing()
{
    // m_cancel is set only while the download step is awaited, so outside it this does nothing.
    if (m_cancel)
        m_cancel->cancel();
}

QStringList SpeedTestScreen::endpoints() const
{
    return {QStringLiteral("Akamai Amsterdam"), QStringLiteral("NovoServe NL")};
}

QString SpeedTestScreen::latencyValue() const
{
    // Shows a dash before any measurement and the offline label when latency failed; otherwise a
    // value of 42 shows as "42 ms".
    if (!m_latency)
        return QStringLiteral("—");
    if (m_latency->isOffline())
        return latencyGradeLabel(LatencyGrade::offline);
    return QString::number(m_latency->ms) + QStringLiteral(" ms");
}

QString SpeedTestScreen::latencyGrade() const
{
    return m_latency ? latencyGradeLabel(m_latency->grade) : QString();
}

int SpeedTestScreen::latencyTone() const
{
    // With no result yet the tone is the offline grade's, on the same grade scale verdictGrade
    // uses.
    return int(m_latency ? m_latency->grade : LatencyGrade::offline);
}

QString SpeedTestScreen::downloadValue() const
{
    if (!m_throughput)
        return QStringLiteral("—");
    return QString::number(m_throughput->mbps, 'f', 1) + QStringLiteral(" Mbps");
}

QString SpeedTestScreen::downloadDetail() const
{
    if (!m_throughput)
        return {};
    // Converts bytes to binary megabytes and milliseconds to seconds, one decimal each: 15728640
    // bytes in 3200 ms gives "15.0 MB em 3.2s".
    return QString::number(double(m_throughput->bytes) / 1024 / 1024, 'f', 1) + QStringLiteral(" MB em ")
           + QString::number(double(m_throughput->elapsedMs) / 1000, 'f', 1) + QStringLiteral("s");
}

QString SpeedTestScreen::startLabel() const
{
    return m_running ? QStringLiteral("A testar...") : QStringLiteral("Iniciar teste");
}

// Gives the worst of a download-speed band and the latency grade, because each check passes only
// if both the speed and the grade clear it. For example, 20 Mbps with grade good gives good, 3
// Mbps with grade excellent gives poor, and 10 Mbps with grade terrible gives terrible. An empty
// result means there is no verdict yet.
QString SpeedTestScreen::_overallLabel(const std::optional<LatencyResult> &latency,
                                       const std::optional<ThroughputResult> &throughput)
{
    if (!latency)
        return {};
    const LatencyGrade g = latency->grade;
    // Offline ends the test before any download, and the card still says so.
    if (g == LatencyGrade::offline)
        return latencyGradeLabel(LatencyGrade::offline);
    if (!throughput)
        return {};
    const double mbps = throughput->mbps;
    if (mbps < 1.5 || g == LatencyGrade::terrible)
        return latencyGradeLabel(LatencyGrade::terrible);
    if (mbps < 5 || g == LatencyGrade::poor)
        return latencyGradeLabel(LatencyGrade::poor);
    if (mbps < 15 || g == LatencyGrade::fair)
        return latencyGradeLabel(LatencyGrade::fair);
    // By here the grade has cleared offline, terrible, poor and fair, so excellent needs at least
    // 40 Mbps and a grade other than good; 50 Mbps with grade good stays good.
    if (mbps >= 40 && g != LatencyGrade::good)
        return latencyGradeLabel(LatencyGrade::excellent);
    return latencyGradeLabel(LatencyGrade::good);
}

// An empty label (no verdict yet) and any label matching no grade both give offline; otherwise the
// result is the grade whose label equals it.
LatencyGrade SpeedTestScreen::verdictGradeOf(const QString &label)
{
    if (label.isEmpty())
        return LatencyGrade::offline;
    if (label == latencyGradeLabel(LatencyGrade::offline))
        return LatencyGrade::terrible;
    for (LatencyGrade g : {LatencyGrade::excellent, LatencyGrade::good, LatencyGrade::fair, LatencyGrade::poor,
                           LatencyGrade::terrible})
        if (label == latencyGradeLabel(g))
            return g;
    return LatencyGrade::offline;
}

void SpeedTestScreen::selectEndpoint(int endpoint)
{
    // Ignored while a test runs, because _run reads m_selected only after latency and a change
    // would swap the file mid-test. Also ignored outside the Endpoint range; re-selecting the
    // current one emits nothing.
    if (m_running || endpoint < linode || endpoint > novoserve || endpoint == m_selected)
        return;
    m_selected = endpoint;
    emit selectedEndpointChanged();
}

void SpeedTestScreen::start()
{
    // Presses while a test runs are ignored; m_running itself is set inside _run.
    if (m_running)
        return;
    launchGuarded(_run(), this);
}

void SpeedTestScreen::setRunning(bool on)
{
    // Emits only on a real change, so repeated calls do not re-trigger QML bindings.
    if (m_running == on)
        return;
    m_running = on;
    emit runningChanged();
}

void SpeedTestScreen::setStatus(const QString &text)
{
    // Same change-only rule as setRunning.
    if (m_status == text)
        return;
    m_status = text;
    emit statusChanged();
}

QCoro::Task<> SpeedTestScreen::_run()
{
    // The screen can be destroyed while a measurement is awaited; self then turns null, and each
    // resume checks it before touching any member.
    QPointer<SpeedTestScreen> self(this);
    setRunning(true);
    setStatus(QStringLiteral("A medir latência..."));
    // Old results are cleared and announced first, so the cards return to their placeholders while
    // the new test runs.
    m_latency.reset();
    m_throughput.reset();
    m_throughputError.clear();
    emit resultsChanged();

    const LatencyResult latency = co_await m_latencyService.measureLatency();
    if (!self)
        co_return;
    m_latency = latency;
    emit resultsChanged();
    // An offline result ends the test with no download; the verdict already reads offline from
    // m_latency alone.
    if (latency.isOffline()) {
        setStatus(QStringLiteral("Sem ligação — verifica a internet"));
        setRunning(false);
        co_return;
    }
    setStatus(QStringLiteral("A medir velocidade de descarga..."));

    // Created before the await so closing() can cancel this download, and reset as soon as it
    // returns.
    m_cancel = std::make_shared<DownloadCancel>();
    // QList::value gives an empty QUrl when m_selected has no matching file.
    const QUrl file = m_files.value(m_selected);
    const ThroughputOutcome outcome = co_await measureThroughput(file, m_cancel, m_limits);
    if (!self)
        co_return;
    m_cancel.reset();
    // A failed download leaves m_throughput empty and its error, if any, in m_throughputError; the
    // verdict then stays empty.
    m_throughput = outcome.result;
    m_throughputError = outcome.error;
    emit resultsChanged();
    if (outcome.result)
        setStatus(QStringLiteral("Teste concluído"));
    else
        setStatus(outcome.error.isEmpty() ? QStringLiteral("Falha no teste de descarga") : outcome.error);
    setRunning(false);
}
