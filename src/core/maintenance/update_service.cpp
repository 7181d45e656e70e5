#include "maintenance/update_service.h"

#include "api/http_fetch.h"
#include "build_settings.h"
#include "log/console.h"
#include "platform/clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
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

std::optional<double> numberOf(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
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

int UpdateService::compareDotted(const QString &a, const QString &b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qlonglong x = i < pa.size() ? pa.at(i).toLongLong() : 0; // not a number reads as 0
        const qlonglong y = i < pb.size() ? pb.at(i).toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

UpdateInfo UpdateService::evaluate(const QByteArray &body, const Running &running)
{
    QString text = QString::fromUtf8(body);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text = text.trimmed();
    if (text.isEmpty())
        return UpdateInfo::noUpdate();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        // Qt reads only objects and arrays at the top; a lone null, number or string is still JSON,
        // just not an object.
        QJsonParseError wrapped{};
        QJsonDocument::fromJson('[' + text.toUtf8() + ']', &wrapped);
        if (wrapped.error == QJsonParseError::NoError)
            return UpdateInfo::noUpdate();
        throw std::runtime_error(error.errorString().toStdString()); // malformed JSON: a failed check
    }
    if (!doc.isObject())
        return UpdateInfo::noUpdate();
    const QJsonObject o = doc.object();
    const QJsonValue version = o.value(QStringLiteral("version"));
    const QJsonValue url = o.value(QStringLiteral("download_url"));
    const QJsonValue sha = o.value(QStringLiteral("sha256"));
    if (version.isUndefined() || version.isNull() || url.isUndefined() || url.isNull() || sha.isUndefined()
        || sha.isNull())
        return UpdateInfo::noUpdate();

    UpdateInfo info;
    info.version = textOf(version).trimmed();
    info.downloadUrl = textOf(url).trimmed();
    info.sha256 = textOf(sha).trimmed();
    const QString code = textOf(o.value(QStringLiteral("version_code"))).section(QLatin1Char('.'), 0, 0).trimmed();
    bool codeOk = false;
    const qint64 codeValue = code.toLongLong(&codeOk);
    if (codeOk)
        info.versionCode = codeValue;
    info.sizeMb = numberOf(o.value(QStringLiteral("size_mb")));
    if (o.contains(QStringLiteral("changelog")))
        info.changelog = textOf(o.value(QStringLiteral("changelog")));
    const QJsonValue mandatory = o.value(QStringLiteral("mandatory"));
    const bool offeredMandatory = mandatory.toBool(false) || mandatory.toString() == QLatin1String("true");

    bool buildOk = false;
    qint64 runningBuild = running.buildNumber.toLongLong(&buildOk);
    if (!buildOk)
        runningBuild = 0;
    const bool newer = (info.versionCode && runningBuild < *info.versionCode)
                       || compareDotted(*info.version, running.version) > 0;
    info.available = newer;
    info.mandatory = offeredMandatory && newer;
    return info;
}

QCoro::Task<UpdateInfo> UpdateService::check(bool force)
{
    if (!force && m_cached && m_clock.nowMs() - m_cachedAtMs < m_timings.cacheMs)
        co_return UpdateInfo(*m_cached); // a copy: co_return moves from an lvalue

    QPointer<UpdateService> self(this);
    HttpFetch::Options options = optionsFor(m_timings, m_timings.receiveMs);
    options.headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")});
    options.maxBodyBytes = kMaxVersionBytes;
    auto pending = HttpFetch::get(&m_network, QUrl(m_baseUrl + QStringLiteral("/version.json")), options);
    const HttpFetch::Result answer = co_await std::move(pending);
    if (!self || !answer.answered || answer.status >= 400)
        co_return UpdateInfo::failedCheck();
    UpdateInfo info;
    try {
        info = evaluate(answer.body, m_running);
    } catch (const std::exception &error) {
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
    const QByteArray expected = expectedSha256.trimmed().toLower().toLatin1();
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
    if (QFileInfo(m_installerFolder).permissions() & (QFile::WriteGroup | QFile::WriteOther))
        co_return std::nullopt;
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        co_return std::nullopt;
    file->setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    QPointer<UpdateService> self(this);
    HttpFetch::Options options = optionsFor(m_timings, m_timings.downloadReceiveMs);
    options.maxBodyBytes = kMaxInstallerBytes;
    // Written as it arrives, so an installer of any size never sits in memory.
    options.sink = [file](const QByteArray &piece) { return file->write(piece) == piece.size(); };
    options.progress = [progress](qint64 received, qint64 total) {
        if (progress && total > 0)
            progress(double(received) / double(total));
    };
    auto pending = HttpFetch::get(&m_network, QUrl(url), options);
    const HttpFetch::Result answer = co_await std::move(pending);
    file->close();
    if (!self || !answer.answered || answer.status >= 400) {
        QFile::remove(path);
        co_return std::nullopt;
    }
    if (sha256Of(path) != expected) {
        QFile::remove(path);
        co_return std::nullopt;
    }
    co_return path;
}
