#pragma once

#include "api/records.h"
#include "support/fake_catalogue.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class StorageService;

// An Xtream Codes provider on 127.0.0.1 (cpp-httplib, its own threads), started in-process:
//
//     FakeProvider provider;              // the fixture catalogue of FakeCatalogue::fixture()
//     QVERIFY(provider.start());          // a free port
//     provider.storeLine(storageService); // or provider.line() / baseUrl() / username() / password()
//     provider.setOverride("get_vod_streams", {.body = "{}"});
//     ... QCoro::waitFor(xtream.getMovies()) ...
//     QCOMPARE(provider.requestCount("get_vod_streams"), 1);
//
// Served:
//  - GET "/player_api.php?username=&password=[&action=...]": every catalogue action, "get_series_info"
//    (series_id), "get_vod_info" (vod_id), "get_short_epg" (stream_id, limit), "get_simple_data_table"
//    (stream_id), "get_epg_info" (stream_id, limit), and the account call without action. Wrong
//    credentials get {"user_info":{"auth":0}} with status 200, like real panels.
//  - "/api/server" and "/api/config": {"server": baseUrl()}.
//  - "/live/<u>/<p>/<id>.ts": endless TS at real-time pace (sample.ts looped; audio.mp3 looped for
//    radio streams). "/movie/<u>/<p>/<id>.<ext>" and "/series/<u>/<p>/<id>.<ext>": sample.avi for
//    "avi", audio.mp3 for "mp3", sample.ts otherwise (whole file, ranges honoured).
//    "/timeshift/<u>/<p>/<minutes>/<start>/<id>.ts": sample.ts. Wrong credentials in the path: 403.
//    The user name and password segments are compared after percent-decoding.
//  - HEAD on every GET path (and "/"), "/speedtest.bin" (32 MiB of zeros).
//  - "/version.json" (setVersion) and "/download/VelkaranPlayer-Setup.exe" (installerBytes()).
//  - "/images/logo/<id>.svg", "/images/poster/<id>.svg": generated pictures.
//
// Override keys: a player_api action ("get_live_streams", ...; "" = the call without action), or a
// path prefix ("/api/server", "/api/config", "/live/", "/movie/", "/series/", "/timeshift/",
// "/version.json", "/download/"). The same keys count requests. Thread-safe.
class FakeProvider
{
public:
    struct Override
    {
        std::optional<QByteArray> body;        // replaces the body
        std::optional<QByteArray> contentType; // replaces the content type ("application/json; charset=utf-8")
        std::optional<int> status;             // replaces the status (200)
        int delayMs = 0;                       // wait before the first byte (headers included)
        qint64 stallAfterBytes = -1;           // >= 0: send that many body bytes, then stall
        int stallMs = -1;                      // stall length; -1 = until the client leaves or stop()
        bool endless = false;                  // a JSON array body that never ends
        QByteArray location;                   // "Location" header (with a 3xx status)
    };

    static constexpr const char *kUsername = "tester";
    static constexpr const char *kPassword = "s3cret";

    explicit FakeProvider(FakeCatalogue catalogue = FakeCatalogue::fixture());
    ~FakeProvider();
    FakeProvider(const FakeProvider &) = delete;
    FakeProvider &operator=(const FakeProvider &) = delete;

    // Binds host:port (0 = a free port) and serves on its own threads. False when it cannot bind.
    bool start(quint16 port = 0, const QString &host = QStringLiteral("127.0.0.1"));
    void stop();

    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>", no trailing "/"

    // The line the provider accepts (defaults kUsername / kPassword). Set before requests.
    void setCredentials(const QString &username, const QString &password);
    QString username() const;
    QString password() const;
    XtreamCredentials line() const; // baseUrl() + the credentials
    // Stores line() as the signed-in line (StorageService::saveCredentials).
    void storeLine(StorageService &storage) const;

    // Replaces the catalogue (e.g. a demo catalogue generated with baseUrl() after start()).
    void setCatalogue(FakeCatalogue catalogue);

    void setOverride(const QString &key, Override override);
    void clearOverride(const QString &key);
    void clearOverrides();

    int requestCount(const QString &key) const;
    // The most requests under key that were being answered at the same time (a delay counts).
    int maxInFlight(const QString &key) const;
    // Live streams (key "/live/") whose client left while they were still being served.
    int hangUps(const QString &key) const;
    // The raw target ("/player_api.php?username=...") of the last request counted under key.
    QByteArray lastTarget(const QString &key) const;
    // A header of the last request counted under key ("" when absent).
    QByteArray lastHeader(const QString &key, const QByteArray &name) const;
    void resetCounts();

    // The update server: "/version.json" announces this version with download_url pointing at the
    // installer and its real SHA-256 (unless overridden).
    void setVersion(const QString &version, int versionCode, bool mandatory = false);
    QByteArray installerBytes() const;
    QString installerSha256() const;
    QString installerUrl() const;

    static QString mediaDir();

private:
    struct State;
    std::unique_ptr<State> d;
};
