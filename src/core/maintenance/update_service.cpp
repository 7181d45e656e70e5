/*
 * Checks the update server's version.json and downloads the installer it names. Both go through
 * HttpFetch with the same connect limit, redirect limit and User-Agent. check() caches a
 * successful decode for cacheMs, read from the injected Clock. downloadApk() writes straight to a
 * new file in an owner-only folder and then compares that file's SHA-256 with the expected hash.
 * Both coroutines hold a QPointer to the service and give up when it was destroyed during the
 * fetch.
 */
#include "maintenance/update_service.h"

#include "api/http_fetch.h"
#include "build_settings.h"
#include "log/console.h"
#include "platform/clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QPointer>

#include <memory>

namespace {
HttpFetch::Options optionsFor(const UpdateTimings &timings, int receiveMs)
{
    HttpFetch::Options options;
    options.connectLimit = std::chrono::milliseconds(timings.connectMs);
    options.receiveLimit = std::chrono::milliseconds(receiveMs);
    options.maxRedirects = UpdateService::kMaxRedirects;
    options.headers = {{QByteArrayLiteral("User-Agent"), QByteArray(UpdateService::kUserAgent)}};
    return options;
}

QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // An unreadable file yields an empty result rather than a partial hash.
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}
} // namespace

UpdateService::UpdateService(QNetworkAccessManager &network, Clock &clock, QString baseUrl, Running running,
                             QString installerFolder, UpdateTimings timings, QObject *parent)
    : QObject(parent), m_network(network), m_clock(clock), m_baseUrl(std::move(baseUrl)),
      m_running(std::move(running)), m_installerFolder(std::move(installerFolder)), m_timings(timings)
{
    while (m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.chop(1);
}

QString UpdateService::defaultBaseUrl()
{
    const QString env = qEnvironmentVariable("VELKARAN_UPDATE_SERVER");
    return env.isEmpty() ? QString::fromLatin1(BuildSettings::kUpdateServer) : env;
}

QString UpdateService::installerPath() const
{
    return QDir(m_installerFolder).filePath(QLatin1String(kInstallerName));
}

QCoro::Task<UpdateInfo> UpdateService::check(bool force)
{
    // A cached answer younger than cacheMs (30 minutes by default) is returned without a request.
    // force skips the cache.
    if (!force && m_cached && m_clock.nowMs() - m_cachedAtMs < m_timings.cacheMs)
        co_return UpdateInfo(*m_cached); // a copy: co_return moves from an lvalue

    // The service may be destroyed while the fetch is pending. The pointer is checked before any
    // member is used after the await.
    QPointer<UpdateService> self(this);
    HttpFetch::Options options = optionsFor(m_timings, m_timings.receiveMs);
    options.headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")});
    options.maxBodyBytes = kMaxVersionBytes;
    auto pending = HttpFetch::get(&m_network, QUrl(m_baseUrl + QStringLiteral("/version.json")), options);
    const HttpFetch::Result answer = co_await std::move(pending);
    // Failed checks are not cached, so the next call asks the server again.
    if (!self || !answer.answered || answer.status >= 400)
        co_return UpdateInfo::failedCheck();
    UpdateInfo info;
    try {
        info = evaluate(answer.body, m_running);
    } catch (const std::exception &error) {
        // evaluate() throws only for text that is not JSON at all. That case is logged and
        // reported as a failed check.
        consoleLine(QStringLiteral("[UPDATE] version.json not understood: ") + QString::fromUtf8(error.what()));
        co_return UpdateInfo::failedCheck();
    }
    m_cached = info;
    m_cachedAtMs = m_clock.nowMs();
    co_return info;
}

QCoro::Task<std::optional<QString>> UpdateService::downloadApk(QString url, QString expectedSha256,
                                                               std::function<void(double)> progress)
{
    const QString path = installerPath();
    // The expected hash is trimmed and lowercased to match the lowercase hex that sha256Of
    // produces.
    const QByteArray expected = expectedSha256.trimmed().toLower().toLatin1();
    // An installer already present with the right hash is reused without downloading. Any other
    // file at that path is deleted first.
    if (QFile::exists(path)) {
        if (sha256Of(path) == expected) {
            if (progress)
                progress(1.0);
            co_return path;
        }
        QFile::remove(path);
    }

    // The installer that is verified is the one that is started: it is created fresh (never an
    // existing file or link) in a folder only this user can enter, so nobody can swap it in between.
    QDir().mkpath(m_installerFolder);
    QFile::setPermissions(m_installerFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // If the folder still lets group or others write, possibly because the permission change did
    // not take effect, nothing is downloaded.
    if (QFileInfo(m_installerFolder).permissions() & (QFile::WriteGroup | QFile::WriteOther))
        co_return std::nullopt;
    auto file = std::make_shared<QFile>(path);
    // NewOnly fails if a file or link already exists at the path, for example because the removal
    // above did not succeed.
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        co_return std::nullopt;
    file->setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    QPointer<UpdateService> self(this);
    HttpFetch::Options options = optionsFor(m_timings, m_timings.downloadReceiveMs);
    options.maxBodyBytes = kMaxInstallerBytes;
    // Written as it arrives, so an installer of any size never sits in memory.
    options.sink = [file](const QByteArray &piece) { return file->write(piece) == piece.size(); };
    // Progress is reported only when the server gives a total size, as a fraction between 0 and 1.
    options.progress = [progress](qint64 received, qint64 total) {
        if (progress && total > 0)
            progress(double(received) / double(total));
    };
    auto pending = HttpFetch::get(&m_network, QUrl(url), options);
    const HttpFetch::Result answer = co_await std::move(pending);
    // The file is closed before hashing so that all written data is on disk. A failed or
    // unanswered download removes the partial file.
    file->close();
    if (!self || !answer.answered || answer.status >= 400) {
        QFile::remove(path);
        co_return std::nullopt;
    }
    // A finished download whose hash does not match is deleted, so a wrong installer is never
    // returned.
    if (sha256Of(path) != expected) {
        QFile::remove(path);
        co_return std::nullopt;
    }
    co_return path;
}
