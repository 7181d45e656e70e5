/*
 * Fetches answers from a server's player_api.php with the stored credentials and decodes them into
 * lists, series and movie details, account state and guide listings. Every call goes through
 * request, which puts the username and password into the query and can feed the body into a
 * BodyStream as it arrives. decodeBody then runs the decoder in place or on the thread pool,
 * depending on body size. Lists are cached per server and action for cacheLifetime minutes, and
 * guide requests take turns from a per-server queue that lets at most kGuideInFlight run at once.
 * Each coroutine holds a QPointer to the service and returns an empty result when the service is
 * gone after an await.
 */
#include "api/xtream_service.h"

#include "api/http_fetch.h"
#include "api/xtream_decode.h"
#include "log/console.h"
#include "platform/clock.h"
#include "storage/storage_service.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <QPromise>
#include <QScopeGuard>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <mutex>

namespace {

// Maps each record type to the action that lists it; a record type without a specialisation does
// not compile in the getters.
template<typename Record>
struct ListAction;
template<>
struct ListAction<LiveCategory>
{
    static constexpr const char *name = "get_live_categories";
};
template<>
struct ListAction<LiveChannel>
{
    static constexpr const char *name = "get_live_streams";
};
template<>
struct ListAction<VodCategory>
{
    static constexpr const char *name = "get_vod_categories";
};
template<>
struct ListAction<VodStream>
{
    static constexpr const char *name = "get_vod_streams";
};
template<>
struct ListAction<SeriesCategory>
{
    static constexpr const char *name = "get_series_categories";
};
template<>
struct ListAction<SeriesStream>
{
    static constexpr const char *name = "get_series";
};

// Runs a decoder in place for small bodies and on the thread pool for big ones.
template<typename Fn>
auto decodeBody(qint64 size, qint64 threshold, std::shared_ptr<std::atomic<QThread *>> where, Fn fn)
    -> QCoro::Task<decltype(fn())>
{
    // Only a strictly smaller body stays on the calling thread, so a size equal to threshold
    // already goes to the pool; in both cases where records the thread that ran fn.
    if (size < threshold) {
        where->store(QThread::currentThread());
        co_return fn();
    }
    // fn is moved into the pool task, and this coroutine resumes once that task has returned its
    // value.
    auto future = QtConcurrent::run([where, fn = std::move(fn)] {
        where->store(QThread::currentThread());
        return fn();
    });
    auto value = co_await future;
    co_return value;
}

qint64 bodySize(const HttpFetch::Result &response)
{
    // The larger of the announced length and the received size: a body announced at 5000000 bytes
    // counts as big even if fewer have arrived, and with no length announced the received bytes
    // decide.
    return std::max(response.declaredLength, qint64(response.body.size()));
}

// Panels send JSON as "text/html" or "text/plain" too: a body is read as JSON when it says so or
// when it starts like JSON.
bool startsLikeJson(const QByteArray &head)
{
    // Only space, tab, newline and carriage return are skipped; an empty or all-blank head is not
    // JSON.
    for (const char c : head) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        return c == '{' || c == '[';
    }
    return false;
}

bool readAsJson(const HttpFetch::Result &response, const QByteArray &head)
{
    return response.json || startsLikeJson(head);
}

constexpr qsizetype kLoggedBodyBytes = 80;

// What a page that is not JSON starts with (an error page, a login form), without the password.
void logNotJson(const QString &action, const HttpFetch::Result &response, const QByteArray &head,
                const XtreamCredentials &line)
{
    // The first kLoggedBodyBytes bytes, with control characters turned into spaces so that the log
    // entry stays on one line.
    QString start = QString::fromUtf8(head.left(kLoggedBodyBytes));
    for (QChar &c : start) {
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    }
    if (!line.password.isEmpty()) {
        // The password is hidden both as typed and in its percent-encoded form, as it appears in a
        // URL that the page echoes back.
        start.replace(line.password, QStringLiteral("***"));
        start.replace(QString::fromLatin1(QUrl::toPercentEncoding(line.password)), QStringLiteral("***"));
    }
    // An empty action is logged as "account", the request made without one.
    consoleLine(QStringLiteral("[XTREAM] %1: answer is not JSON (status %2): %3")
                    .arg(action.isEmpty() ? QStringLiteral("account") : action)
                    .arg(response.status)
                    .arg(start));
}

} // namespace

