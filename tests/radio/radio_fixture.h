/*
 * Builds the shared setup for the radio tests: a catalogue where only some category names count as
 * radio, and a Fixture that owns the player fixture, the fake provider, a manual clock and every
 * service the radio screen takes. A test constructs Fixture (the audio player is set to silent
 * output), calls start() so the provider runs and its line is stored in the settings, then calls
 * open() to build the RadioScreen and wait until its browser has loaded. After open(), the helpers
 * read ids, names, rows and status through browser() and playback(). Resetting screen tears the
 * section down.
 */
#pragma once

#include "support/settle.h"
#include "player/player_fixture.h"
#include "support/fake_provider.h"

#include "api/xtream_service.h"
#include "audio_player.h"
#include "data/favorites_service.h"
#include "data/parental_service.h"
#include "pin_dialog_host.h"
#include "platform/clock.h"
#include "radio_screen.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace RadioTest {

// A pointer to FakeCatalogue::category, so the catalogue below can be written with short calls
// like category(id, name).
inline constexpr auto category = &FakeCatalogue::category;

// The icon defaults to empty; only the artwork test passes a URL.
inline QJsonObject station(qint64 id, const QString &name, const QString &categoryId, const QString &icon = {})
{
    return FakeCatalogue::liveChannel(id, name, categoryId, icon);
}

// Two radio categories among others (one by "rádio", one by "music"), each station an audio stream.
inline FakeCatalogue radioCatalogue()
{
    FakeCatalogue c = FakeCatalogue::fixture();
    c.liveCategories = QJsonArray{category(QStringLiteral("1"), QStringLiteral("Notícias")),
                                  category(QStringLiteral("2"), QStringLiteral("Rádio Nacional")),
                                  category(QStringLiteral("3"), QStringLiteral("Desporto")),
                                  category(QStringLiteral("4"), QStringLiteral("MUSIC Hits"))};
    c.liveStreams = QJsonArray{station(101, QStringLiteral("RTP 1"), QStringLiteral("1")),
                               station(201, QStringLiteral("Antena 1"), QStringLiteral("2")),
                               station(202, QStringLiteral("Rádio Comercial"), QStringLiteral("2")),
                               station(301, QStringLiteral("Sport TV"), QStringLiteral("3")),
                               station(401, QStringLiteral("Mega Hits"), QStringLiteral("4")),
                               station(402, QStringLiteral("Smooth FM"), QStringLiteral("4")),
                               station(403, QStringLiteral("Antena 3 Hits"), QStringLiteral("4"))};
    // The ids of the stations in categories 2 and 4, the two radio-named ones; 101 and 301 are
    // left out.
    c.radioStreams = {201, 202, 401, 402, 403};
    return c;
}

// Real store, provider, catalogue service, favourites, parental service and libmpv (silent output);
// the section's timers in milliseconds.
struct Fixture
{
    // Members are initialised in declaration order, so player must come before the services that
    // read player.settings and player.helper, and parental before pin.
    PlayerFixture player;
    FakeProvider provider;
    ManualClock clock{QDateTime::currentDateTime()};
    XtreamService xtream{player.settings, clock};
    FavoritesService favorites{player.helper};
    ParentalService parental{player.settings, player.helper, QStringLiteral("8517")};
    PinDialogHost pin{parental};
    AudioPlayer audio;
    // Both section timers are shortened to 50 ms so retries and debounces finish quickly in tests.
    RadioTimings timings{50, 50};
    // Empty until open(); resetting it destroys the section, which tests use to check that sound
    // and the bus name go away.
    std::unique_ptr<RadioScreen> screen;

    explicit Fixture(FakeCatalogue catalogue = radioCatalogue()) : provider(std::move(catalogue))
    {
        // This title is what the MPRIS tests expect as Identity and as the xesam:artist entry.
        audio.setDefaultMediaTitle(QStringLiteral("Velkaran Player"));
        audio.registerMpvBackend();
        // Passes mpv's "null" audio output, so playback runs without sound.
        audio.setExtraMpvOptions({{QStringLiteral("ao"), QStringLiteral("null")}});
    }

    // Must run before open(): the services read the provider's line from the settings it writes
    // here.
    bool start()
    {
        if (!provider.start())
            return false;
        provider.storeLine(player.settings);
        return true;
    }

    RadioScreen &open()
    {
        screen = std::make_unique<RadioScreen>(RadioServices{xtream, favorites, parental, pin, audio.factory()}, timings);
        // Waits up to 10 s for the browser's first load, even when the catalogue requests fail.
        SETTLE_OR_FAIL([&] { return !browser().loading(); }, 10000, "the radio browser never loaded");
        return *screen;
    }

    // Both dereference screen, so they are valid only after open() and before screen is reset.
    RadioBrowser &browser() const { return *screen->browser(); }
    RadioPlayback &playback() const { return *screen->playback(); }

    QList<qint64> shownIds() const
    {
        QList<qint64> ids;
        for (const LiveChannel &s : browser().displayedStations())
            ids << s.stream_id;
        return ids;
    }
    QStringList categoryNames() const
    {
        QStringList names;
        for (const LiveCategory &c : browser().categories())
            names << c.category_name;
        return names;
    }
    // Row of the category in the list, "Todas" being row 0.
    int categoryRow(const QString &id) const
    {
        const auto &cats = browser().categories();
        for (int i = 0; i < cats.size(); ++i)
            if (cats.at(i).category_id == id)
                return i + 1;
        return -1;
    }
    // A station that is not shown gives indexOf -1, which is passed on unchanged.
    void chooseStation(qint64 id) { browser().stationActivated(int(shownIds().indexOf(id))); }
    QString status() const { return playback().statusText(); }

    // The first part of the looped radio sound: a station that plays a moment, then ends.
    static QByteArray shortSound(qsizetype bytes = 24000)
    {
        QFile f(PlayerFixture::media(QStringLiteral("audio.mp3")));
        // Gives an empty array when the file cannot be opened.
        return f.open(QIODevice::ReadOnly) ? f.read(bytes) : QByteArray();
    }
};

} // namespace RadioTest
