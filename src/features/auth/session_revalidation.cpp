#include "session_revalidation.h"

#include "log/console.h"
#include "log/error_handlers.h"
#include "storage/storage_service.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <exception>
#include <memory>

namespace {

QCoro::Task<QString> revalidateXtreamCredentials(StorageService &storage, int receiveLimitMs)
{
    const auto line = storage.getCredentials();
    const QString server = line.value(QStringLiteral("server"));
    const QString username = line.value(QStringLiteral("username"));
    if (server.isEmpty() || username.isEmpty())
        co_return QString();

    QUrl url(server + QStringLiteral("/player_api.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("username"), QString::fromLatin1(QUrl::toPercentEncoding(username)));
    query.addQueryItem(QStringLiteral("password"),
                       QString::fromLatin1(QUrl::toPercentEncoding(line.value(QStringLiteral("password")))));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);

    // Deleted later: the coroutine resumes inside the reply's own signal.
    std::unique_ptr<QNetworkAccessManager, void (*)(QObject *)> client(new QNetworkAccessManager,
                                                                      [](QObject *o) { o->deleteLater(); });
    QNetworkRequest request(url);
    request.setTransferTimeout(receiveLimitMs);
    std::unique_ptr<QNetworkReply, void (*)(QObject *)> reply(client->get(request), [](QObject *o) { o->deleteLater(); });
    co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() > 499) {
        const QString text = QStringLiteral("Revalidação xtream falhou silenciosamente: ")
            + (status.isValid() ? QStringLiteral("HTTP %1").arg(status.toInt()) : reply->errorString());
        consoleLine(text);
        co_return text;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    const QJsonValue userInfo = doc.isObject() ? doc.object().value(QStringLiteral("user_info")) : QJsonValue();
    QString text;
    const QJsonValue auth = userInfo.toObject().value(QStringLiteral("auth"));
    if (userInfo.isObject() && auth.isDouble() && auth.toDouble() == 1) {
        const QJsonValue st = userInfo.toObject().value(QStringLiteral("status"));
        const QString stText = st.isNull() || st.isUndefined() ? QStringLiteral("null") : st.toVariant().toString();
        text = QStringLiteral("Revalidação ok (xtream, status=") + stText + QLatin1Char(')');
    } else if (userInfo.isObject() && auth.isDouble() && auth.toDouble() == 0) {
        text = QStringLiteral("Revalidação xtream: credenciais rejeitadas");
    } else {
        text = QStringLiteral("Revalidação xtream: resposta inesperada (HTTP %1)").arg(status.toInt());
    }
    consoleLine(text);
    co_return text;
}

} // namespace

QCoro::Task<QString> revalidateInBackground(StorageService &storage, int receiveLimitMs)
{
    std::optional<QString> method;
    try {
        method = storage.readSetting(QStringLiteral("auth_method"));
    } catch (...) {
        const QString text =
            QStringLiteral("Revalidação falhou silenciosamente: ") + ErrorHandlers::describe(std::current_exception());
        consoleLine(text);
        co_return text;
    }
    if (method.value_or(QString()) != QStringLiteral("credentials"))
        co_return QString();
    try {
        co_return co_await revalidateXtreamCredentials(storage, receiveLimitMs);
    } catch (...) {
        const QString text = QStringLiteral("Revalidação xtream falhou silenciosamente: ")
                             + ErrorHandlers::describe(std::current_exception());
        consoleLine(text);
        co_return text;
    }
}
