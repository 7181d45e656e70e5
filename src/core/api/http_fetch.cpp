#include "api/http_fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <qcoro/qcoronetworkreply.h>

namespace {
constexpr qint64 kReadAhead = 1024 * 1024;
}

namespace HttpFetch {

QUrl withQuery(const QString &base, const QList<std::pair<QString, QString>> &items)
{
    QUrl url(base);
    QByteArray query;
    for (const auto &[key, value] : items) {
        if (!query.isEmpty())
            query.append('&');
        query.append(QUrl::toPercentEncoding(key));
        query.append('=');
        query.append(QUrl::toPercentEncoding(value));
    }
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

bool isJsonContentType(const QByteArray &contentType)
{
    const QByteArray mime = contentType.split(';').value(0).trimmed().toLower();
    return mime == "application/json" || mime == "text/json" || mime.endsWith("+json");
}

QCoro::Task<Result> get(QPointer<QNetworkAccessManager> network, QUrl url, Options options)
{
    Result result;
    if (!network || !url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        result.error = QStringLiteral("invalid address");
        co_return result;
    }

    QNetworkRequest request(url);
    for (const auto &[name, value] : options.headers)
        request.setRawHeader(name, value);
    if (options.maxRedirects >= 0)
        request.setMaximumRedirectsAllowed(options.maxRedirects);

    QNetworkReply *raw = network->get(request);
    // Deleted later, never here: this frame resumes inside the reply's own finished signal, and the
    // manager may be gone (and the reply with it) by the time it ends.
    struct ReplyGuard
    {
        QPointer<QNetworkReply> reply;
        ~ReplyGuard()
        {
            if (reply)
                reply->deleteLater();
        }
    } guard{raw};
    auto tooBig = std::make_shared<bool>(false);
    auto sinkRefused = std::make_shared<bool>(false);
    const qint64 maxBytes = options.maxBodyBytes;
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw,
                     [raw, tooBig, maxBytes, progress = options.progress](qint64 received, qint64 total) {
                         if (received > maxBytes || total > maxBytes) {
                             *tooBig = true;
                             raw->abort();
                             return;
                         }
                         if (progress)
                             progress(received, total);
                     });
    // A sink is fed through one buffer of this answer (a new buffer for each piece would cost fresh
    // pages from the system every time); a drain reads from the reply itself.
    std::function<bool(QIODevice &, qint64)> drain = options.drain;
    if (!drain && options.sink) {
        drain = [piece = std::make_shared<QByteArray>(), sink = options.sink](QIODevice &reply, qint64 available) {
            piece->resize(available);
            piece->resize(std::max<qint64>(0, reply.read(piece->data(), available)));
            return sink(*piece);
        };
    }
    const bool streamed = bool(drain);
    if (streamed) {
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, sinkRefused, drain] {
            if (*sinkRefused)
                return;
            const qint64 available = raw->bytesAvailable();
            if (available > 0 && !drain(*raw, available)) {
                *sinkRefused = true;
                raw->abort();
            }
        });
    }
    // The body is taken from the reply as it arrives, into one buffer sized from the declared length:
    // the reply's own buffer never holds the whole body and no second copy is made at the end.
    auto collected = std::make_shared<QByteArray>();
    // Reading stops while this much waits for us, so a fast sender does not pile the body up in the
    // reply before it reaches its one buffer.
    raw->setReadBufferSize(kReadAhead);
    if (!streamed) {
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, collected, padding = options.bodyPadding, maxBytes] {
            if (collected->isEmpty()) {
                bool known = false;
                const qint64 length = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
                if (known && length > 0 && length <= maxBytes)
                    collected->reserve(length + padding);
            }
            // Straight into the room already reserved, without a buffer of its own in between.
            const qint64 available = raw->bytesAvailable();
            const qsizetype at = collected->size();
            if (available > 0 && collected->capacity() - at >= available) {
                collected->resize(at + available);
                collected->resize(at + std::max<qint64>(0, raw->read(collected->data() + at, available)));
            } else {
                collected->append(raw->readAll());
            }
        });
    }
    if (options.receiveLimit.count() > 0) {
        // Counted from the moment the request is out and again from every piece of the answer:
        // connecting has no limit of its own here (Qt's transfer time-out would count it too).
        auto *idle = new QTimer(raw);
        idle->setSingleShot(true);
        idle->setInterval(options.receiveLimit);
        QObject::connect(idle, &QTimer::timeout, raw, [raw] {
            if (raw->isRunning())
                raw->abort();
        });
        const auto restart = [idle] { idle->start(); };
        QObject::connect(raw, &QNetworkReply::requestSent, idle, restart);
        QObject::connect(raw, &QNetworkReply::metaDataChanged, idle, restart);
        QObject::connect(raw, &QNetworkReply::downloadProgress, idle, restart);
    }
    if (options.connectLimit.count() > 0) {
        auto sent = std::make_shared<bool>(false);
        QObject::connect(raw, &QNetworkReply::requestSent, raw, [sent] { *sent = true; });
        QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [sent] { *sent = true; });
        QTimer::singleShot(options.connectLimit, raw, [raw, sent] {
            if (!*sent && raw->isRunning())
                raw->abort();
        });
    }

    if (raw->isRunning())
        co_await raw;
    if (!guard.reply) {
        result.error = QStringLiteral("network client gone");
        co_return result;
    }

    const int error = raw->error();
    const bool transportFailure = (error >= 1 && error <= 199) || *tooBig || *sinkRefused;
    result.status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.answered = !transportFailure && result.status > 0;
    result.ok = result.answered && result.status >= 200 && result.status <= 299;
    if (!result.answered) {
        result.error = *tooBig        ? QStringLiteral("answer too long")
                       : *sinkRefused ? QStringLiteral("answer not stored")
                       : error        ? raw->errorString()
                                      : QStringLiteral("no status");
        co_return result;
    }
    result.json = isJsonContentType(raw->rawHeader("Content-Type"));
    bool known = false;
    const qint64 length = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    result.declaredLength = known ? length : -1;
    if (!streamed) {
        collected->append(raw->readAll());
        if (collected->capacity() - collected->size() < options.bodyPadding)
            collected->reserve(collected->size() + options.bodyPadding);
        result.body = std::move(*collected);
    } else if (const qint64 rest = raw->bytesAvailable(); rest > 0 && !drain(*raw, rest)) {
        result.answered = result.ok = false;
        result.error = QStringLiteral("answer not stored");
    }
    co_return result;
}

} // namespace HttpFetch
