/*
 * Finds candidate server addresses from two portals and checks a line's login against a server,
 * using HTTP GETs through HttpFetch. get turns a fetch result into an Answer. portalServer reads
 * one portal's "server" string. serverCandidates asks the discovery portal, then the configuration
 * portal, and merges their answers without duplicates. xtreamLogin reads "user_info"."auth". Each
 * coroutine holds a QPointer to the portal and returns an empty or none result if the portal was
 * destroyed while it waited.
 */
#include "api/desktop_portal.h"

#include "api/json_text.h"

#include "api/http_fetch.h"
#include "build_settings.h"
#include "log/console.h"
#include "log/mask.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>

#include <cmath>

namespace {
// An unset or blank variable falls back to the build default. Either result then loses every
// trailing slash, so "x//" becomes "x".
QString fromEnvironment(const char *name, const char *fallback)
{
    const QString value = qEnvironmentVariable(name).trimmed();
    return DesktopPortal::_trimSlash(value.isEmpty() ? QString::fromUtf8(fallback) : value);
}

} // namespace

DesktopPortal::Addresses DesktopPortal::Addresses::fromEnvironment()
{
    return {::fromEnvironment("VELKARAN_DISCOVERY_PORTAL", BuildSettings::kDiscoveryPortal),
            ::fromEnvironment("VELKARAN_CONFIG_PORTAL", BuildSettings::kConfigPortal)};
}

DesktopPortal::DesktopPortal(QObject *parent) : DesktopPortal(Addresses::fromEnvironment(), Limits{}, parent) {}

DesktopPortal::DesktopPortal(Addresses addresses, QObject *parent) : DesktopPortal(std::move(addresses), Limits{}, parent)
{
}

DesktopPortal::DesktopPortal(Addresses addresses, Limits limits, QObject *parent)
    : QObject(parent), m_addresses(std::move(addresses)), m_limits(limits)
{
}

DesktopPortal::~DesktopPortal() = default;

// An empty body, a parse error, or a top-level array or scalar all give nullopt, which callers
// treat the same as no answer.
std::optional<QJsonObject> DesktopPortal::_json(const QByteArray &body)
{
    if (body.isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString DesktopPortal::_trimSlash(const QString &text)
{
    QString out = text.trimmed();
    while (out.endsWith(QLatin1Char('/')))
        out.chop(1);
    return out;
}

QCoro::Task<DesktopPortal::Answer> DesktopPortal::get(QUrl url)
{
    // Created only on the first request when useNetwork supplied none. As a child of the portal,
    // it is destroyed with it.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    HttpFetch::Options options;
    options.connectLimit = m_limits.connect;
    options.receiveLimit = m_limits.receive;
    options.maxBodyBytes = m_limits.maxBodyBytes;
    options.headers = {{QByteArrayLiteral("User-Agent"), QByteArray(kUserAgent)}};
    // The manager is passed as a QPointer so the fetch can notice if it is deleted while the
    // request is in flight.
    auto fetched = HttpFetch::get(QPointer<QNetworkAccessManager>(m_network), url, options);
    const HttpFetch::Result result = co_await std::move(fetched);
    Answer answer;
    // A 4xx still counts as ok, so a 401 or 403 body reaches xtreamLogin. For example, 404 gives
    // ok with status 404, while 503 gives not ok with error "HTTP 503".
    answer.ok = result.answered && result.status <= 499;
    answer.status = result.status;
    answer.body = result.body;
    if (!answer.ok)
        answer.error = maskSecrets(result.answered ? QStringLiteral("HTTP %1").arg(result.status) : result.error);
    co_return answer;
}

QCoro::Task<QString> DesktopPortal::portalServer(QUrl url)
{
    QPointer<DesktopPortal> self(this);
    auto reply = get(url);
    const Answer answer = co_await std::move(reply);
    // If the portal was destroyed during the request, none of its members are touched and an empty
    // address is returned.
    if (!self)
        co_return QString();
    if (!answer.ok) {
        // Only the URL's host is logged, never its path or query.
        consoleLine(QStringLiteral("[PORTAL] ") + url.host() + QStringLiteral(" gave no server: ") + answer.error);
        co_return QString();
    }
    const auto object = _json(answer.body);
    if (!object)
        co_return QString();
    const QJsonValue server = object->value(QStringLiteral("server"));
    // A missing or non-string "server" gives "", the same as a failed request. A string is trimmed
    // of spaces and trailing slashes.
    if (!server.isString())
        co_return QString();
    co_return _trimSlash(server.toString());
}

QCoro::Task<QStringList> DesktopPortal::serverCandidates()
{
    QPointer<DesktopPortal> self(this);
    QStringList candidates;
    QList<std::pair<QString, QString>> query;
    // The discovery request always carries the query app=android.
    query.append({QStringLiteral("app"), QStringLiteral("android")});
    auto discovered = portalServer(
        HttpFetch::withQuery(m_addresses.discovery + QStringLiteral("/api/server"), query));
    const QString discovery = co_await std::move(discovered);
    if (!self)
        co_return {};
    if (!discovery.isEmpty())
        candidates.append(discovery);
    // The configuration portal is asked only after the discovery answer has arrived, so the two
    // requests run one after the other.
    auto configured = portalServer(QUrl(m_addresses.config + QStringLiteral("/api/config")));
    const QString config = co_await std::move(configured);
    if (!self)
        co_return {};
    // Duplicates collapse: if both portals answer "s", the result is ["s"]. If neither answers,
    // the list is empty.
    if (!config.isEmpty() && !candidates.contains(config))
        candidates.append(config);
    co_return candidates;
}

QCoro::Task<std::optional<bool>> DesktopPortal::xtreamLogin(QString server, QString username, QString password)
{
    QPointer<DesktopPortal> self(this);
    QList<std::pair<QString, QString>> query;
    query.append({QStringLiteral("username"), username});
    query.append({QStringLiteral("password"), password});
    // Username and password are percent-encoded into the query of the server's "/player_api.php".
    auto accountReply = get(HttpFetch::withQuery(server + QStringLiteral("/player_api.php"), query));
    const Answer answer = co_await std::move(accountReply);
    if (!self)
        co_return std::nullopt;
    if (!answer.ok) {
        // The log line shows only the server's host, and the password is replaced by "***"
        // wherever it appears in the error text.
        consoleLine(QStringLiteral("[PORTAL] ") + QUrl(server).host() + QStringLiteral(" did not check the line: ")
                    + QString(answer.error).replace(password, QStringLiteral("***")));
        co_return std::nullopt;
    }
    const auto object = _json(answer.body);
    // A body that is not a JSON object yields an undefined value, so the status checks below
    // decide.
    const QJsonValue userInfo = object ? object->value(QStringLiteral("user_info")) : QJsonValue();
    if (userInfo.isObject())
        co_return jsonTextForm(userInfo.toObject().value(QStringLiteral("auth"))) == QLatin1String("1");
    // Without a "user_info" object, only 401 and 403 count as rejected. For example, a 200 with an
    // unreadable body, or a 404, gives none.
    if (answer.status == 401 || answer.status == 403)
        co_return false;
    co_return std::nullopt;
}
