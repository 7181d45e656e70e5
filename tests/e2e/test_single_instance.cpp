// Two starts of the real binary on one data folder: the second hands over to the first and ends,
// and the store both would have shared is left as it was.
#include "support/app_process.h"

#include "storage/encrypted_file_store.h"
#include "storage/store_key_provider.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The client prints this once it builds; its absence in the second start's output shows that start
// ended before building.
const QByteArray kUp = "VelkaranApp.build called";

QString storeIn(const QTemporaryDir &home)
{
    // The test expects a client pointed at this home to keep its encrypted store here.
    return home.filePath(QStringLiteral("data/velkaran/velkaran.store"));
}

// Both starts on one home and profile get identical environments, and so share one data folder.
QProcessEnvironment environmentFor(const QTemporaryDir &home, const QTemporaryDir &profile)
{
    QProcessEnvironment env = AppProcess::environment(home, profile);
    // Nothing outside answers: the client stays on its first screens.
    AppProcess::pointAt(env, QStringLiteral("http://127.0.0.1:9"));
    return env;
}
} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondStartHandsOverAndEnds()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        QTemporaryDir home, profile, otherHome, otherProfile;
        const QString storePath = storeIn(home);
        // The folder is created first so the key and the store can be made before any client runs.
        QVERIFY(QDir().mkpath(QFileInfo(storePath).absolutePath()));
        const StoreKey key = obtainStoreKey(storePath, nullptr);
        {
            // Scoped so this store is closed before the clients start; the writes give values
            // whose survival is checked at the end.
            EncryptedFileStore store(storePath, key.key, key.source);
            store.write(QStringLiteral("velkaran_favorites"), QStringLiteral("[11,12]"));
            store.write(QStringLiteral("parental_pin"), QStringLiteral("4321"));
        }

        AppProcess first;
        QVERIFY(first.start(QStringLiteral(VELKARAN_BINARY), environmentFor(home, profile)));
        // The second start waits until the first is fully up, so the hand-over has a running
        // client to reach.
        QVERIFY2(first.waitFor(kUp, 60000), first.out.constData());

        AppProcess second;
        QVERIFY(second.start(QStringLiteral(VELKARAN_BINARY), environmentFor(home, profile)));
        // The second start must end on its own within 30 s, normally and with code 0.
        QVERIFY2(second.process.waitForFinished(30000), second.read().constData());
        second.read();
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 0);
        // Its output names the first client's pid and says it asked that client to come forward.
        QVERIFY2(second.out.contains("[INSTANCE] another client (pid " + QByteArray::number(first.process.processId()))
                     && second.out.contains("it was asked to come to the front; this start ends"),
                 second.out.constData());
        QVERIFY2(!second.out.contains(kUp), second.out.constData());
        QVERIFY2(first.waitFor("[INSTANCE] a second start asked for this window: brought to the front", 20000),
                 first.out.constData());
        QCOMPARE(first.process.state(), QProcess::Running);

        // Another data folder is another user's client: it runs beside the first.
        AppProcess other;
        // A different home and profile must not trigger the hand-over: this client reaches kUp.
        QVERIFY(other.start(QStringLiteral(VELKARAN_BINARY), environmentFor(otherHome, otherProfile)));
        QVERIFY2(other.waitFor(kUp, 60000), other.out.constData());
        // All clients stop before the store is reopened.
        other.stop();
        first.stop();
        second.stop();

        // Reopened with the same key; both values must read back unchanged.
        EncryptedFileStore store(storePath, key.key, key.source);
        QCOMPARE(store.read(QStringLiteral("velkaran_favorites")), std::optional<QString>(QStringLiteral("[11,12]")));
        QCOMPARE(store.read(QStringLiteral("parental_pin")), std::optional<QString>(QStringLiteral("4321")));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
