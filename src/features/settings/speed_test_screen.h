/*
 * Declares the QML view model of the speed test: read-only properties, a start button and an
 * endpoint choice, all backed by the private state that _run fills. Every result property shares
 * resultsChanged, while running and startLabel share runningChanged. verdict and verdictGrade are
 * computed anew from the stored results on each read.
 */
#pragma once

#include "maintenance/latency_service.h"
#include "maintenance/throughput_meter.h"
#include "screen_navigator.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// The connection diagnosis: latency to the public test endpoints, download speed from the selected
// endpoint's test file, and an overall verdict.
class SpeedTestScreen : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened from the settings")
    Q_PROPERTY(QStringList endpoints READ endpoints CONSTANT)
    Q_PROPERTY(int selectedEndpoint READ selectedEndpoint NOTIFY selectedEndpointChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString latencyValue READ latencyValue NOTIFY resultsChanged)
    Q_PROPERTY(QString latencyGrade READ latencyGrade NOTIFY resultsChanged)
    Q_PROPERTY(int latencyTone READ latencyTone NOTIFY resultsChanged)
    Q_PROPERTY(QString downloadValue READ downloadValue NOTIFY resultsChanged)
    Q_PROPERTY(QString downloadDetail READ downloadDetail NOTIFY resultsChanged)
    Q_PROPERTY(QString verdict READ verdict NOTIFY resultsChanged)
    Q_PROPERTY(int verdictGrade READ verdictGrade NOTIFY resultsChanged)
    Q_PROPERTY(QString startLabel READ startLabel NOTIFY runningChanged)

public:
    // Values selectEndpoint accepts, from linode to novoserve; m_selected uses them as an index
    // into m_files.
    enum Endpoint { linode = 0, novoserve = 1 };

    SpeedTestScreen(LatencyService &latency, QList<QUrl> testFiles, ThroughputLimits limits = {},
                    QObject *parent = nullptr);
    ~SpeedTestScreen() override;

    QStringList endpoints() const;
    int selectedEndpoint() const { return m_selected; }
    bool running() const { return m_running; }
    QString status() const { return m_status; }
    QString latencyValue() const;
    QString latencyGrade() const;
    int latencyTone() const; // the grade whose theme colour the latency shows
    QString downloadValue() const;
    QString downloadDetail() const;
    // Recomputed on every read from m_latency and m_throughput; nothing is cached.
    QString verdict() const { return _overallLabel(m_latency, m_throughput); }
    int verdictGrade() const { return int(verdictGradeOf(verdict())); }
    QString startLabel() const;

    // Raw results, empty until the matching step of the current test has stored one.
    const std::optional<LatencyResult> &latency() const { return m_latency; }
    const std::optional<ThroughputResult> &throughput() const { return m_throughput; }
    QString throughputError() const { return m_throughputError; }

    // Static, so the verdict rules can be evaluated for any pair of results without a screen.
    static QString _overallLabel(const std::optional<LatencyResult> &latency,
                                 const std::optional<ThroughputResult> &throughput);
    // The grade whose colour shows the verdict (the colour of "Sem ligação" is the worst grade's).
    static LatencyGrade verdictGradeOf(const QString &label);

    Q_INVOKABLE void selectEndpoint(int endpoint);
    // The start button.
    Q_INVOKABLE void start();

signals:
    void selectedEndpointChanged();
    void runningChanged();
    void statusChanged();
    // One signal for all result-derived properties, emitted when results are cleared and after
    // each measurement step.
    void resultsChanged();

protected:
    // Cancels an in-flight download; the destructor calls it as well.
    void closing() override;

private:
    QCoro::Task<> _run();
    void setRunning(bool on);
    void setStatus(const QString &text);

    LatencyService &m_latencyService;
    QList<QUrl> m_files;
    ThroughputLimits m_limits;
    int m_selected = linode;
    bool m_running = false;
    QString m_status;
    std::optional<LatencyResult> m_latency;
    std::optional<ThroughputResult> m_throughput;
    QString m_throughputError;
    // Non-null only while the download step is awaited; closing() cancels through it.
    std::shared_ptr<DownloadCancel> m_cancel;
};
