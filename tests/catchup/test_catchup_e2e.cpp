// The real binary against a demo catalogue on loopback, real libmpv, real key presses through the X
// server: sign in, open Catch-up, a category, a channel, yesterday, an ended programme, and watch it.
#include "support/e2e_run.h"
#include "support/key_driver.h"
#include "support/x_driver.h"
#include "support/fake_provider.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

using namespace XDriver;

class TestCatchupE2e : public QObject
{
    Q_OBJECT

private slots:
    void browseYesterdayAndWatch()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        E2eRun client;
        const QString problem = client.prepare(60, 40, 10);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        FakeProvider &provider = client.provider;
        // The client's local time is the server's zone: programme boundaries are whole local hours.
        client.env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Lisbon"));

        QVERIFY(client.start());
        AppProcess &app = client.app;

        const KeyDriver keys{app};

        QVERIFY2(keys.signIn(provider.username(), provider.password()), app.out.constData());

        // The bar: Right to "Catch-up", OK shows the section.
        QVERIFY(keys.focusIs("tab_0"));
        for (int i = 1; i <= 5; ++i)
            QVERIFY(keys.focusMoves(QStringLiteral("Right")));
        QVERIFY(keys.focusIs("tab_5"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[CATCHUP] server time zone: Europe/Lisbon", 20000), app.out.constData());
        QVERIFY2(app.waitFor("[CATCHUP] loaded:", 20000), app.out.constData());

        // Down into the categories, OK opens one, OK picks its first channel.
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        QVERIFY2(app.focused().startsWith("category_"), app.focused().constData());
        screen(QStringLiteral("e2e_catchup_categories"));
        QVERIFY(keys.focusMoves(QStringLiteral("Return")));
        QVERIFY2(app.focused().startsWith("channel_"), app.focused().constData());
        const QByteArray channel = app.focused().mid(8);
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[CATCHUP] guide of " + channel, 20000), app.out.constData());

        // Right into the main area; the day row is above the programmes; "Ontem" is the second tile.
        QVERIFY(keys.focusMoves(QStringLiteral("Right")));
        if (app.focused().startsWith("programme_"))
            QVERIFY(keys.focusMoves(QStringLiteral("Up")));
        QVERIFY2(app.focused().startsWith("day_"), app.focused().constData());
        while (app.focused() != "day_1")
            QVERIFY(keys.focusMoves(app.focused() == "day_0" ? QStringLiteral("Right") : QStringLiteral("Left")));
        const QTimeZone lisbon("Europe/Lisbon");
        const QDate yesterday = QDateTime::currentDateTimeUtc().toTimeZone(lisbon).date().addDays(-1);
        const qsizetype guidesBefore = app.read().count("[CATCHUP] guide of");
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(QTest::qWaitFor([&] { return app.read().count("[CATCHUP] guide of") > guidesBefore; }, 20000));
        QVERIFY2(app.read().contains("[CATCHUP] guide of " + channel + " on " + yesterday.toString(QStringLiteral("dd/MM")).toUtf8()),
                 app.out.constData());
        screen(QStringLiteral("e2e_catchup_yesterday"));

        // Down to yesterday's first programme, which began at its midnight; OK plays it.
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        QVERIFY2(app.focused() == "programme_0", app.focused().constData());
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[CATCHUP] play:", 10000), app.out.constData());
        QVERIFY(QTest::qWaitFor([&] { return provider.requestCount(QStringLiteral("/timeshift/")) > 0; }, 20000));
        const QString expected = QStringLiteral("/timeshift/%1/%2/60/%3:00-00/%4.ts")
                                     .arg(provider.username(), provider.password(),
                                          yesterday.toString(QStringLiteral("yyyy-MM-dd")), QString::fromUtf8(channel));
        QCOMPARE(QString::fromUtf8(provider.lastTarget(QStringLiteral("/timeshift/"))), expected);

        // Full screen, the picture shows.
        QVERIFY(QTest::qWaitFor([&] { return windowOf(app.process.processId()).size() == QSize(1920, 1080); }, 10000));
        const QRect centre(560, 300, 800, 480);
        QImage shot;
        QVERIFY(QTest::qWaitFor(
            [&] {
                shot = screen(QStringLiteral("e2e_catchup_player"));
                return litShare(shot, centre) > 0.5;
            },
            20000));

        // Back closes the player and shows the browser again.
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY2(app.waitFor("[CATCHUP] player closed", 10000), app.out.constData());
        QVERIFY(QTest::qWaitFor([&] { return windowOf(app.process.processId()).size() != QSize(1920, 1080); }, 10000));
        screen(QStringLiteral("e2e_catchup_back"));
        QVERIFY(!app.read().contains(provider.password().toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TestCatchupE2e)
#include "test_catchup_e2e.moc"
