// The radio player on a private session bus, as the desktop's media controls see it: the MPRIS
// identity, the station's metadata and playback status, the buttons reaching the section, and the
// service gone with the section.
#include "build_settings.h"
#include "radio_fixture.h"
#include "session_bus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

using namespace RadioTest;

namespace {
// Allows up to 20 s for mpv to reach playing or to load new metadata.
constexpr int kPlayWait = 20000;
const QString kPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
} // namespace

class TestRadioMpris : public QObject
{
    Q_OBJECT

    SessionBus m_bus;
    // Set in initTestCase; every helper below dereferences it.
    std::optional<QDBusConnection> m_probe;

    // Gives the first bus name with the MPRIS prefix, or an empty string while none is registered.
    QString mprisName()
    {
        const QStringList names = m_probe->interface()->registeredServiceNames().value();
        for (const QString &n : names)
            if (n.startsWith(kPrefix))
                return n;
        return {};
    }

    // Blocking calls that keep this test's event loop turning: the player answers on it.
    QDBusMessage call(const QString &service, const QString &interface, const QString &method,
                      const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, kPath, interface, method);
        message.setArguments(arguments);
        return m_probe->call(message, QDBus::BlockWithGui);
    }

    QVariant property(const QString &service, const QString &interface, const QString &name)
    {
        // Properties.Get takes the interface and the property name; an error reply or a reply
        // without arguments gives an invalid QVariant.
        const QDBusMessage reply = call(service, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                        {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        // The value comes wrapped in a QDBusVariant and is unwrapped here.
        return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
    }

    QVariantMap metadata(const QString &service)
    {
        // Metadata is a string-to-variant map that arrives as a QDBusArgument; qdbus_cast turns it
        // into a QVariantMap, which is empty if the Get failed.
        return qdbus_cast<QVariantMap>(property(service, kPlayer, QStringLiteral("Metadata")).value<QDBusArgument>());
    }

    // For argument-less MPRIS methods such as PlayPause, Play, Next and Stop; the reply is not
    // checked.
    void press(const QString &service, const QString &button) { call(service, kPlayer, button); }

private slots:
    // Runs once before the test slots, so one bus serves every test in this object.
    void initTestCase()
    {
        const QString problem = m_bus.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Before anything in this process asks for the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
        // A separate named connection, so the test can watch the bus apart from the player's own
        // connection.
        m_probe = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("probe"));
        QVERIFY(m_probe->isConnected());
    }

    void mediaControlsShowAndDriveTheStation()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        QString name;
        // Registration happens after open() returns, so the name is polled.
        QTRY_VERIFY(!(name = mprisName()).isEmpty());
        QCOMPARE(property(name, QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity")).toString(),
                 QStringLiteral("Velkaran Player"));
        QCOMPARE(property(name, QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("DesktopEntry")).toString(),
                 QString::fromLatin1(BuildSettings::kAppId));
        // Before any station is chosen, the status must be Stopped.
        QCOMPARE(property(name, kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));

        // Station 401 is "Mega Hits" in the default catalogue.
        f.chooseStation(401);
        QTRY_COMPARE_WITH_TIMEOUT(f.status(), QStringLiteral("A reproduzir"), kPlayWait);
        const QVariantMap meta = metadata(name);
        QCOMPARE(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Mega Hits"));
        QCOMPARE(meta.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QStringLiteral("Velkaran Player")});
        // The default catalogue gives no icon, so artUrl must be absent rather than empty.
        QVERIFY(!meta.contains(QStringLiteral("mpris:artUrl")));
        QCOMPARE(property(name, kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));

        press(name, QStringLiteral("PlayPause"));
        QTRY_COMPARE(f.status(), QStringLiteral("Em pausa"));
        QTRY_COMPARE(property(name, kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
        press(name, QStringLiteral("Play"));
        QTRY_COMPARE_WITH_TIMEOUT(f.status(), QStringLiteral("A reproduzir"), kPlayWait);

        // Next moves to 402, the following station in the displayed list, and the metadata must
        // follow.
        press(name, QStringLiteral("Next"));
        QTRY_COMPARE(f.playback().stationId(), 402);
        QTRY_COMPARE_WITH_TIMEOUT(metadata(name).value(QStringLiteral("xesam:title")).toString(),
                                  QStringLiteral("Smooth FM"), kPlayWait);
        QTRY_COMPARE_WITH_TIMEOUT(f.status(), QStringLiteral("A reproduzir"), kPlayWait);
        // Stop is expected to leave the panel in the same paused state as pause.
        press(name, QStringLiteral("Stop"));
        QTRY_COMPARE(f.status(), QStringLiteral("Em pausa"));

        // Destroying the section must unregister its MPRIS name from the bus.
        f.screen.reset();
        QTRY_VERIFY(!m_probe->interface()->isServiceRegistered(name).value());
    }

    void artworkTravelsWithTheMetadata()
    {
        FakeCatalogue c = radioCatalogue();
        // The only station here carries an icon URL, and the metadata must report it exactly as
        // given.
        c.liveStreams = QJsonArray{station(201, QStringLiteral("Antena 1"), QStringLiteral("2"),
                                           QStringLiteral("http://127.0.0.1:1/logo/201.png"))};
        Fixture f(c);
        QVERIFY(f.start());
        f.open();
        QString name;
        QTRY_VERIFY(!(name = mprisName()).isEmpty());
        f.chooseStation(201);
        QTRY_COMPARE_WITH_TIMEOUT(metadata(name).value(QStringLiteral("mpris:artUrl")).toString(),
                                  QStringLiteral("http://127.0.0.1:1/logo/201.png"), kPlayWait);
    }
};

QTEST_GUILESS_MAIN(TestRadioMpris)
#include "test_radio_mpris.moc"