// The promise wakes the coroutine waiting in guideTurn; go is set before the promise finishes and
// says whether the request may run.
struct XtreamService::GuideTurn
{
    QPromise<void> promise;
    bool go = false;
};

XtreamService::XtreamService(StorageService &storage, const Clock &clock, QObject *parent)
    : XtreamService(storage, clock, Limits{}, parent)
{
}

XtreamService::XtreamService(StorageService &storage, const Clock &clock, Limits limits, QObject *parent)
    : QObject(parent), m_storage(storage), m_clock(clock), m_limits(limits)
{
}

XtreamService::~XtreamService()
{
    // Requests still waiting for a turn end with nothing.
    for (GuideQueue &queue : m_guideQueues) {
        // go stays false for these, so each waiting guideTurn returns false and its epgRequest
        // ends with nullopt.
        for (GuideWaiter &waiter : queue.waiting)
            waiter.turn->promise.finish();
    }
}

XtreamCredentials XtreamService::credentials() const
{
    const auto stored = m_storage.getCredentials();
    // An unreadable store gives credentials with every field empty, so the cache keys then start
    // with an empty server.
    if (!stored.ok())
        return {};
    return {stored.value.value(QStringLiteral("server")), stored.value.value(QStringLiteral("username")),
            stored.value.value(QStringLiteral("password"))};
}

void XtreamService::clearCache()
{
    m_cache.clear();
}

bool XtreamService::hasCachedList(const QString &action) const
{
    // Only checks that an entry exists for the current server and action; unlike fetchWithCache,
    // it ignores the entry's age.
    return m_cache.contains(credentials().server + QLatin1Char('\n') + action);
}

QCoro::Task<HttpFetch::Result> XtreamService::request(XtreamCredentials line, QUrlQuery extra,
                                                            std::chrono::milliseconds limit,
                                                            std::shared_ptr<XtreamDecode::BodyStream> stream,
                                                            std::function<void()> arrived)
{
    // Made on first use, with the service as its parent.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    // The username and password come first, then the extra items, taken fully decoded and handed
    // to withQuery as plain text.
    QList<std::pair<QString, QString>> query{{QStringLiteral("username"), line.username},
                                             {QStringLiteral("password"), line.password}};
    for (const auto &item : extra.queryItems(QUrl::FullyDecoded))
        query.append({item.first, item.second});
    const QUrl url = HttpFetch::withQuery(line.server + QStringLiteral("/player_api.php"), query);

    HttpFetch::Options options;
    options.connectLimit = m_limits.connect;
    options.receiveLimit = limit;
    options.maxBodyBytes = m_limits.maxBodyBytes;
    options.bodyPadding = XtreamDecode::kBodyPadding;
    if (stream) {
        // With a stream, the available bytes are read from the reply straight into the stream, and
        // arrived runs after each read.
        options.drain = [stream, arrived](QIODevice &reply, qint64 available) {
            stream->appendFrom(available, [&reply](char *to, qint64 n) { return reply.read(to, n); });
            if (arrived)
                arrived();
            return true;
        };
        // A positive total tells the stream the full size to expect; an unknown total tells it
        // nothing.
        options.progress = [stream](qint64, qint64 total) {
            if (total > 0)
                stream->expect(total);
        };
    }
    QPointer<QNetworkAccessManager> network = m_network;
    auto fetch = HttpFetch::get(network, url, options);
    HttpFetch::Result response = co_await std::move(fetch);
    co_return response;
}

