/*
 * Runs an HTTP server (cpp-httplib) on a background thread that answers like an IPTV provider:
 * player_api.php actions, live/movie/series/timeshift streams, pictures, a version document with
 * its installer, and a speed-test download. The constructor renders the catalogue into ready JSON
 * bodies and routes every GET to State::handle. handle records per-key statistics and applies any
 * test override (delay, status, headers, body, endless or stalling transfer) on top of, or instead
 * of, what respond builds. State's shared fields are guarded by one mutex, while port and the stop
 * flags are atomics. start must succeed before requests are served, and stop raises stopping so
 * looping transfers end and the thread can be joined.
 */
#include "support/fake_provider.h"

#include "storage/storage_service.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QUrl>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {
// With a charset, as many panels send it. It also keeps the server library from brotli-compressing
// big lists (the client offers "br"), which took seconds per catalogue and hid the client's own time.
const char *const kJsonType = "application/json; charset=utf-8";

using SteadyClock = std::chrono::steady_clock;

// Keys for paths other than the API: keyOf tests them in this order as prefixes, so every
// "/live/..." request shares the key "/live/" for counts and overrides. Entries without a trailing
// slash, such as "/speedtest.bin", also match longer paths that start with them.
const char *const kPrefixes[] = {"/api/server", "/api/config", "/live/", "/movie/", "/series/", "/timeshift/",
                                 "/version.json", "/download/", "/images/", "/speedtest.bin"};

// 32 MiB of zeros, sent in writes of at most 64 KiB.
constexpr qint64 kSpeedTestBytes = 32LL * 1024 * 1024;

// A missing or unreadable file gives an empty array, which serveLoop answers with 404 and the
// whole-file answers send as an empty body.
QByteArray readMedia(const char *name)
{
    QFile file(FakeProvider::mediaDir() + QLatin1Char('/') + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Guide titles and descriptions are sent as Base64 of their UTF-8 bytes; e.g. "Bom Dia" becomes
// "Qm9tIERpYQ==".
QByteArray base64(const QString &text)
{
    return text.toUtf8().toBase64();
}

// Poster 300×450 or logo 200×200, a vertical gradient from one of eight colours (id mod 8) to
// near-black, with the escaped title centred so names containing & or < keep the SVG well-formed.
// The baseline sits at 80% of the height for posters and 55% for logos, e.g. 450 × 0.8 = 360.
QByteArray svg(const QString &title, qint64 id, bool poster)
{
    static const char *const colours[] = {"#7B68EE", "#E4572E", "#17BEBB", "#FFC914", "#2E282A", "#76B041", "#3F88C5", "#D7263D"};
    const char *colour = colours[id % 8];
    const int w = poster ? 300 : 200;
    const int h = poster ? 450 : 200;
    QString escaped = title.toHtmlEscaped();
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">"
                          "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"%3\"/>"
                          "<stop offset=\"1\" stop-color=\"#111\"/></linearGradient></defs>"
                          "<rect width=\"%1\" height=\"%2\" fill=\"url(#g)\"/>"
                          "<text x=\"50%\" y=\"%4\" fill=\"#fff\" font-family=\"Roboto, sans-serif\" font-size=\"%5\" "
                          "text-anchor=\"middle\">%6</text></svg>")
        .arg(w)
        .arg(h)
        .arg(QLatin1String(colour))
        .arg(poster ? h * 0.8 : h * 0.55)
        .arg(poster ? 26 : 30)
        .arg(escaped)
        .toUtf8();
}

} // namespace

// Everything the handler threads and the test share; the fields under mutex may be read or written
// only while it is held.
struct FakeProvider::State
{
    httplib::Server server;
    std::thread thread;
    // The port actually bound; 0 until start succeeds.
    std::atomic<int> port{0};
    // Polled by every looping content provider and by pause, so that stop() can end long transfers
    // and join the thread.
    std::atomic<bool> stopping{false};
    // Set by new_task_queue once the server has built its worker pool; start waits on it.
    std::atomic<bool> poolReady{false};

