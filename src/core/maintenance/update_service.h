#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Clock;
class QNetworkAccessManager;

struct UpdateInfo
{
    bool available = false;
    bool mandatory = false;
    bool failed = false;
    std::optional<QString> version;
    std::optional<qint64> versionCode;
    std::optional<QString> downloadUrl;
    std::optional<QString> sha256;
    std::optional<double> sizeMb;
    std::optional<QString> changelog;

    static UpdateInfo noUpdate() { return {}; }
    static UpdateInfo failedCheck()
    {
        UpdateInfo info;
        info.failed = true;
        return info;
    }
};

struct UpdateTimings
{
    static constexpr int kConnectMs = 10'000;
    static constexpr int kReceiveMs = 15'000;
    static constexpr int kDownloadReceiveMs = 600'000;
    static constexpr qint64 kCacheMs = 30 * 60 * 1000;
    int connectMs = kConnectMs;
    int receiveMs = kReceiveMs;
    int downloadReceiveMs = kDownloadReceiveMs;
    qint64 cacheMs = kCacheMs;
};

// Asks the update server for a newer version and fetches its installer, verified by SHA-256.
// Nothing here throws: a failed check is UpdateInfo::failedCheck(), a failed download no path.
class UpdateService : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kUserAgent = "VelkaranTV-Windows/1.0";
    static constexpr const char *kInstallerName = "VelkaranPlayer-Setup.exe";
    static constexpr int kMaxRedirects = 3;
    static constexpr qint64 kMaxVersionBytes = 1024 * 1024;
    // Far above any installer; a server that never stops sending must not fill the disk.
    static constexpr qint64 kMaxInstallerBytes = 2LL * 1024 * 1024 * 1024;

    struct Running
    {
        QString version;     // e.g. "7.0.0"
        QString buildNumber; // 0 when not a number
    };

    // baseUrl: the update server (scheme included, no trailing "/"); installerFolder: where the
    // installer is downloaded; it is made private to this user (0700) before anything is written.
    UpdateService(QNetworkAccessManager &network, Clock &clock, QString baseUrl, Running running,
                  QString installerFolder, UpdateTimings timings = {}, QObject *parent = nullptr);

    // VELKARAN_UPDATE_SERVER, else the build setting.
    static QString defaultBaseUrl();

    QCoro::Task<UpdateInfo> check(bool force = false);
    QCoro::Task<std::optional<QString>> downloadApk(QString url, QString expectedSha256,
                                                    std::function<void(double)> progress);

    QString installerPath() const;

    // Positive when a is newer than b ("1.10.0" vs "1.9.3"), 0 when equal ("1.2" vs "1.2.0").
    static int compareDotted(const QString &a, const QString &b);
    // Decodes a version document against the running version; no-update for anything incomplete.
    static UpdateInfo evaluate(const QByteArray &body, const Running &running);

private:
    QNetworkAccessManager &m_network;
    Clock &m_clock;
    QString m_baseUrl;
    Running m_running;
    QString m_installerFolder;
    UpdateTimings m_timings;
    std::optional<UpdateInfo> m_cached;
    qint64 m_cachedAtMs = 0;
};