template<typename Record>
QCoro::Task<QList<Record>> XtreamService::fetchWithCache(QString action)
{
    const XtreamCredentials line = credentials();
    const QString key = line.server + QLatin1Char('\n') + action;
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd()) {
        // Counted in whole minutes, rounded down: an entry fetched 179 seconds ago is 2 minutes
        // old, so with a lifetime of 3 it is still served.
        const qint64 ageMinutes = cached->fetchedAt.secsTo(m_clock.now()) / 60;
        if (ageMinutes < m_limits.cacheLifetime.count())
            co_return *std::static_pointer_cast<const QList<Record>>(cached->list);
    }

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), action);
    QPointer<XtreamService> self(this);
    // A big list is decoded on a worker while it arrives, each window of records as soon as its bytes
    // are in, and its bytes let go; anything else is kept in pieces and decoded once it is whole.
    struct Arrival
    {
        XtreamDecode::BodyStream stream;
        std::optional<QFuture<std::optional<QList<Record>>>> decoding;
    };
    // Shared by this frame, the request's drain and the decoding worker, so the stream lives as
    // long as any of them still uses it.
    auto arrival = std::make_shared<Arrival>();
    // The worker waits for the end of the body, whichever way this frame ends.
    const auto ended = qScopeGuard([arrival] { arrival->stream.end(); });
    // Aliasing pointer: it points at the stream but keeps the whole Arrival alive.
    const auto stream = std::shared_ptr<XtreamDecode::BodyStream>(arrival, &arrival->stream);
    std::weak_ptr<Arrival> weak = arrival;
    auto answer = request(line, query, m_limits.list, stream, [weak, where = m_decodeThread] {
        const auto arriving = weak.lock();
        // The worker starts only once the stream says that the body begins a list; otherwise the
        // body waits in pieces until the answer is whole.
        if (!arriving || !arriving->stream.beginsList())
            return;
        arriving->decoding = QtConcurrent::run([arriving, where] {
            // One big list decoded at a time: the next one's bytes wait in its pieces meanwhile.
            // Two at once spread their records over two heaps that are then never given back.
            static std::mutex oneAtATime;
            const std::lock_guard turn(oneAtATime);
            where->store(QThread::currentThread());
            return XtreamDecode::list<Record>(arriving->stream);
        });
    });
    HttpFetch::Result response = co_await std::move(answer);
    // Ends the stream as soon as the answer is in, so a worker waiting for more bytes can finish;
    // the scope guard covers the ways out before this line.
    arrival->stream.end();
    // A failed request gives an empty list and caches nothing.
    if (!self || !response.ok)
        co_return {};

    std::optional<QList<Record>> decoded;
    // The same first bytes serve both readAsJson and the log line.
    const QByteArray head = arrival->stream.head().left(kLoggedBodyBytes);
    if (arrival->decoding) {
        auto decoding = std::move(*arrival->decoding);
        decoded = co_await decoding;
        if (!self || !decoded)
            co_return {}; // not JSON after all: a failed request, not cached
    } else if (!arrival->stream.isBlank() && readAsJson(response, head)) {
        // The pieces move out of the stream into a shared holder, so the decoding task owns them
        // on whichever thread it runs.
        auto pieces = std::make_shared<XtreamDecode::BodyPieces>(arrival->stream.takeBody());
        auto decoding = decodeBody(pieces->size(), m_limits.offThreadDecodeBytes, m_decodeThread,
                                   [pieces] { return XtreamDecode::list<Record>(std::move(*pieces)); });
        decoded = co_await std::move(decoding);
        if (!self || !decoded)
            co_return {}; // not JSON after all: a failed request, not cached
    } else {
        if (!arrival->stream.isBlank())
            logNotJson(action, response, head, line);
        // This empty list is cached like a real one, so a blank or non-JSON answer is not asked
        // for again until the entry expires.
        decoded = QList<Record>(); // plain text or nothing is a body of another shape
    }
    // The cache gets its own copy behind a pointer to const, and the caller gets the list itself.
    m_cache.insert(key, CacheEntry{std::make_shared<const QList<Record>>(*decoded), m_clock.now()});
    co_return *decoded;
}

QCoro::Task<QList<LiveCategory>> XtreamService::getLiveCategories()
{
    return fetchWithCache<LiveCategory>(QLatin1String(ListAction<LiveCategory>::name));
}

