/*
 * Builds the real discover services over a loopback fake provider, a temporary store and a manual
 * clock, and records what the screens ask to open. A test constructs Fixture, calls start() before
 * anything that talks to the provider, then passes services() to a screen model. The test can then
 * read the recorded calls or invoke their closed callbacks to simulate returning from a screen.
 */
#pragma once

#include "support/fake_provider.h"
#include "support/temp_store.h"

#include "api/xtream_service.h"
#include "data/following_new_episodes_service.h"
#include "data/following_service.h"
#include "data/watch_history_service.h"
#include "discover_services.h"
#include "log/startup_log.h"
#include "platform/clock.h"
#include "platform/host_channels.h"
#include "screen_navigator.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QStringList>
#include <QTcpSocket>
#include <QTest>

#include <optional>

namespace DiscoverTest {

// What the screens asked to open, in order, with the closed callbacks kept so a test can "return".
struct RecordingOpener
{
    struct Call
    {
        QString what; // "movie 12", "series 301", "series 301 episode 30105", "player <title> | <subtitle> @120"
        QString address;
        // Invoking this stored callback lets a test simulate the user coming back from the opened
        // screen.
        TitleOpener::Closed closed;
    };
    QList<Call> calls;

    // Each lambda captures this, so the RecordingOpener must outlive every TitleOpener it hands
    // out.
    TitleOpener opener()
    {
        TitleOpener o;
        o.openMovie = [this](const VodStream &m, const QString &address, TitleOpener::Closed closed) {
            calls << Call{QStringLiteral("movie %1").arg(m.stream_id), address, std::move(closed)};
        };
        // Series calls record no address; an episode id, when given, is appended, as in "series
        // 301 episode 30105".
        o.openSeries = [this](const SeriesStream &s, const std::optional<QString> &episode, TitleOpener::Closed closed) {
            calls << Call{QStringLiteral("series %1").arg(s.series_id) + (episode ? QStringLiteral(" episode ") + *episode : QString()),
                          {}, std::move(closed)};
        };
        o.playFullscreen = [this](const QString &address, const QString &title, const QString &subtitle, qint64 start,
                                  TitleOpener::Closed closed) {
            // With an empty subtitle the text keeps two spaces around nothing, as in "player O
            // Regresso |  @300".
            calls << Call{QStringLiteral("player %1 | %2 @%3").arg(title, subtitle).arg(start), address, std::move(closed)};
        };
        return o;
    }
    QStringList whats() const
    {
        QStringList out;
        for (const Call &c : calls)
            out << c.what;
        return out;
    }
};

struct Fixture
{
    TempStore store;
    // Members are built in declaration order and later ones take references to earlier ones, so
    // reordering them would hand a service an unconstructed dependency.
    StorageService settings{*store.storage};
    SecureStorageHelper helper{*store.storage};
    FakeProvider provider;
    ManualClock clock{QDateTime::currentDateTime()};
    XtreamService xtream{settings, clock};
    WatchHistoryService history{helper, clock, [](const QString &) {}};
    FollowingService following{helper, clock};
    FollowingNewEpisodesService newEpisodes{xtream, following, history, clock};
    HostChannels channels;
    StartupLog log{channels};
    ScreenNavigator navigator;
    RecordingOpener opened;

    // The catalogue defaults to FakeCatalogue::fixture() and is moved into the provider.
    explicit Fixture(FakeCatalogue catalogue = FakeCatalogue::fixture()) : provider(std::move(catalogue)) {}

    // Starts the provider (and waits for its first answer) and stores its line.
    bool start()
    {
        // On failure no line is stored, and the caller's QVERIFY stops the test.
        if (!provider.start())
            return false;
        provider.storeLine(settings);
        return true;
    }

    DiscoverServices services()
    {
        // Each call builds a fresh opener bound to the same recorder, so every screen's calls land
        // in one list.
        return DiscoverServices{xtream, history, following, newEpisodes, log, navigator, clock, opened.opener()};
    }

    void seedHistory(const QString &id, const QString &title, qint64 position, qint64 duration)
    {
        // Saves movie progress whose stream address sits under the provider's base URL; id "1"
        // gives baseUrl + "/movie/u/p/1.mp4".
        history.saveProgress(id, title, {}, {}, position, duration, WatchItemType::movie,
                             provider.baseUrl() + QStringLiteral("/movie/u/p/") + id + QStringLiteral(".mp4"));
    }
};

} // namespace DiscoverTest
