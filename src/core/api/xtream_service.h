#pragma once

#include "api/epg_entry.h"
#include "api/records.h"
#include "api/xtream_decode.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <deque>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class QNetworkAccessManager;
class QThread;
namespace HttpFetch {
struct Result;
}

class StorageService;

// The only client of the provider's Xtream Codes player API ("/player_api.php").
//
// Construct once (AppContext owns it) and hand it down by reference:
//     XtreamService xtream(storageService, clock);            // real limits
//     XtreamService xtream(storageService, clock, limits);    // tests: short limits
// Every operation reads the stored line from the StorageService, runs on the interface thread and
// completes later; await it from a coroutine (`co_await xtream.getMovies()`), from plain code with
// `QCoro::connect(xtream.getMovies(), context, [](QList<VodStream> movies) {...})`, or in a test with
// `QCoro::waitFor(xtream.getMovies())`. Nothing ever throws: a failure gives an empty list, an empty
// record, std::nullopt or CredentialsCheck::networkError. After co_await, check that your own
// object still exists (QPointer) before using the result.
//
// The six catalogue lists are cached per server and action for 30 minutes (a wrong-shaped body is
// cached as an empty list, a failed request is not). Guide answers are never cached.
class XtreamService : public QObject
{
    Q_OBJECT
public:
    // A server that drops packets would otherwise hold a request for the system's own connect
    // time-out (about two minutes).
    static constexpr std::chrono::milliseconds kConnectLimit{10000};

    // Receive limits: the longest wait for the answer to begin and for every pause while it
    // arrives (not the whole transfer).
    struct Limits
    {
        std::chrono::milliseconds connect = kConnectLimit; // every request, until it is sent
        std::chrono::milliseconds list{60000};         // the six catalogue lists
        std::chrono::milliseconds seriesInfo{30000};   // get_series_info
        std::chrono::milliseconds vodInfo{15000};      // get_vod_info
        std::chrono::milliseconds accountInfo{10000};  // getAccountInfo
        std::chrono::milliseconds validate{15000};     // validateCredentials
        std::chrono::milliseconds shortEpg{10000};     // get_short_epg
        std::chrono::milliseconds fullEpg{20000};      // get_simple_data_table, get_epg_info
        std::chrono::minutes cacheLifetime{30};
        // A body larger than this is abandoned and counts as a failed request (a server that never
        // stops sending must not exhaust memory). Real catalogues reach 130 MB.
        qint64 maxBodyBytes = 512LL * 1024 * 1024;
        // Bodies of at least this size are decoded off the interface thread.
        qint64 offThreadDecodeBytes = 51200;
    };

    XtreamService(StorageService &storage, const Clock &clock, QObject *parent = nullptr);
    XtreamService(StorageService &storage, const Clock &clock, Limits limits, QObject *parent = nullptr);
    // The application's one network manager (connections and their limits shared); without it the
    // service makes its own on the first request.
    void useNetwork(QNetworkAccessManager *network) { m_network = network; }
    ~XtreamService() override;

    // Catalogue lists (cached). Server order, except movies (`added` descending) and series
    // (`last_modified` descending).
    QCoro::Task<QList<LiveCategory>> getLiveCategories();
    QCoro::Task<QList<LiveChannel>> getLiveChannels();
    QCoro::Task<QList<VodCategory>> getVodCategories();
    QCoro::Task<QList<VodStream>> getMovies();
    QCoro::Task<QList<SeriesCategory>> getSeriesCategories();
    QCoro::Task<QList<SeriesStream>> getSeries();

    // SeriesDetail::empty() on any failure.
    QCoro::Task<SeriesDetail> getSeriesDetail(qint64 seriesId);
    QCoro::Task<std::optional<VodInfo>> getVodInfo(qint64 vodId);
    QCoro::Task<std::optional<AccountInfo>> getAccountInfo();
    QCoro::Task<CredentialsCheck> validateCredentials();

    // Programme guide (not cached). Short: server order, at most 2. Full: sorted by start.
    // Panels ban lines that send bursts: guide requests to one server wait in one queue, at most
    // kGuideInFlight at a time. A caller that may lose interest (a row scrolled away, a newer
    // channel) passes an object it owns as `wanted`: once that object is gone, a request still
    // waiting for its turn is never sent and yields the empty list.
    static constexpr int kGuideInFlight = 4;
    QCoro::Task<QList<EpgEntry>> getShortEpg(qint64 streamId, const QObject *wanted = nullptr);
    QCoro::Task<QList<EpgEntry>> getFullEpg(qint64 streamId, const QObject *wanted = nullptr);

    void clearCache();
    // True when a list of that action for the stored line's server is in the cache (fresh or not).
    bool hasCachedList(const QString &action) const;
    // The thread that decoded the last answer: the interface thread for small bodies, a worker for big ones.
    QThread *lastDecodeThread() const { return m_decodeThread->load(); }

    // The stored line ("" for anything absent or unreadable); use it with StreamAddress::*.
    XtreamCredentials credentials() const;

    const Limits &limits() const { return m_limits; }

private:
    struct CacheEntry
    {
        std::shared_ptr<const void> list; // QList<Record> of the action
        QDateTime fetchedAt;
    };

    template<typename Record>
    QCoro::Task<QList<Record>> fetchWithCache(QString action);
    QCoro::Task<HttpFetch::Result> request(XtreamCredentials line, QUrlQuery extra, std::chrono::milliseconds limit,
                                           std::shared_ptr<XtreamDecode::BodyStream> stream = nullptr,
                                           std::function<void()> arrived = {});
    QCoro::Task<std::optional<XtreamDecode::Epg>> epgRequest(XtreamCredentials line, QString action, qint64 streamId,
                                                             int limit, std::chrono::milliseconds timeout,
                                                             QPointer<const QObject> wanted, bool guarded);

    // The guide queue of one server.
    struct GuideTurn;
    struct GuideWaiter
    {
        std::shared_ptr<GuideTurn> turn;
        QPointer<const QObject> wanted;
        bool guarded = false; // a `wanted` object was given
    };
    struct GuideQueue
    {
        int inFlight = 0;
        std::deque<GuideWaiter> waiting;
        int heldBack = 0; // requests of the current burst that had to wait
        int dropped = 0;  // ... and were no longer wanted when their turn came
    };
    // True once the request may go; false when it is no longer wanted (or the service is going).
    QCoro::Task<bool> guideTurn(QString server, QPointer<const QObject> wanted, bool guarded);
    void releaseGuideTurn(const QString &server);

    StorageService &m_storage;
    const Clock &m_clock;
    Limits m_limits;
    QNetworkAccessManager *m_network = nullptr;
    QHash<QString, CacheEntry> m_cache;
    QHash<QString, GuideQueue> m_guideQueues;
    std::shared_ptr<std::atomic<QThread *>> m_decodeThread = std::make_shared<std::atomic<QThread *>>(nullptr);
};
