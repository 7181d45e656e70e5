#pragma once

#include "support/settle.h"
#include "player/player_fixture.h"
#include "support/fake_provider.h"
#include "support/fake_window_port.h"

#include "api/xtream_service.h"
#include "catchup_screen.h"
#include "platform/clock.h"
#include "screen_navigator.h"
#include "window/app_window.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <ctime>
#include <memory>

namespace CatchupTest {

// Local time in these tests is Lisbon's, which changes its clocks in March and October.
inline void useLisbonTime()
{
    qputenv("TZ", "Europe/Lisbon");
    tzset();
}

inline constexpr auto category = &FakeCatalogue::category;

inline QJsonObject channel(qint64 id, const QString &name, const QString &categoryId, const QJsonValue &archive)
{
    QJsonObject o{{QStringLiteral("num"), id},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("stream_type"), QStringLiteral("live")},
                  {QStringLiteral("stream_id"), id},
                  {QStringLiteral("stream_icon"), QString()},
                  {QStringLiteral("category_id"), categoryId}};
    if (!archive.isUndefined()) {
        o.insert(QStringLiteral("tv_archive"), archive);
        o.insert(QStringLiteral("tv_archive_duration"), archive == QJsonValue(1) || archive == QJsonValue(QStringLiteral("1")) ? 7 : 0);
    }
    return o;
}

// Archive channels in two of four categories; "Desporto" has channels but none with an archive.
inline FakeCatalogue catalogue()
{
    FakeCatalogue c = FakeCatalogue::fixture();
    c.liveCategories = QJsonArray{category(QStringLiteral("1"), QStringLiteral("Notícias")),
                                  category(QStringLiteral("2"), QStringLiteral("Desporto")),
                                  category(QStringLiteral("3"), QStringLiteral("Filmes")),
                                  category(QStringLiteral("4"), QStringLiteral("Vazia"))};
    c.liveStreams = QJsonArray{channel(101, QStringLiteral("RTP 1"), QStringLiteral("1"), 1),
                               channel(102, QStringLiteral("CNN"), QStringLiteral("1"), 0),
                               channel(103, QStringLiteral("SIC Notícias"), QStringLiteral("1"), QStringLiteral("1")),
                               channel(201, QStringLiteral("Sport TV"), QStringLiteral("2"), QStringLiteral("0")),
                               channel(202, QStringLiteral("Eleven"), QStringLiteral("2"), QJsonValue::Undefined),
                               channel(301, QStringLiteral("Hollywood"), QStringLiteral("3"), 1)};
    return c;
}

// One guide listing with local times as text ("yyyy-MM-dd HH:mm:ss", or anything unreadable).
inline QJsonObject listing(const QString &title, const QString &start, const QString &stop)
{
    return {{QStringLiteral("title"), QString::fromLatin1(title.toUtf8().toBase64())},
            {QStringLiteral("description"), QString::fromLatin1(QByteArray("Sobre ").append(title.toUtf8()).toBase64())},
            {QStringLiteral("start"), start},
            {QStringLiteral("stop"), stop}};
}

inline QByteArray guideBody(const QJsonArray &listings)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("epg_listings"), listings}}).toJson(QJsonDocument::Compact);
}

struct Fixture
{
    PlayerFixture player;
    FakeProvider provider;
    ManualClock clock{QDateTime::currentDateTime()};
    XtreamService xtream{player.settings, clock};
    FakeWindowPort port;
    AppWindow window{port, player.settings, player.audio};
    // After the window: screens left on it close when it goes, and leave full screen as they do.
    ScreenNavigator navigator;
    CatchupTimings timings{};
    std::unique_ptr<CatchupScreen> screen;

    explicit Fixture(FakeCatalogue c = catalogue()) : provider(std::move(c)) {}

    bool start()
    {
        if (!provider.start())
            return false;
        provider.storeLine(player.settings);
        return true;
    }

    // The screen the player is pushed above (the home shell in the application).
    void pushBase() { navigator.push(std::make_unique<ScreenModel>(QUrl(QStringLiteral("qrc:/Velkaran/Ui/qml/EmptyScreen.qml"))), 0); }

    CatchupServices services(QObject *lifecycle = nullptr)
    {
        return CatchupServices{xtream, navigator, window, player.context, clock, lifecycle};
    }

    // The screen, once its first load and the account answer are in.
    CatchupScreen &open()
    {
        screen = std::make_unique<CatchupScreen>(services(), timings);
        SETTLE_OR_FAIL([&] { return !browser().loading(); }, 10000, "the catch-up browser never loaded");
        QCoro::waitFor(screen->_loadServerZone());
        return *screen;
    }

    CatchupBrowser &browser() const { return *screen->browser(); }
    CatchupGuide &guide() const { return *screen->guide(); }

    // Both guide actions answer the same (an empty table makes the client ask the other one).
    void serveGuide(const QJsonArray &listings) { serveGuide({.body = guideBody(listings)}); }
    void serveGuide(const FakeProvider::Override &answer)
    {
        provider.setOverride(QStringLiteral("get_simple_data_table"), answer);
        provider.setOverride(QStringLiteral("get_epg_info"), answer);
    }

    LiveChannel channelOf(qint64 id) const
    {
        for (const LiveChannel &c : browser().archiveChannels())
            if (c.stream_id == id)
                return c;
        return {};
    }
    void pick(qint64 id) { QCoro::waitFor(guide()._selectChannel(channelOf(id))); }
    void pickDay(int index) { QCoro::waitFor(guide()._selectDay(guide().days().at(index))); }

    QStringList titles() const
    {
        QStringList out;
        for (const EpgEntry &e : guide().programmes())
            out << e.title;
        return out;
    }
};

} // namespace CatchupTest
