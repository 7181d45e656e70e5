#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <utility>

class QIODevice;
class QNetworkAccessManager;

// The one GET of the client, with the limits every caller states: the API, the portals, the
// revalidation and the update service. Never throws.
namespace HttpFetch {

struct Options
{
    std::chrono::milliseconds receiveLimit{0}; // wait for the first byte and every pause; 0 = none
    std::chrono::milliseconds connectLimit{0}; // until the request is sent; 0 = none
    qint64 maxBodyBytes = 512LL * 1024 * 1024; // a longer body is abandoned (a failure)
    int maxRedirects = -1;                     // -1: the network manager's own policy
    QList<std::pair<QByteArray, QByteArray>> headers;
    // When set, the body goes here piece by piece instead of into Result::body; false abandons the
    // request (a failure). Only pieces of a final answer arrive, never those of a redirect.
    std::function<bool(const QByteArray &)> sink;
    // As sink, but it reads the bytes waiting in the reply (up to the count given) straight into its
    // own memory, with no buffer in between. Set one of the two.
    std::function<bool(QIODevice &reply, qint64 available)> drain;
    std::function<void(qint64 received, qint64 total)> progress;
    // Spare bytes kept after Result::body (a parser that reads past the end needs them; the body
    // then needs no padded copy).
    qint64 bodyPadding = 0;
};

struct Result
{
    bool answered = false; // a status line arrived and the body was received whole
    bool ok = false;       // answered with a status from 200 to 299
    int status = 0;
    bool json = false; // declared "application/json", "text/json" or "...+json"
    qint64 declaredLength = -1;
    QByteArray body;
    QString error; // why no answer arrived ("" when answered)
};

// base + "?" + the items in this order, each value percent-encoded (so "+", "&" and "=" in a
// password reach the server as they are).
QUrl withQuery(const QString &base, const QList<std::pair<QString, QString>> &items);

bool isJsonContentType(const QByteArray &contentType);

QCoro::Task<Result> get(QPointer<QNetworkAccessManager> network, QUrl url, Options options);

} // namespace HttpFetch
