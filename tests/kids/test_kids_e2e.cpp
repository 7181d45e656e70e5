// The real binary with kid mode on, against the demo catalogue on loopback: the start section is the
// kids home with rows from the children's categories; its tiles lead to a movie and to Live TV.
#include "support/app_process.h"
#include "support/e2e_run.h"
#include "support/fake_provider.h"
#include "support/x_driver.h"

#include "api/stream_addresses.h"
#include "data/parental_service.h"
#include "data/watch_history_service.h"
#include "platform/clock.h"
#include "storage/app_storage.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace XDriver;

namespace {
// What a signed-in user with kid mode on leaves in the store, written through the same services the
// client uses, with the key file the client finds beside the store.
void seedStore(const QString &dataHome, const FakeProvider &provider)
{
    const QString folder = dataHome + QStringLiteral("/velkaran");
    QDir().mkpath(folder);
    AppStorage storage(folder + QLatin1Char('/') + QLatin1String(AppStorage::kStoreFileName), nullptr);
    StorageService settings(storage);
    SecureStorageHelper helper(storage);
    provider.storeLine(settings);
    ParentalService parental(settings, helper, QStringLiteral("8517"));
    parental.setKidModeEnabled(true);
    SystemClock clock;
    WatchHistoryService history(helper, clock, [](const QString &) {});
    // 50004 is in the demo's "Animação".
    history.saveProgress(QStringLiteral("50004"), QStringLiteral("O Segredo de Lisboa"), {},
                         provider.baseUrl() + QStringLiteral("/images/poster/50004.svg"), 2400, 6000,
                         WatchItemType::movie, StreamAddress::movie(provider.line(), 50004, QStringLiteral("mp4")));
}
// Sampled pixels of the rectangle within a small distance of the colour.
int pixelsNear(const QImage &image, const QRect &r, const QColor &colour)
{
    int n = 0;
    for (int y = r.top(); y < r.bottom(); y += 3)
        for (int x = r.left(); x < r.right(); x += 3) {
            if (!image.valid(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            n += qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue()) < 60;
        }
    return n;
}

// The share of sampled pixels of the rectangle that differ between two pictures.
double changedShare(const QImage &a, const QImage &b, const QRect &r)
{
    int changed = 0, total = 0;
    for (int y = r.top(); y < r.bottom(); y += 6)
        for (int x = r.left(); x < r.right(); x += 6) {
            if (!a.valid(x, y) || !b.valid(x, y))
                continue;
            changed += a.pixel(x, y) != b.pixel(x, y);
            ++total;
        }
    return total ? double(changed) / total : 0;
}
} // namespace

class TestKidsE2e : public QObject
{
    Q_OBJECT

private slots:
    void kidModeStartsOnTheKidsHome()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        E2eRun client;
        const QString problem = client.prepare(60, 40, 10);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        FakeProvider &provider = client.provider;
        seedStore(client.env.value(QStringLiteral("XDG_DATA_HOME")), provider);

        QVERIFY(client.start());
        AppProcess &app = client.app;

        QVERIFY2(app.waitFor("[NAV] open home", 60000), app.out.constData());
        QVERIFY2(app.waitFor("[KIDS] loaded:", 30000), app.out.constData());
        const QRegularExpression counts(QStringLiteral("\\[KIDS\\] loaded: continue=(\\d+) channels=(\\d+) movies=(\\d+) series=(\\d+)"));
        const auto m = counts.match(QString::fromUtf8(app.read()));
        QVERIFY(m.hasMatch());
        // The demo's children's categories: its "PT:" and "BR:" children's channels, "Animação" and
        // "Família" movies, "Infantil" series; the movie watched earlier is one of them.
        QCOMPARE(m.captured(1).toInt(), 1);
        QVERIFY(m.captured(2).toInt() > 0);
        QVERIFY(m.captured(3).toInt() > 0);
        QVERIFY(m.captured(4).toInt() > 0);
        QVERIFY(app.waitForFocus("tab_0"));
        const QRect win = windowOf(app.process.processId());
        QVERIFY(win.isValid());
        // The amber waving hand of the greeting, top left under the bar, once the home is drawn.
        const QRect greeting(win.x(), win.y() + win.height() / 10, win.width() / 5, win.height() / 6);
        QVERIFY(QTest::qWaitFor([&] { return pixelsNear(screen(QStringLiteral("e2e_kids_home")), greeting, QColor(0xFFC107)) > 20; },
                                20000));

        // Down into the rows: the continue-watching tile, the channels, the movies; OK opens a movie.
        QVERIFY(key(QStringLiteral("Down")));
        QVERIFY(app.waitForFocus("kids_continue_0"));
        QVERIFY(key(QStringLiteral("Down")));
        QVERIFY(app.waitForFocus("kids_channels_0"));
        QVERIFY(key(QStringLiteral("Down")));
        QVERIFY(app.waitForFocus("kids_movies_0"));
        const QImage kidsRows = screen(QStringLiteral("e2e_kids_rows"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[MOVIES] details of ", 10000), app.out.constData());
        // The details cover the whole window, the bar too (the rows below it may still be scrolling).
        const QRect bar(win.x(), win.y(), win.width(), win.height() / 12);
        QVERIFY(QTest::qWaitFor([&] { return changedShare(screen(QStringLiteral("e2e_kids_movie_details")), kidsRows, bar) > 0.3; },
                                20000));
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY(app.waitForFocus("kids_movies_0"));

        // Up to the channels; OK on the second one opens Live TV.
        QVERIFY(key(QStringLiteral("Up")));
        QVERIFY(app.waitForFocus("kids_channels_0"));
        QVERIFY(key(QStringLiteral("Right")));
        QVERIFY(app.waitForFocus("kids_channels_1"));
        const QImage kidsShown = screen(QStringLiteral("e2e_kids_channels"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("initial engine: PlayerEngine.native", 20000), app.out.constData());
        const QRect section(win.x(), win.y() + win.height() / 10, win.width(), win.height() * 9 / 10);
        QVERIFY(QTest::qWaitFor([&] { return changedShare(screen(QStringLiteral("e2e_kids_live_tv")), kidsShown, section) > 0.3; },
                                20000));
        // Live TV is a page above the kids home: Back leaves it for the tile that opened it.
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY(app.waitForFocus("kids_channels_1"));
        // The kids home once the page has gone and the picture holds still.
        QImage last;
        QVERIFY(QTest::qWaitFor([&] {
            const QImage now = screen(QStringLiteral("e2e_kids_back_from_live_tv"));
            const bool still = !last.isNull() && now == last;
            last = now;
            return still;
        }, 20000));
        QVERIFY(!app.read().contains(provider.password().toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TestKidsE2e)
#include "test_kids_e2e.moc"
