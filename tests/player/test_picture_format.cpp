// The picture format: its cycle and toast, the remembered map under one store key (at most 500
// entries, the oldest dropped), and the libmpv properties each format sets, kept across a reopen.
#include "player_fixture.h"

#include "data/picture_formats.h"
#include "native_live_player_engine.h"
#include "picture_format_control.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

class TestPictureFormat : public QObject
{
    Q_OBJECT

    std::unique_ptr<PlayerFixture> f;

private slots:
    void init() { f = std::make_unique<PlayerFixture>(); }
    void cleanup() { f.reset(); }

    void keyForAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("key");
        QTest::newRow("channel") << "http://h:8080/live/u/p/123.ts" << "live:123";
        QTest::newRow("catch-up of the same channel") << "http://h:8080/timeshift/u/p/60/2026-12-17:08-00/123.ts" << "live:123";
        QTest::newRow("movie") << "http://h:8080/movie/u/p/77.mkv" << "movie:77";
        QTest::newRow("episode") << "http://h:8080/series/u/p/9001.mp4" << "series:9001";
        QTest::newRow("anything else") << "http://h/x.ts" << "http://h/x.ts";
    }
    void keyForAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, key);
        QCOMPARE(PictureFormatStore::keyForAddress(address), key);
    }

    void rememberedPerKeyOldestDropped()
    {
        PictureFormatStore store(f->helper);
        QCOMPARE(store.get(QStringLiteral("live:1")), PictureFormat::fit);
        QVERIFY(store.set(QStringLiteral("live:1"), PictureFormat::classic));
        for (int i = 2; i <= PictureFormatStore::kMaxEntries; ++i)
            QVERIFY(store.set(QStringLiteral("movie:%1").arg(i), PictureFormat::fill));
        // Chosen again: the first one moves to the front, so the next new entry drops movie:2.
        QVERIFY(store.set(QStringLiteral("live:1"), PictureFormat::wide));
        QVERIFY(store.set(QStringLiteral("movie:9999"), PictureFormat::stretch));
        PictureFormatStore again(f->helper);
        QCOMPARE(again.get(QStringLiteral("live:1")), PictureFormat::wide);
        QCOMPARE(again.get(QStringLiteral("movie:9999")), PictureFormat::stretch);
        QCOMPARE(again.get(QStringLiteral("movie:3")), PictureFormat::fill);
        QCOMPARE(again.get(QStringLiteral("movie:2")), PictureFormat::fit);
        const QJsonArray stored = QJsonDocument::fromJson(
            f->helper.safeRead(QLatin1String(PictureFormatStore::kKey)).value.value_or(QString()).toUtf8()).array();
        QCOMPARE(stored.size(), PictureFormatStore::kMaxEntries);

        // A value that is not ours reads as nothing remembered, and the next choice replaces it.
        QVERIFY(f->helper.safeWrite(QLatin1String(PictureFormatStore::kKey), QStringLiteral("{oops")));
        QCOMPARE(again.get(QStringLiteral("live:1")), PictureFormat::fit);
        QVERIFY(again.set(QStringLiteral("live:1"), PictureFormat::fill));
        QCOMPARE(again.get(QStringLiteral("live:1")), PictureFormat::fill);
    }

    // Every press moves on and names the format; real libmpv gets each one's properties, and a title
    // opened again (libmpv resets them per title) gets them back once loaded.
    void cycleWritesLibmpvProperties()
    {
        PictureFormatStore store(f->helper);
        NativeLivePlayerEngine engine(f->context);
        PictureFormatControl control(&store);
        control.setToastMs(50);
        control.follow(&engine);
        const QString file = PlayerFixture::media(QStringLiteral("tracks.mkv"));
        control.open(file);
        engine.open(file, 0, true, true);
        QTRY_VERIFY_WITH_TIMEOUT(engine.state().ready, 15000);
        DesktopPlayerBackend *backend = engine.backend();
        const auto properties = [backend] {
            return QStringLiteral("%1 %2 %3")
                .arg(backend->playerProperty(QStringLiteral("keepaspect")).toBool() ? "keep" : "free")
                .arg(backend->playerProperty(QStringLiteral("panscan")).toDouble())
                .arg(QString::number(backend->playerProperty(QStringLiteral("video-aspect-override")).toDouble(), 'f', 3));
        };
        QCOMPARE(properties(), QStringLiteral("keep 0 -1.000"));

        const QList<std::pair<QString, QString>> expected{
            {"Preencher", "keep 1 -1.000"}, {"Esticar", "free 0 -1.000"}, {"16:9", "keep 0 1.778"},
            {"4:3", "keep 0 1.333"}, {"Ajustar", "keep 0 -1.000"}};
        for (const auto &[label, props] : expected) {
            control.cycle();
            QCOMPARE(control.toast(), label);
            QTRY_COMPARE(properties(), props);
            QTRY_COMPARE(control.toast(), QString());
        }

        control.cycle(); // Preencher, remembered for this title
        QCOMPARE(store.get(PictureFormatStore::keyForAddress(file)), PictureFormat::fill);
        engine.open(file, 0, true, true);
        QTRY_VERIFY_WITH_TIMEOUT(!engine.state().ready, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(engine.state().ready, 15000);
        QTRY_COMPARE(properties(), QStringLiteral("keep 1 -1.000"));

        PictureFormatControl reopened(&store);
        reopened.follow(&engine);
        reopened.open(file);
        QCOMPARE(reopened.label(), QStringLiteral("Preencher"));
    }
};

QTEST_GUILESS_MAIN(TestPictureFormat)
#include "test_picture_format.moc"