QCoro::Task<QList<LiveChannel>> XtreamService::getLiveChannels()
{
    return fetchWithCache<LiveChannel>(QLatin1String(ListAction<LiveChannel>::name));
}

QCoro::Task<QList<VodCategory>> XtreamService::getVodCategories()
{
    return fetchWithCache<VodCategory>(QLatin1String(ListAction<VodCategory>::name));
}

QCoro::Task<QList<VodStream>> XtreamService::getMovies()
{
    return fetchWithCache<VodStream>(QLatin1String(ListAction<VodStream>::name));
}

QCoro::Task<QList<SeriesCategory>> XtreamService::getSeriesCategories()
{
    return fetchWithCache<SeriesCategory>(QLatin1String(ListAction<SeriesCategory>::name));
}

QCoro::Task<QList<SeriesStream>> XtreamService::getSeries()
{
    return fetchWithCache<SeriesStream>(QLatin1String(ListAction<SeriesStream>::name));
}

QCoro::Task<SeriesDetail> XtreamService::getSeriesDetail(qint64 seriesId)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("get_series_info"));
    query.addQueryItem(QStringLiteral("series_id"), QString::number(seriesId));
    QPointer<XtreamService> self(this);
    const XtreamCredentials line = credentials();
    auto answer = request(line, query, m_limits.seriesInfo);
    HttpFetch::Result response = co_await std::move(answer);
    // Every failure (network, a non-JSON page or an undecodable body) gives SeriesDetail::empty(),
    // and nothing here is cached.
    if (!self || !response.ok)
        co_return SeriesDetail::empty();
    if (!readAsJson(response, response.body)) {
        logNotJson(QStringLiteral("get_series_info"), response, response.body, line);
        co_return SeriesDetail::empty();
    }
    // bodySize, which counts the announced length too, decides whether the decoding leaves this
    // thread.
    auto decoding = decodeBody(bodySize(response), m_limits.offThreadDecodeBytes, m_decodeThread,
                               [body = response.body] { return XtreamDecode::seriesDetail(body); });
    const auto detail = co_await std::move(decoding);
    co_return detail.value_or(SeriesDetail::empty());
}

QCoro::Task<std::optional<VodInfo>> XtreamService::getVodInfo(qint64 vodId)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("get_vod_info"));
    query.addQueryItem(QStringLiteral("vod_id"), QString::number(vodId));
    QPointer<XtreamService> self(this);
    const XtreamCredentials line = credentials();
    auto answer = request(line, query, m_limits.vodInfo);
    HttpFetch::Result response = co_await std::move(answer);
    if (!self || !response.ok)
        co_return std::nullopt;
    if (!readAsJson(response, response.body)) {
        logNotJson(QStringLiteral("get_vod_info"), response, response.body, line);
        co_return std::nullopt;
    }
    auto decoding = decodeBody(bodySize(response), m_limits.offThreadDecodeBytes, m_decodeThread,
                               [body = response.body] { return XtreamDecode::vodInfo(body); });
    // A nullopt from the decoder is passed on as it is.
    co_return co_await std::move(decoding);
}

QCoro::Task<std::optional<AccountInfo>> XtreamService::getAccountInfo()
{
    const XtreamCredentials line = credentials();
    // With no server stored, no request is made.
    if (line.server.isEmpty())
        co_return std::nullopt;
    QPointer<XtreamService> self(this);
    auto answer = request(line, QUrlQuery(), m_limits.accountInfo);
    HttpFetch::Result response = co_await std::move(answer);
    if (!self || !response.ok)
        co_return std::nullopt;
    if (!readAsJson(response, response.body)) {
        logNotJson(QString(), response, response.body, line);
        co_return std::nullopt;
    }
    auto decoding = decodeBody(bodySize(response), m_limits.offThreadDecodeBytes, m_decodeThread,
                               [body = response.body] { return XtreamDecode::account(body); });
    const auto account = co_await std::move(decoding);
    // An account without userInfoObject set gives nullopt, not default info.
    if (!account.userInfoObject)
        co_return std::nullopt;
    co_return account.info;
}

