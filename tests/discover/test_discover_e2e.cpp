// The real binary against a demo catalogue on loopback, a line and a half-watched movie already in
// its encrypted store, real key presses through the X server: the start section shows "Continuar a
// Ver" and its tile resumes the movie; the search finds a channel and plays it full screen.
#include "support/e2e_run.h"
#include "support/key_driver.h"
#include "support/fake_provider.h"
#include "support/x_driver.h"

#include "data/watch_history_service.h"
#include "platform/clock.h"
#include "storage/app_storage.h"
#include "storage/encrypted_file_store.h"
#include "storage/secure_storage_helper.h"
#include "storage/store_key_provider.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace XDriver;

namespace {
// The share of sampled pixels in the rectangle in the theme's red (the focus frame, the row icons).
double redShare(const QImage &image, const QRect &r)
{
    int red = 0, total = 0;
    for (int y = r.top(); y < r.bottom(); y += 4)
        for (int x = r.left(); x < r.right(); x += 4) {
            if (!image.valid(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 170 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
            ++total;
        }
    return total ? double(red) / total : 0;
}
} // namespace

class TestDiscoverE2e : public QObject
{
    Q_OBJECT

private slots:
    void resumeFromHomeAndPlayAChannelFromSearch()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        E2eRun client;
        const QString problem = client.prepare(60, 40, 10);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        FakeProvider &provider = client.provider;
        const QString storePath = client.home.filePath(QStringLiteral("data/velkaran/velkaran.store"));
        QVERIFY(QDir().mkpath(QFileInfo(storePath).absolutePath()));
        {
            const StoreKey key = obtainStoreKey(storePath, nullptr);
            AppStorage storage(std::make_unique<EncryptedFileStore>(storePath, key.key, key.source));
            storage.store().write(QStringLiteral("s_url"), provider.baseUrl());
            storage.store().write(QStringLiteral("s_usr"), provider.username());
            storage.store().write(QStringLiteral("s_pwd"), provider.password());
            storage.store().write(QStringLiteral("activated"), QStringLiteral("true"));
            SecureStorageHelper helper(storage);
            SystemClock clock;
            WatchHistoryService history(helper, clock, [](const QString &) {});
            history.saveProgress(QStringLiteral("50003"), QStringLiteral("Filme a Meio"), QString(),
                                 provider.baseUrl() + QStringLiteral("/images/poster/50003.svg"), 1800, 3600,
                                 WatchItemType::movie,
                                 provider.baseUrl() + QStringLiteral("/movie/tester/s3cret/50003.mp4"));
        }

        QVERIFY(client.start());
        AppProcess &app = client.app;
        const KeyDriver keys{app};

        QVERIFY2(app.waitFor("[NAV] open home", 90000), app.out.constData());
        QVERIFY(keys.focusIs("tab_0"));
        QVERIFY2(app.waitFor("[HOME] rows 0,2,3", 30000), app.out.constData());

        // Down from "Início" reaches the first tile of "Continuar a Ver"; OK resumes the movie there.
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        QVERIFY(keys.focusIs("home_row_0"));
        // The focused tile's red frame and the row's red icon in the upper left of the window, once drawn.
        const QRect homeWin = windowOf(app.process.processId());
        const QRect upperLeft(homeWin.x(), homeWin.y(), homeWin.width() / 3, homeWin.height() / 2);
        QVERIFY(QTest::qWaitFor([&] { return redShare(screen(QStringLiteral("e2e_home_continue_watching")), upperLeft) > 0.005; },
                                20000));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[PLAYER] open Filme a Meio", 10000), app.out.constData());
        QVERIFY2(app.waitFor("[PLAYER] resume at 1800 s", 20000), app.out.constData());
        QVERIFY(keys.focusIs("player_keyboard"));
        QVERIFY(QTest::qWaitFor([&] { return windowOf(app.process.processId()).size() == QSize(1920, 1080); }, 10000));
        screen(QStringLiteral("e2e_home_resumed_movie"));
        // Back leaves the player for the home tab and its tile.
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY(keys.focusIs("home_row_0"));

        // Up to the row's "Limpar", up again to the bar, along to "Pesquisa", OK.
        QVERIFY(keys.focusMoves(QStringLiteral("Up")));
        QVERIFY(keys.focusIs("home_row_action_0"));
        QVERIFY(keys.focusMoves(QStringLiteral("Up")));
        QVERIFY(keys.focusIs("tab_0"));
        for (int i = 1; i <= 6; ++i)
            QVERIFY(keys.focusMoves(QStringLiteral("Right")));
        QVERIFY(keys.focusIs("tab_6"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        // Down along the left pane to the "Live TV" kind, OK: the field takes the keyboard.
        for (int i = 0; i < 6 && app.focused() != "kind_2"; ++i)
            QVERIFY(keys.focusMoves(app.focused() < QByteArray("kind_2") ? QStringLiteral("Down") : QStringLiteral("Up")));
        QVERIFY(keys.focusIs("kind_2"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(keys.focusIs("searchInput"));
        QVERIFY(type(QStringLiteral("desporto")));
        // Down leaves the field for its box, Down again reaches the first result.
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        QVERIFY(keys.focusIs("searchFieldTile"));
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        QVERIFY(keys.focusIs("result_0"));
        screen(QStringLiteral("e2e_search_channels"));

        // OK plays the channel over the whole screen.
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[SEARCH] play live", 10000), app.out.constData());
        QVERIFY(QTest::qWaitFor([&] { return windowOf(app.process.processId()).size() == QSize(1920, 1080); }, 10000));
        const QRect video(200, 200, 1520, 680);
        QImage shot;
        QVERIFY(QTest::qWaitFor(
            [&] {
                shot = screen(QStringLiteral("e2e_search_channel_playing"));
                return litShare(shot, video) > 0.3;
            },
            20000));

        // Back returns to the search with its results.
        QVERIFY(key(QStringLiteral("Escape")));
        QRect back;
        QVERIFY(QTest::qWaitFor([&] { return (back = windowOf(app.process.processId())).size() != QSize(1920, 1080); }, 10000));
        // The search again: its left pane with the chosen kind in red.
        const QRect leftPane(back.x(), back.y(), back.width() / 4, back.height());
        QVERIFY(QTest::qWaitFor([&] { return redShare(screen(QStringLiteral("e2e_search_after_back")), leftPane) > 0.005; },
                                20000));
        QVERIFY(!app.read().contains(provider.password().toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TestDiscoverE2e)
#include "test_discover_e2e.moc"