    mutable std::mutex mutex;
    QString username = QLatin1String(kUsername);
    QString password = QLatin1String(kPassword);
    FakeCatalogue catalogue;
    // Each list is serialized once per render; respond copies the shared_ptr under the lock, so
    // the body stays alive after a later render replaces the hash.
    QHash<QString, std::shared_ptr<const std::string>> lists; // action -> body
    // Live, movie and series ids share one map, so an id used in several lists keeps the last name
    // inserted (series over movies over live).
    QHash<qint64, QString> names;                             // id -> name, for pictures
    QSet<qint64> archive;
    QHash<QString, Override> overrides;
    QHash<QString, int> counts;
    QHash<QString, int> inFlight;    // requests being answered now (until their body is set)
    QHash<QString, int> maxInFlight; // the most at once since the last reset
    // Live transfers that ended without success, always counted under "/live/".
    QHash<QString, int> hangUps;
    QHash<QString, QByteArray> lastTargets;
    QHash<QString, httplib::Headers> lastHeaders;
    QString version = QStringLiteral("7.0.0");
    int versionCode = 700;
    bool mandatory = false;

    // Loaded once per State.
    QByteArray sampleTs = readMedia("sample.ts");
    QByteArray sampleAvi = readMedia("sample.avi");
    QByteArray audioMp3 = readMedia("audio.mp3");
    QByteArray installer;

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port.load()); }

    // Rebuilds the list bodies and the id→name and archive indexes from c, then keeps c. Callers
    // must hold mutex once the server runs (setCatalogue does); the constructor calls it before
    // the server exists.
    void render(FakeCatalogue c)
    {
        auto body = [](const QJsonArray &a) {
            return std::make_shared<const std::string>(QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString());
        };
        lists.clear();
        lists.insert(QStringLiteral("get_live_categories"), body(c.liveCategories));
        lists.insert(QStringLiteral("get_live_streams"), body(c.liveStreams));
        lists.insert(QStringLiteral("get_vod_categories"), body(c.vodCategories));
        lists.insert(QStringLiteral("get_vod_streams"), body(c.vodStreams));
        lists.insert(QStringLiteral("get_series_categories"), body(c.seriesCategories));
        lists.insert(QStringLiteral("get_series"), body(c.series));
        names.clear();
        archive.clear();
        // Ids arrive as strings or numbers (fixture channel 103 uses numbers); text that isn't
        // numeric parses to 0.
        auto idOf = [](const QJsonValue &v) { return v.isString() ? v.toString().toLongLong() : qint64(v.toDouble()); };
        for (const auto &v : c.liveStreams) {
            const QJsonObject o = v.toObject();
            const qint64 id = idOf(o.value(QStringLiteral("stream_id")));
            names.insert(id, o.value(QStringLiteral("name")).toString());
            const QJsonValue a = o.value(QStringLiteral("tv_archive"));
            // Only the number 1 or the text "1" counts as archive; "0", true or a missing key
            // leave the channel without one.
            if (a.toInt() == 1 || a.toString() == QLatin1String("1"))
                archive.insert(id);
        }
        for (const auto &v : c.vodStreams)
            names.insert(idOf(v.toObject().value(QStringLiteral("stream_id"))), v.toObject().value(QStringLiteral("name")).toString());
        for (const auto &v : c.series)
            names.insert(idOf(v.toObject().value(QStringLiteral("series_id"))), v.toObject().value(QStringLiteral("name")).toString());
        catalogue = std::move(c);
    }

    // Sleeps up to ms, waking early when the server stops; -1 waits for the stop.
    void pause(int ms) const
    {
        // Any negative ms waits 24 hours, in effect until stop. The 10 ms polling step bounds how
        // long stop waits for a sleeper.
        const auto until = SteadyClock::now() + std::chrono::milliseconds(ms < 0 ? 24 * 3600 * 1000 : ms);
        while (!stopping && SteadyClock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Answer to player_api.php with no action, built while the caller holds mutex. exp_date for
    // expiresInDays 30 is now + 2,592,000 as text; -100001 or less gives null. created_at is
    // always 200 days before now.
    QByteArray account() const
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QJsonObject user{{QStringLiteral("username"), username},
                         {QStringLiteral("password"), password},
                         {QStringLiteral("message"), QStringLiteral("")},
                         {QStringLiteral("auth"), 1},
                         {QStringLiteral("status"), catalogue.status},
                         {QStringLiteral("exp_date"), catalogue.expiresInDays < -100000
                                                          ? QJsonValue(QJsonValue::Null)
                                                          : QJsonValue(QString::number(now + qint64(catalogue.expiresInDays) * 86400))},
                         {QStringLiteral("is_trial"), catalogue.isTrial ? QStringLiteral("1") : QStringLiteral("0")},
                         {QStringLiteral("active_cons"), QStringLiteral("0")},
                         {QStringLiteral("created_at"), QString::number(now - 200 * 86400)},
                         {QStringLiteral("max_connections"), QString::number(catalogue.maxConnections)},
                         {QStringLiteral("allowed_output_formats"), QJsonArray{QStringLiteral("m3u8"), QStringLiteral("ts")}}};
        const QUrl url(baseUrl());
        QJsonObject server{{QStringLiteral("url"), url.host()},
                           {QStringLiteral("port"), QString::number(url.port())},
                           {QStringLiteral("server_protocol"), QStringLiteral("http")},
                           {QStringLiteral("timestamp_now"), now}};
        if (!catalogue.serverTimezone.isEmpty())
            server.insert(QStringLiteral("timezone"), catalogue.serverTimezone);
        return QJsonDocument(QJsonObject{{QStringLiteral("user_info"), user}, {QStringLiteral("server_info"), server}})
            .toJson(QJsonDocument::Compact);
    }

    // Hourly programmes around now: seven days back for archive channels (two hours otherwise),
    // one day ahead. mode: "short" (from the current one, `limit` entries), "table", "info".
    QByteArray epg(qint64 streamId, const QString &mode, int limit) const
    {
        // Ids absent from names get an empty listing.
        if (!names.contains(streamId))
            return "{\"epg_listings\":[]}";
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Current hour boundary: now 7,205 gives hour 7,200.
        const qint64 hour = now - now % 3600;
        const bool hasArchive = archive.contains(streamId);
        // "short" starts at the current hour; the other modes start 168 hours back on archive
        // channels or 2 hours back otherwise. All stop 24 hours after the current hour, so an
        // uncapped archive table has 192 entries.
        const qint64 from = mode == QLatin1String("short") ? hour : hour - (hasArchive ? 7 * 24 : 2) * 3600;
        const qint64 to = hour + 24 * 3600;
        static const char *const shows[] = {"Telejornal", "Bom Dia", "Grande Entrevista", "Futebol em Directo",
                                            "Documentário: O Oceano", "Concerto da Noite", "Cozinha Portuguesa",
                                            "Desenhos da Manhã"};
        QJsonArray listings;
        for (qint64 start = from; start < to; start += 3600) {
            // limit 0 or below means no cap.
            if (limit > 0 && listings.size() >= limit)
                break;
            // The title index mixes the hour number with the stream id, so neighbouring hours and
            // channels differ while repeated requests match: hour number 500,000 on stream 101
            // gives 500,101 mod 8 = 5, "Concerto da Noite".
            const int n = int((start / 3600 + streamId) % 8);
            const QString title = QString::fromUtf8(shows[n]);
            // start and end are formatted in the test process's local time; the timestamps are
            // Unix seconds.
            const QDateTime s = QDateTime::fromSecsSinceEpoch(start);
            const QDateTime e = QDateTime::fromSecsSinceEpoch(start + 3600);
            QJsonObject o{{QStringLiteral("id"), QString::number(start)},
                          {QStringLiteral("epg_id"), QString::number(streamId)},
                          {QStringLiteral("title"), QString::fromLatin1(base64(title))},
                          {QStringLiteral("lang"), QStringLiteral("pt")},
                          {QStringLiteral("start"), s.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                          {QStringLiteral("end"), e.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                          {QStringLiteral("description"),
                           QString::fromLatin1(base64(title + QStringLiteral(" — emissão das ") + s.toString(QStringLiteral("HH:mm")) + QStringLiteral(".")))},
                          {QStringLiteral("channel_id"), QStringLiteral("ch%1.pt").arg(streamId)},
                          {QStringLiteral("start_timestamp"), QString::number(start)},
                          {QStringLiteral("stop_timestamp"), QString::number(start + 3600)}};
            // Only table and info carry these; has_archive is 1 only on archive channels for
            // programmes that ended by now.
            if (mode != QLatin1String("short")) {
                o.insert(QStringLiteral("now_playing"), start <= now && now < start + 3600 ? 1 : 0);
                o.insert(QStringLiteral("has_archive"), hasArchive && start + 3600 <= now ? 1 : 0);
            }
            listings.append(o);
        }
        return QJsonDocument(QJsonObject{{QStringLiteral("epg_listings"), listings}}).toJson(QJsonDocument::Compact);
    }

    // Built while the caller holds mutex. sha256 and size_mb describe the installer bytes, so a
    // client can check its download: 384 KiB gives size_mb 0.375.
    QByteArray versionDocument() const
    {
        const QString sha = QString::fromLatin1(QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex());
        return QJsonDocument(QJsonObject{{QStringLiteral("version"), version},
                                         {QStringLiteral("version_code"), versionCode},
                                         {QStringLiteral("download_url"), baseUrl() + QStringLiteral("/download/VelkaranPlayer-Setup.exe")},
                                         {QStringLiteral("sha256"), sha},
                                         {QStringLiteral("size_mb"), double(installer.size()) / (1024.0 * 1024.0)},
                                         {QStringLiteral("changelog"), QStringLiteral("Melhorias de estabilidade.")},
                                         {QStringLiteral("mandatory"), mandatory}})
            .toJson(QJsonDocument::Compact);
    }

    // API requests are keyed by their action (empty for the account call), others by the first
    // matching prefix, else by the whole path. The same key selects counts, overrides and lists.
    QString keyOf(const httplib::Request &req) const
    {
        if (req.path == "/player_api.php")
            return QString::fromStdString(req.get_param_value("action"));
        for (const char *prefix : kPrefixes) {
            // rfind at position 0 is a starts-with test.
            if (req.path.rfind(prefix, 0) == 0)
                return QLatin1String(prefix);
        }
        return QString::fromStdString(req.path);
    }

    // Percent-decoded segments of the raw path.
    static QStringList segments(const httplib::Request &req)
    {
        const std::string target = req.target.empty() ? req.path : req.target;
        const QByteArray path = QByteArray::fromStdString(target.substr(0, target.find('?')));
        QStringList out;
        for (const QByteArray &part : path.split('/'))
            out.append(QUrl::fromPercentEncoding(part));
        return out;
    }

    // Sends data in an endless loop at real-time pace until the client leaves or the server stops.
    void serveLoop(httplib::Response &res, QByteArray data, const char *type, double seconds)
    {
        if (data.isEmpty()) {
            res.status = 404;
            return;
        }
        // Real-time pace: the file's bytes over its duration, in 40 ms slices of whole TS packets.
        const qint64 perSecond = qint64(double(data.size()) / seconds);
        // A 1,000,000-byte sample over 5 s is 200,000 B/s; /25 gives 8,000, rounded down to whole
        // 188-byte packets gives 7,896. Never less than one packet.
        const qint64 slice = std::max<qint64>(188, (perSecond / 25) / 188 * 188);
        res.set_chunked_content_provider(
            type,
            [this, data, slice](size_t, httplib::DataSink &sink) {
                qint64 offset = 0;
                auto next = SteadyClock::now();
                while (!stopping) {
                    // The last slice before the end is shortened, so no write runs past the data;
                    // the offset then wraps to 0 and the file starts again.
                    const qint64 n = std::min<qint64>(slice, data.size() - offset);
                    // A failed write means the client has gone; returning false ends the transfer
                    // unsuccessfully, which the releaser counts as a hang-up.
                    if (!sink.write(data.constData() + offset, size_t(n)))
                        return false;
                    offset = (offset + n) % data.size();
                    // A running deadline keeps the average pace even when a write is slow, since
                    // the next sleep is shorter.
                    next += std::chrono::milliseconds(40);
                    std::this_thread::sleep_until(next);
                }
                sink.done();
                return true;
            },
            [this](bool success) {
                if (success)
                    return;
                std::lock_guard lock(mutex);
                hangUps[QStringLiteral("/live/")] += 1;
            });
    }

    // Path layout is /kind/user/password/.../id.ext. Credentials are copied under the lock and
    // compared after releasing it; fewer than five segments or a mismatch gives 403.
    // "/movie/u/p/201.mkv" gives id 201 and ext "mkv".
    void handleStream(const httplib::Request &req, httplib::Response &res, const QString &kind)
    {
        const QStringList parts = segments(req); // "", kind, user, password, ...
        QString user, pass;
        {
            std::lock_guard lock(mutex);
            user = username;
            pass = password;
        }
        if (parts.size() < 5 || parts.value(2) != user || parts.value(3) != pass) {
            res.status = 403;
            res.set_content("Forbidden", "text/plain");
            return;
        }
        const QString file = parts.last();
        const qint64 id = file.section(QLatin1Char('.'), 0, 0).toLongLong();
        const QString ext = file.section(QLatin1Char('.'), 1).toLower();
        // Live ignores the extension: radio ids loop the mp3 over 10 s, others the TS sample over
        // 5 s.
        if (kind == QLatin1String("live")) {
            bool radio = false;
            {
                std::lock_guard lock(mutex);
                radio = catalogue.radioStreams.contains(id);
            }
            if (radio)
                serveLoop(res, audioMp3, "audio/mpeg", 10.0);
            else
                serveLoop(res, sampleTs, "video/mp2t", 5.0);
            return;
        }
        // Movies and series are sent whole: avi or mp3 picks that sample, any other extension the
        // TS one; timeshift always gets TS.
        if (kind != QLatin1String("timeshift") && ext == QLatin1String("avi"))
            res.set_content(sampleAvi.toStdString(), "video/x-msvideo");
        else if (kind != QLatin1String("timeshift") && ext == QLatin1String("mp3"))
            res.set_content(audioMp3.toStdString(), "audio/mpeg");
        else
            res.set_content(sampleTs.toStdString(), "video/mp2t");
    }

    // Entry point for every GET. Bookkeeping runs under one lock before any delay, so counts and
    // in-flight figures include requests still waiting.
    void handle(const httplib::Request &req, httplib::Response &res)
    {
        const QString key = keyOf(req);
        Override override;
        bool hasOverride = false;
        {
            std::lock_guard lock(mutex);
            counts[key] += 1;
            lastTargets[key] = QByteArray::fromStdString(req.target.empty() ? req.path : req.target);
            lastHeaders[key] = req.headers;
            // The pre-increment counts this request: with three at once, inFlight reaches 3 and so
            // does maxInFlight.
            maxInFlight[key] = std::max(maxInFlight.value(key), ++inFlight[key]);
            const auto it = overrides.constFind(key);
            if (it != overrides.constEnd()) {
                override = *it;
                hasOverride = true;
            }
        }
        // Its destructor decrements inFlight on every return path, that is once the response is
        // set up, before any content provider sends the body.
        struct Answered
        {
            State *state;
            QString key;
            ~Answered()
            {
                std::lock_guard lock(state->mutex);
                --state->inFlight[key];
            }
        } answered{this, key};
        // The delay runs without the lock, so other requests proceed meanwhile.
        if (override.delayMs > 0)
            pause(override.delayMs);

        // With an override body the normal answer is skipped entirely; otherwise respond builds it
        // and the override's status, location and content type are laid over it.
        if (!hasOverride || !override.body)
            respond(req, res, key);
        if (!hasOverride)
            return;

        if (override.status)
            res.status = *override.status;
        if (!override.location.isEmpty())
            res.set_header("Location", override.location.toStdString());
        // Content type precedence: the override's, then respond's, then JSON.
        std::string type = res.get_header_value("Content-Type");
        if (override.contentType)
            type = override.contentType->toStdString();
        if (type.empty())
            type = kJsonType;
        // Headers is a multimap, so without this erase the type would be sent twice.
        res.headers.erase("Content-Type"); // set again below, once
        // Without an override body, respond's answer goes through the same endless or stall paths,
        // so a stall applies to the real answer too.
        std::string body = override.body && (override.endless || override.stallAfterBytes >= 0) ? override.body->toStdString()
                                                                                               : res.body;
        res.body.clear();
        // Sends "[" and then 2000-item blocks forever, never closing the array and ignoring any
        // override body; the provider always returns false, so the transfer never completes
        // normally.
        if (override.endless) {
            res.set_chunked_content_provider(type, [this](size_t, httplib::DataSink &sink) {
                static const std::string item = "{\"num\":1,\"name\":\"Sem Fim\",\"stream_id\":\"1\",\"added\":\"0\"},";
                if (!sink.write("[", 1))
                    return false;
                std::string block;
                for (int i = 0; i < 2000; ++i)
                    block += item;
                while (!stopping) {
                    if (!sink.write(block.data(), block.size()))
                        return false;
                }
                return false;
            });
            return;
        }
        // Sends the first stallAfterBytes (clamped to the body size), waits stallMs (negative
        // waits until stop), then sends the rest under the full Content-Length. With 100 of 1,000
        // bytes the first call writes 100, and the call at offset 100 pauses and then writes 900;
        // 0 stalls before any byte.
        if (override.stallAfterBytes >= 0) {
            const size_t first = std::min<size_t>(size_t(override.stallAfterBytes), body.size());
            const int stallMs = override.stallMs;
            res.set_content_provider(body.size(), type, [this, body, first, stallMs](size_t offset, size_t, httplib::DataSink &sink) {
                if (offset < first)
                    return sink.write(body.data() + offset, first - offset);
                pause(stallMs);
                if (stopping)
                    return false;
                return sink.write(body.data() + offset, body.size() - offset);
            });
            return;
        }
        if (override.body && !override.body->isEmpty()) {
            // Served from the override's own bytes, shared: a big list is not copied for each request,
            // so the client's side is what a transfer measures.
            const QByteArray shared = *override.body;
            res.set_content_provider(size_t(shared.size()), type,
                                     [shared](size_t offset, size_t length, httplib::DataSink &sink) {
                                         // The clamp keeps the write within the bytes that remain
                                         // after offset.
                                         const size_t n = std::min(length, size_t(shared.size()) - offset);
                                         return sink.write(shared.constData() + offset, n);
                                     });
            return;
        }
        // An empty override body, or a status-only override, ends here.
        res.set_content(body, type);
    }

    // Builds the normal answer for a key. Every API request is authenticated by its username and
    // password parameters; a mismatch gets auth 0 with HTTP 200. Everything is chosen under the
    // lock and set on the response after releasing it.
    void respond(const httplib::Request &req, httplib::Response &res, const QString &key)
    {
        const std::string json = kJsonType;
        if (req.path == "/player_api.php") {
            std::shared_ptr<const std::string> list;
            QByteArray body;
            {
                std::lock_guard lock(mutex);
                if (QString::fromStdString(req.get_param_value("username")) != username
                    || QString::fromStdString(req.get_param_value("password")) != password) {
                    res.set_content("{\"user_info\":{\"auth\":0}}", json);
                    return;
                }
                // lists only holds the six list actions; other actions fall through below.
                list = lists.value(key);
                if (!list) {
                    if (key.isEmpty()) {
                        body = account();
                    } else if (key == QLatin1String("get_series_info")) {
                        // The leading "0" turns a missing or empty parameter into 0 instead of an
                        // empty string for stoll: "" becomes 0, "301" becomes 301.
                        body = catalogue.seriesInfo.value(std::stoll("0" + req.get_param_value("series_id")),
                                                          "{\"seasons\":[],\"info\":[],\"episodes\":[]}");
                    } else if (key == QLatin1String("get_vod_info")) {
                        body = catalogue.vodInfo.value(std::stoll("0" + req.get_param_value("vod_id")),
                                                       "{\"info\":[],\"movie_data\":[]}");
                    } else if (key == QLatin1String("get_short_epg") || key == QLatin1String("get_simple_data_table")
                               || key == QLatin1String("get_epg_info")) {
                        const qint64 id = QString::fromStdString(req.get_param_value("stream_id")).toLongLong();
                        const int limit = QString::fromStdString(req.get_param_value("limit")).toInt();
                        const QString mode = key == QLatin1String("get_short_epg") ? QStringLiteral("short")
                                             : key == QLatin1String("get_epg_info") ? QStringLiteral("info")
                                                                                    : QStringLiteral("table");
                        // A canned guide for the channel wins for all three actions. Otherwise
                        // table has no cap, and the others use the request's positive limit, or 4
                        // for short and 300 for info; get_short_epg without a limit gives four
                        // hourly entries from the current hour.
                        body = catalogue.guides.contains(id)
                                   ? catalogue.guides.value(id)
                                   : epg(id, mode, key == QLatin1String("get_simple_data_table") ? 0 : (limit > 0 ? limit : (mode == QLatin1String("short") ? 4 : 300)));
                    } else {
                        // Any other action answers an empty array.
                        body = "[]";
                    }
                }
            }
            if (list)
                res.set_content(*list, json);
            else
                res.set_content(body.toStdString(), json);
            return;
        }
        // Both paths answer {"server": baseUrl}.
        if (key == QLatin1String("/api/server") || key == QLatin1String("/api/config")) {
            res.set_content(QJsonDocument(QJsonObject{{QStringLiteral("server"), baseUrl()}}).toJson(QJsonDocument::Compact).toStdString(), json);
            return;
        }
        if (key == QLatin1String("/live/") || key == QLatin1String("/movie/") || key == QLatin1String("/series/")
            || key == QLatin1String("/timeshift/")) {
            // Strips the slashes: "/live/" becomes "live".
            handleStream(req, res, key.mid(1, key.size() - 2));
            return;
        }
        if (key == QLatin1String("/version.json")) {
            // versionDocument reads fields that setVersion changes, so the lock is held.
            std::lock_guard lock(mutex);
            res.set_content(versionDocument().toStdString(), json);
            return;
        }
        if (key == QLatin1String("/download/")) {
            // Only the exact installer path is served; anything else under /download/ is 404.
            if (req.path != "/download/VelkaranPlayer-Setup.exe") {
                res.status = 404;
                return;
            }
            res.set_content(installer.toStdString(), "application/octet-stream");
            return;
        }
        if (key == QLatin1String("/images/")) {
            // Path "/images/<kind>/<id>.<ext>": kind "poster" draws a poster, anything else a
            // logo, and an unknown id is titled with its number. "/images/poster/201.svg" splits
            // to "", "images", "poster", "201.svg".
            const QStringList parts = segments(req);
            const qint64 id = parts.last().section(QLatin1Char('.'), 0, 0).toLongLong();
            QString name;
            {
                std::lock_guard lock(mutex);
                name = names.value(id, QString::number(id));
            }
            res.set_content(svg(name, id, parts.value(2) == QLatin1String("poster")).toStdString(), "image/svg+xml");
            return;
        }
        if (key == QLatin1String("/speedtest.bin")) {
            // Content-Length is the full 32 MiB; a stop ends the transfer early.
            res.set_content_provider(size_t(kSpeedTestBytes), "application/octet-stream",
                                     [this](size_t offset, size_t length, httplib::DataSink &sink) {
                                         static const std::string zeros(64 * 1024, '\0');
                                         if (stopping)
                                             return false;
                                         return sink.write(zeros.data(), std::min(length, zeros.size()));
                                     });
            return;
        }
        // The root answers plain text, so the server can be probed for reachability.
        if (req.path == "/") {
            res.set_content("Velkaran test provider\n", "text/plain");
            return;
        }
        res.status = 404;
        res.set_content("Not found", "text/plain");
    }
};

// render runs before the server exists, so it needs no lock here.
FakeProvider::FakeProvider(FakeCatalogue catalogue) : d(std::make_unique<State>())
{
    d->render(std::move(catalogue));
    // A stand-in installer: a few hundred KiB of fixed bytes.
    QByteArray installer;
    // xorshift steps from a fixed seed give the same 393,216 bytes on every run, so the
    // installer's SHA-256 is stable across runs.
    installer.reserve(384 * 1024);
    quint32 x = 2463534242u;
    while (installer.size() < 384 * 1024) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        installer.append(char(x & 0xff));
    }
    d->installer = installer;
    // The server calls this when listening begins; 48 workers let many long streams run without
    // starving other requests, and poolReady tells start the pool exists.
    d->server.new_task_queue = [this] {
        auto *pool = new httplib::ThreadPool(48);
        d->poolReady = true;
        return pool;
    };
    // Idle keep-alive connections close after 2 seconds.
    d->server.set_keep_alive_timeout(2);
    // One catch-all route: handle does all routing by key.
    d->server.Get(".*", [this](const httplib::Request &req, httplib::Response &res) { d->handle(req, res); });
}

// Stopping joins the thread before State and its server are destroyed.
FakeProvider::~FakeProvider()
{
    stop();
}

// A second call while running returns true without rebinding and ignores its arguments. Port 0
// binds any free port. Binding happens on this thread, so port() is known on return; listening
// runs on the background thread.
bool FakeProvider::start(quint16 port, const QString &host)
{
    if (d->thread.joinable())
        return true;
    d->stopping = false;
    d->poolReady = false;
    const std::string h = host.toStdString();
    int bound = port == 0 ? d->server.bind_to_any_port(h) : (d->server.bind_to_port(h, port) ? port : -1);
    if (bound <= 0)
        return false;
    d->port = bound;
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // A stop() that comes before the accept loop runs is lost and the loop never ends; wait for it, and
    // for its worker threads, which the server makes only after it says it is running.
    for (int i = 0; i < 500 && !(d->server.is_running() && d->poolReady); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return d->server.is_running() && d->poolReady;
}

// Does nothing unless started. stopping is raised first so looping providers and pauses return and
// the join below can finish.
void FakeProvider::stop()
{
    if (!d->thread.joinable())
        return;
    d->stopping = true;
    d->server.stop();
    d->thread.join();
}

// 0 before start.
quint16 FakeProvider::port() const
{
    return quint16(d->port.load());
}

QString FakeProvider::baseUrl() const
{
    return d->baseUrl();
}

void FakeProvider::setCredentials(const QString &username, const QString &password)
{
    std::lock_guard lock(d->mutex);
    d->username = username;
    d->password = password;
}

QString FakeProvider::username() const
{
    std::lock_guard lock(d->mutex);
    return d->username;
}

QString FakeProvider::password() const
{
    std::lock_guard lock(d->mutex);
    return d->password;
}

// Each part is read separately, the user name and password each under its own lock.
XtreamCredentials FakeProvider::line() const
{
    return {baseUrl(), username(), password()};
}

void FakeProvider::storeLine(StorageService &storage) const
{
    const XtreamCredentials l = line();
    storage.saveCredentials(l.server, l.username, l.password);
}

// Requests after this see the new lists; counts and overrides are untouched.
void FakeProvider::setCatalogue(FakeCatalogue catalogue)
{
    std::lock_guard lock(d->mutex);
    d->render(std::move(catalogue));
}

// key is as keyOf makes it: the action name for API calls, a prefix such as "/live/", or the path.
// handle copies the override when a request arrives, so a change affects later requests only.
void FakeProvider::setOverride(const QString &key, Override override)
{
    std::lock_guard lock(d->mutex);
    d->overrides.insert(key, std::move(override));
}

void FakeProvider::clearOverride(const QString &key)
{
    std::lock_guard lock(d->mutex);
    d->overrides.remove(key);
}

void FakeProvider::clearOverrides()
{
    std::lock_guard lock(d->mutex);
    d->overrides.clear();
}

// Only "/live/" is ever counted.
int FakeProvider::hangUps(const QString &key) const
{
    std::lock_guard lock(d->mutex);
    return d->hangUps.value(key);
}

int FakeProvider::requestCount(const QString &key) const
{
    std::lock_guard lock(d->mutex);
    return d->counts.value(key);
}

// The peak since the last resetCounts.
int FakeProvider::maxInFlight(const QString &key) const
{
    std::lock_guard lock(d->mutex);
    return d->maxInFlight.value(key);
}

QByteArray FakeProvider::lastTarget(const QString &key) const
{
    std::lock_guard lock(d->mutex);
    return d->lastTargets.value(key);
}

QByteArray FakeProvider::lastHeader(const QString &key, const QByteArray &name) const
{
    std::lock_guard lock(d->mutex);
    // The header map is copied under the lock, then searched.
    const httplib::Headers headers = d->lastHeaders.value(key);
    const auto it = headers.find(name.toStdString()); // case-insensitive in cpp-httplib
    return it == headers.end() ? QByteArray() : QByteArray::fromStdString(it->second);
}

// inFlight is kept: requests still running will decrement it, and clearing it would leave negative
// counts.
void FakeProvider::resetCounts()
{
    std::lock_guard lock(d->mutex);
    d->counts.clear();
    d->maxInFlight.clear();
    d->hangUps.clear();
    d->lastTargets.clear();
    d->lastHeaders.clear();
}

void FakeProvider::setVersion(const QString &version, int versionCode, bool mandatory)
{
    std::lock_guard lock(d->mutex);
    d->version = version;
    d->versionCode = versionCode;
    d->mandatory = mandatory;
}

// No lock: installer is written only in the constructor.
QByteArray FakeProvider::installerBytes() const
{
    return d->installer;
}

QString FakeProvider::installerSha256() const
{
    return QString::fromLatin1(QCryptographicHash::hash(d->installer, QCryptographicHash::Sha256).toHex());
}

QString FakeProvider::installerUrl() const
{
    return baseUrl() + QStringLiteral("/download/VelkaranPlayer-Setup.exe");
}

// The directory is fixed at build time by the VELKARAN_TEST_MEDIA_DIR macro.
QString FakeProvider::mediaDir()
{
    return QStringLiteral(VELKARAN_TEST_MEDIA_DIR);
}