QCoro::Task<CredentialsCheck> XtreamService::validateCredentials()
{
    const auto stored = m_storage.getCredentials();
    // An unreadable store says nothing about the line itself.
    if (!stored.ok())
        co_return CredentialsCheck::networkError;
    const XtreamCredentials line{stored.value.value(QStringLiteral("server")),
                                 stored.value.value(QStringLiteral("username")),
                                 stored.value.value(QStringLiteral("password"))};
    // A line for which hasEmptyField holds is answered as invalid without any request.
    if (line.hasEmptyField())
        co_return CredentialsCheck::invalid;
    QPointer<XtreamService> self(this);
    auto answer = request(line, QUrlQuery(), m_limits.validate);
    HttpFetch::Result response = co_await std::move(answer);
    // A network failure, a non-JSON page and an answer without userInfoObject all count as
    // networkError; only a decoded account decides between ok and invalid.
    if (!self || !response.ok)
        co_return CredentialsCheck::networkError;
    if (!readAsJson(response, response.body)) {
        logNotJson(QString(), response, response.body, line);
        co_return CredentialsCheck::networkError;
    }
    auto decoding = decodeBody(bodySize(response), m_limits.offThreadDecodeBytes, m_decodeThread,
                               [body = response.body] { return XtreamDecode::account(body); });
    const auto account = co_await std::move(decoding);
    if (!account.userInfoObject)
        co_return CredentialsCheck::networkError;
    co_return account.info.isAuthenticated() ? CredentialsCheck::ok : CredentialsCheck::invalid;
}

QCoro::Task<bool> XtreamService::guideTurn(QString server, QPointer<const QObject> wanted, bool guarded)
{
    // operator[] creates the queue on a server's first guide request.
    GuideQueue &queue = m_guideQueues[server];
    // A free slot is taken at once only when nobody is waiting, so a newcomer never runs ahead of
    // requests already queued.
    if (queue.inFlight < kGuideInFlight && queue.waiting.empty()) {
        ++queue.inFlight;
        co_return true;
    }
    auto turn = std::make_shared<GuideTurn>();
    // Finished later by releaseGuideTurn or the destructor; heldBack counts this wait for the log
    // line.
    turn->promise.start();
    queue.waiting.push_back({turn, wanted, guarded});
    ++queue.heldBack;
    QFuture<void> future = turn->promise.future();
    co_await future;
    // The caller gives the turn back with releaseGuideTurn only when this is true.
    co_return turn->go;
}

void XtreamService::releaseGuideTurn(const QString &server)
{
    GuideQueue &queue = m_guideQueues[server];
    --queue.inFlight;
    // Wakes waiters in arrival order while slots are free. A guarded waiter whose wanted object is
    // gone gets go false, takes no slot and is counted as dropped, so the loop moves on to the
    // next; an unguarded waiter always runs.
    while (queue.inFlight < kGuideInFlight && !queue.waiting.empty()) {
        GuideWaiter waiter = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        waiter.turn->go = !waiter.guarded || waiter.wanted;
        if (waiter.turn->go)
            ++queue.inFlight;
        else
            ++queue.dropped;
        waiter.turn->promise.finish();
    }
    // Example: when the queue empties after 7 waits, 2 of them dropped, one line reports 7 and 2,
    // and both counts start again from 0.
    if (queue.waiting.empty() && queue.heldBack > 0) {
        consoleLine(QStringLiteral("[GUIDE] %1 guide requests waited for a turn (at most %2 at a time), %3 dropped as no longer wanted")
                        .arg(queue.heldBack)
                        .arg(kGuideInFlight)
                        .arg(queue.dropped));
        queue.heldBack = queue.dropped = 0;
    }
}

