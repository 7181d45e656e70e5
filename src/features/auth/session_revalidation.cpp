/*
 * Checks the stored Xtream line in the background and returns a text describing the outcome, also
 * printed to the console; an empty text means there was nothing to check. revalidateInBackground
 * only proceeds when auth_method is "credentials" and turns any exception from the check into a
 * text. The check only reports: it changes neither the stored credentials nor the settings.
 */
#include "session_revalidation.h"

#include "api/http_fetch.h"
#include "api/xtream_service.h"
#include "log/console.h"
#include "log/error_handlers.h"
#include "storage/storage_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <exception>

namespace {

QCoro::Task<QString> revalidateXtreamCredentials(StorageService &storage, QPointer<QNetworkAccessManager> network,
                                                int receiveLimitMs)
{
    const auto stored = storage.getCredentials();
    // An unreadable store gives a logged text, while a line without server or username gives an
    // empty text and no log.
    if (!stored.ok()) {
        const QString text = QStringLiteral("Revalidação xtream falhou silenciosamente: the store cannot be read");
        consoleLine(text);
        co_return text;
    }
    const QMap<QString, QString> &line = stored.value;
    const QString server = line.value(QStringLiteral("server"));
    const QString username = line.value(QStringLiteral("username"));
    if (server.isEmpty() || username.isEmpty())
        co_return QString();

    const QUrl url = HttpFetch::withQuery(server + QStringLiteral("/player_api.php"),
                                          {{QStringLiteral("username"), username},
                                           {QStringLiteral("password"), line.value(QStringLiteral("password"))}});
    HttpFetch::Options options;
    options.connectLimit = XtreamService::kConnectLimit;
    options.receiveLimit = std::chrono::milliseconds(receiveLimitMs);
    auto pending = HttpFetch::get(network, url, options);
    const HttpFetch::Result answer = co_await std::move(pending);
    // No answer or a 5xx status counts as a silent failure; a 4xx answer still has its body read
    // below.
    if (!answer.answered || answer.status > 499) {
        const QString text = QStringLiteral("Revalidação xtream falhou silenciosamente: ")
            + (answer.answered ? QStringLiteral("HTTP %1").arg(answer.status) : answer.error);
        consoleLine(text);
        co_return text;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(answer.body);
    const QJsonValue userInfo = doc.isObject() ? doc.object().value(QStringLiteral("user_info")) : QJsonValue();
    QString text;
    const QJsonValue auth = userInfo.toObject().value(QStringLiteral("auth"));
    // auth of 1 reports success with user_info.status, written as null when it is missing or null;
    // 0 reports rejected credentials; anything else, including a body that is not JSON, reports an
    // unexpected answer with the HTTP status.
    if (userInfo.isObject() && auth.isDouble() && auth.toDouble() == 1) {
        const QJsonValue st = userInfo.toObject().value(QStringLiteral("status"));
        const QString stText = st.isNull() || st.isUndefined() ? QStringLiteral("null") : st.toVariant().toString();
        text = QStringLiteral("Revalidação ok (xtream, status=") + stText + QLatin1Char(')');
    } else if (userInfo.isObject() && auth.isDouble() && auth.toDouble() == 0) {
        text = QStringLiteral("Revalidação xtream: credenciais rejeitadas");
    } else {
        text = QStringLiteral("Revalidação xtream: resposta inesperada (HTTP %1)").arg(answer.status);
    }
    consoleLine(text);
    co_return text;
}

} // namespace

QCoro::Task<QString> revalidateInBackground(StorageService &storage, QPointer<QNetworkAccessManager> network,
                                            int receiveLimitMs)
{
    const StoreRead method = storage.readSetting(QStringLiteral("auth_method"));
    if (!method.ok()) {
        const QString text = QStringLiteral("Revalidação falhou silenciosamente: the store cannot be read");
        consoleLine(text);
        co_return text;
    }
    // A missing auth_method reads as empty and, like any value other than "credentials", skips the
    // check with an empty text.
    if (method.value.value_or(QString()) != QStringLiteral("credentials"))
        co_return QString();
    try {
        co_return co_await revalidateXtreamCredentials(storage, network, receiveLimitMs);
    } catch (...) {
        const QString text = QStringLiteral("Revalidação xtream falhou silenciosamente: ")
                             + ErrorHandlers::describe(std::current_exception());
        consoleLine(text);
        co_return text;
    }
}
