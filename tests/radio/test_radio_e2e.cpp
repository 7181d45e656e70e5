// The real binary on a private session bus, a demo catalogue on loopback and real key presses: from
// the home shell's bar to a radio station, its stream asked of the provider, the desktop's media
// controls naming it, and the sound stopped when the section is left.
#include "session_bus.h"
#include "support/e2e_run.h"
#include "support/key_driver.h"
#include "support/fake_provider.h"
#include "support/x_driver.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusVariant>
#include <QJsonObject>
#include <QTest>

using namespace XDriver;

class TestRadioE2e : public QObject
{
    Q_OBJECT

private slots:
    void fromTheShellToAStationAndAway()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        SessionBus bus;
        const QString problem = bus.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QDBusConnection probe = QDBusConnection::connectToBus(bus.address(), QStringLiteral("probe"));
        QVERIFY(probe.isConnected());

        E2eRun client;
        const QString missing = client.prepare(60, 40, 10);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        FakeProvider &provider = client.provider;
        const FakeCatalogue catalogue = FakeCatalogue::demo(provider.baseUrl(), 60, 40, 10);
        client.env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());

        QVERIFY(client.start());
        AppProcess &app = client.app;
        const KeyDriver keys{app};

        QVERIFY2(keys.signIn(provider.username(), provider.password()), app.out.constData());

        // Along the bar to "Rádio", OK opens it; its player appears on the bus.
        QVERIFY(keys.focusIs("tab_0"));
        for (const char *tab : {"tab_1", "tab_2", "tab_3", "tab_4"}) {
            QVERIFY(keys.focusMoves(QStringLiteral("Right")));
            QVERIFY(keys.focusIs(tab));
        }
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[MPRIS] published as", 20000), app.out.constData());

        // Down into the sidebar ("Todas"), Down to the first radio category, OK opens it, OK plays
        // its first station.
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        QVERIFY(keys.focusIs("radioAll"));
        screen(QStringLiteral("e2e_radio_categories"));
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        QVERIFY2(app.focused().startsWith("radioCategory_"), app.focused().constData());
        QVERIFY(keys.focusMoves(QStringLiteral("Return")));
        const QByteArray stationItem = app.focused();
        QVERIFY2(stationItem.startsWith("station_"), stationItem.constData());
        const qint64 stationId = stationItem.mid(8).toLongLong();
        QString stationName;
        for (const QJsonValue &v : catalogue.liveStreams)
            if (v.toObject().value(QStringLiteral("stream_id")).toInteger() == stationId)
                stationName = v.toObject().value(QStringLiteral("name")).toString();
        QVERIFY(!stationName.isEmpty());
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[RADIO] playing #1", 20000), app.out.constData());
        QVERIFY(provider.lastTarget(QStringLiteral("/live/")).endsWith("/" + QByteArray::number(stationId) + ".ts"));
        QVERIFY(keys.focusIs("radioPlayPause"));

        // The desktop's media controls name the station.
        QString service;
        for (const QString &n : probe.interface()->registeredServiceNames().value())
            if (n.startsWith(QStringLiteral("org.mpris.MediaPlayer2.")))
                service = n;
        QVERIFY(!service.isEmpty());
        QDBusInterface props(service, QStringLiteral("/org/mpris/MediaPlayer2"),
                             QStringLiteral("org.freedesktop.DBus.Properties"), probe);
        const QDBusMessage reply = props.call(QStringLiteral("Get"), QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                              QStringLiteral("Metadata"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const QVariantMap meta = qdbus_cast<QVariantMap>(
            qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant().value<QDBusArgument>());
        QCOMPARE(meta.value(QStringLiteral("xesam:title")).toString(), stationName);
        QCOMPARE(meta.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QStringLiteral("Velkaran Player")});
        screen(QStringLiteral("e2e_radio_playing"));

        // Back leaves the section: the player goes, and with it the stream and the bus name.
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY2(app.waitFor("[RADIO] stopped", 10000), app.out.constData());
        QVERIFY(QTest::qWaitFor([&] { return provider.hangUps(QStringLiteral("/live/")) >= 1; }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return !probe.interface()->isServiceRegistered(service).value(); }, 10000));
        screen(QStringLiteral("e2e_radio_left"));
        QVERIFY(!app.read().contains(provider.password().toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TestRadioE2e)
#include "test_radio_e2e.moc"