QCoro::Task<std::optional<XtreamDecode::Epg>> XtreamService::epgRequest(XtreamCredentials line, QString action, qint64 streamId,
                                                                        int limit, std::chrono::milliseconds timeout,
                                                                        QPointer<const QObject> wanted, bool guarded)
{
    QPointer<XtreamService> self(this);
    auto waiting = guideTurn(line.server, wanted, guarded);
    // With no turn (the wanted object or the service destroyed while waiting), it ends with
    // nullopt and there is nothing to give back.
    if (!co_await std::move(waiting) || !self)
        co_return std::nullopt;
    // The turn is given back on every way out, as soon as the answer is in.
    struct Release
    {
        QPointer<XtreamService> service;
        QString server;
        ~Release()
        {
            if (service)
                service->releaseGuideTurn(server);
        }
    };
    // Kept in an optional so the turn can be released right after the answer, before decoding; if
    // the coroutine is destroyed while awaiting the answer, the destructor still gives the turn
    // back.
    auto release = std::make_optional<Release>(self, line.server);

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), action);
    query.addQueryItem(QStringLiteral("stream_id"), QString::number(streamId));
    // A limit of 0 or less sends no limit item.
    if (limit > 0)
        query.addQueryItem(QStringLiteral("limit"), QString::number(limit));
    auto answer = request(line, query, timeout);
    HttpFetch::Result response = co_await std::move(answer);
    release.reset();
    if (!self || !response.ok)
        co_return std::nullopt;
    if (!readAsJson(response, response.body)) {
        logNotJson(action, response, response.body, line);
        // A page that is not JSON comes back as an Epg with no entries rather than nullopt.
        co_return XtreamDecode::Epg{true, false, false, {}};
    }
    // Read before decoding, on the thread the coroutine runs on, and passed to the decoder.
    const QDateTime now = m_clock.now();
    auto decoding = decodeBody(bodySize(response), m_limits.offThreadDecodeBytes, m_decodeThread,
                               [body = response.body, now] { return XtreamDecode::epg(body, now); });
    auto epg = co_await std::move(decoding);
    // An Epg that the decoder marks not valid becomes nullopt, unlike the non-JSON page above.
    if (!self || !epg.valid)
        co_return std::nullopt;
    co_return epg;
}

QCoro::Task<QList<EpgEntry>> XtreamService::getShortEpg(qint64 streamId, const QObject *wanted)
{
    const QPointer<const QObject> guard(wanted);
    // Asks for 2 listings; the wait is guarded only when a wanted object was given, so a null one
    // never drops the request.
    auto answer = epgRequest(credentials(), QStringLiteral("get_short_epg"), streamId, 2, m_limits.shortEpg, guard,
                             wanted != nullptr);
    const auto epg = co_await std::move(answer);
    // An answer without a listings list gives an empty list.
    if (!epg || !epg->listingsList)
        co_return {};
    co_return epg->entries;
}

QCoro::Task<QList<EpgEntry>> XtreamService::getFullEpg(qint64 streamId, const QObject *wanted)
{
    const QPointer<const QObject> guard(wanted);
    const bool guarded = wanted != nullptr;
    const XtreamCredentials line = credentials();
    QPointer<XtreamService> self(this);
    // The first action is asked with no limit.
    auto first = epgRequest(line, QStringLiteral("get_simple_data_table"), streamId, 0, m_limits.fullEpg, guard, guarded);
    auto epg = co_await std::move(first);
    // A failure ends it all; only a successful answer without listings asks the other action.
    if (!self || !epg || !epg->answered)
        co_return {};
    // Example: an answered get_simple_data_table with zero entries goes on to get_epg_info with a
    // limit of 300; if that answer has no listings list either, the result is empty.
    if (!epg->listingsList || epg->entries.isEmpty()) {
        auto fallback = epgRequest(line, QStringLiteral("get_epg_info"), streamId, 300, m_limits.fullEpg, guard, guarded);
        epg = co_await std::move(fallback);
        if (!self || !epg || !epg->listingsList)
            co_return {};
    }
    QList<EpgEntry> entries = epg->entries;
    // Stable, so listings with the same start keep the order the server sent them in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const EpgEntry &a, const EpgEntry &b) { return a.start < b.start; });
    co_return entries;
}
