// A machine without a usable libmpv: every play ends at once with one clear message, and the log
// says once why the loader refused the library.
#include "player_fixture.h"

#include "desktop_player_backend.h"
#include "log/console.h"

#include <QTest>

class TestMpvMissing : public QObject
{
    Q_OBJECT

private slots:
    // The path names a file that does not exist, so every attempt to load the library in this
    // process fails.
    void initTestCase()
    {
        // Before anything opens the library.
        qputenv("VELKARAN_LIBMPV", "/nonexistent/libmpv-missing.so.2");
    }

    // Two backends on one context both open. Each must end with an offline event carrying the same
    // message, while the refusal is logged only once.
    void aMissingLibraryIsNamedOnceAndEveryPlayEnds()
    {
        PlayerFixture f;
        QStringList lines;
        ConsoleTap tap([&](const QString &line) { lines << line; });
        QList<QVariantMap> events;
        const auto record = [&](const QVariantMap &e) { events << e; };
        DesktopPlayerBackend first(f.context, record);
        first.open(QStringLiteral("http://127.0.0.1:9/movie/a/b/1.ts"), 3, true);
        DesktopPlayerBackend second(f.context, record);
        second.open(QStringLiteral("http://127.0.0.1:9/live/a/b/1.ts"), 3, false);

        QTRY_COMPARE(events.size(), 2);
        for (const QVariantMap &e : std::as_const(events)) {
            QCOMPARE(e.value(QStringLiteral("type")).toString(), QStringLiteral("offline"));
            QCOMPARE(e.value(QStringLiteral("message")).toString(),
                     QStringLiteral("Leitor indisponível: a biblioteca libmpv falta ou não é compatível"));
        }
        // The single reason line names the configured path, so the log shows which file was
        // refused.
        const QStringList why = lines.filter(QStringLiteral("[WIN-PLAYER] no player library: "));
        QCOMPARE(why.size(), 1);
        QVERIFY2(why.first().contains(QStringLiteral("/nonexistent/libmpv-missing.so.2")), qPrintable(why.first()));
        // No mpv_create failure is logged, so the failure is reported at loading and never reaches
        // player creation.
        QVERIFY2(lines.filter(QStringLiteral("mpv_create failed")).isEmpty(), qPrintable(lines.join('\n')));
        QVERIFY(first.positionMs() == 0 && second.durationMs() == 0);
        first.dispose();
        second.dispose();
    }
};

QTEST_GUILESS_MAIN(TestMpvMissing)
#include "test_mpv_missing.moc"
