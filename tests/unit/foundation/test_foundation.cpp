/*
 * Covers the foundation services that the data layer and the window rely on. These include
 * importing a login from a legacy profile file, console and host logging, error logging for
 * unawaited tasks, one running client per data folder, a capped and masked log file, secret
 * masking, device info, parsing of stored player preferences, and desktop volume storage. Most
 * tests build their services over a TempStore, so every store they touch is a throwaway. Console
 * output is captured through a ConsoleTap. The legacy migration tests point USERPROFILE at a
 * temporary folder and unset it when they end.
 */
#include "support/temp_store.h"

#include "data/desktop_audio.h"
#include "data/legacy_v6_migration.h"
#include "data/player_prefs.h"
#include "log/console.h"
#include "log/error_handlers.h"
#include "log/guarded_task.h"
#include "log/log_file_receiver.h"
#include "log/mask.h"
#include "log/startup_log.h"
#include "platform/device_info_service.h"
#include "platform/host_channels.h"
#include "platform/single_instance.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QCoroTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestFoundation : public QObject
{
    Q_OBJECT

private slots:
    void legacyMigration_data()
    {
        // Each row gives the file text, whether a login is expected to be imported, the
        // auth_method setting it should leave, and the start of the only console line expected, or
        // none.
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<bool>("imported");
        QTest::addColumn<QString>("authMethod");
        QTest::addColumn<QString>("printed");

        // The username carries surrounding spaces, and the import must trim them, as the check on
        // the stored username requires.
        const QByteArray ok = "{\"username\":\" ana \",\"password\":\"pw\",\"_server\":\"http://srv:80\",\"auth_type\":\"xtream\"}";
        QTest::newRow("xtream login") << ok << true << "credentials" << "[V6-MIGRATION] login imported (xtream)";
        // A login is imported for any auth type, but only "xtream" also sets auth_method to
        // "credentials".
        QTest::newRow("other auth type")
            << QByteArray("{\"username\":\"a\",\"password\":\"b\",\"_server\":\"http://s\",\"auth_type\":\"mac\"}") << true
            << "" << "[V6-MIGRATION] login imported (mac)";
        // A missing file, a JSON array, or a server that is only spaces is passed over without any
        // console line.
        QTest::newRow("no file") << QByteArray() << false << "" << "";
        QTest::newRow("json array") << QByteArray("[1,2]") << false << "" << "";
        QTest::newRow("empty server")
            << QByteArray("{\"username\":\"a\",\"password\":\"b\",\"_server\":\"  \"}") << false << "" << "";
        // Text that is not JSON, and a file of 2 MiB of spaces, are both skipped with a single
        // "skipped" line.
        QTest::newRow("not json") << QByteArray("{username: nope") << false << "" << "[V6-MIGRATION] skipped: ";
        QTest::newRow("huge") << QByteArray(2 * 1024 * 1024, ' ') << false << "" << "[V6-MIGRATION] skipped: ";
    }

    void legacyMigration()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, imported);
        QFETCH(QString, authMethod);
        QFETCH(QString, printed);

        TempStore t;
        QTemporaryDir profile;
        if (!content.isEmpty()) {
            QFile f(profile.filePath(QStringLiteral(".velkaran6.json")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // The migration reads the legacy file from the folder named by USERPROFILE, so this
        // temporary profile stands in for the user's home folder.
        qputenv("USERPROFILE", profile.path().toLocal8Bit());
        QStringList lines;
        {
            // The tap and the storage live in this block, so every console line the migration
            // prints is collected before lines is checked below.
            ConsoleTap tap([&](const QString &l) { lines << l; });
            StorageService storage(*t.storage);
            LegacyV6Migration(storage, t.dir.path()).run();
            QCOMPARE(storage.isActivated().value, imported);
            if (imported)
                QVERIFY(!storage.getCredentials().value.value(QStringLiteral("username")).contains(QLatin1Char(' ')));
            QCOMPARE(storage.readSetting(QStringLiteral("auth_method")).value.value_or(QString()), authMethod);
        }
        if (printed.isEmpty())
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
        else
            QVERIFY2(lines.size() == 1 && lines.first().startsWith(printed), qPrintable(lines.join('\n')));
        qunsetenv("USERPROFILE");
    }

    void legacyLoginNeverComesBackAfterSignOut()
    {
        TempStore t;
        QTemporaryDir profile;
        QFile f(profile.filePath(QStringLiteral(".velkaran6.json")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"username\":\"a\",\"password\":\"b\",\"_server\":\"http://s\"}");
        f.close();
        qputenv("USERPROFILE", profile.path().toLocal8Bit());
        {
            StorageService storage(*t.storage);
            LegacyV6Migration(storage, t.dir.path()).run();
            QVERIFY(storage.isActivated().value);
            // Sign-out clears the imported login. The legacy file stays on disk for the next
            // start.
            QVERIFY(storage.clear()); // sign-out
        }
        StorageService nextStart(*t.storage);
        // A second run over the same store must not import the file again, even though the store
        // is no longer activated.
        LegacyV6Migration(nextStart, t.dir.path()).run();
        QVERIFY(!nextStart.isActivated().value);
        qunsetenv("USERPROFILE");
    }

    // Signed in on this installation without any legacy file: one appearing after a sign-out is ignored.
    void legacyFileAppearingAfterASignInIsIgnored()
    {
        TempStore t;
        QTemporaryDir profile;
        qputenv("USERPROFILE", profile.path().toLocal8Bit());
        {
            StorageService storage(*t.storage);
            // Credentials saved before the first migration run mark the installation as signed in
            // on its own, so a legacy file written later never counts.
            storage.saveCredentials(QStringLiteral("http://mine"), QStringLiteral("me"), QStringLiteral("pw"));
            LegacyV6Migration(storage, t.dir.path()).run();
            QVERIFY(storage.clear()); // sign-out
        }
        QFile f(profile.filePath(QStringLiteral(".velkaran6.json")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"username\":\"a\",\"password\":\"b\",\"_server\":\"http://s\"}");
        f.close();
        StorageService nextStart(*t.storage);
        LegacyV6Migration(nextStart, t.dir.path()).run();
        QVERIFY(!nextStart.isActivated().value);
        qunsetenv("USERPROFILE");
    }

    void startupLogReachesConsoleWithOrWithoutReceiver()
    {
        HostChannels channels;
        // StartupLog always writes to the console and also forwards each line to the host log
        // channel, if that channel has a receiver.
        StartupLog log(channels);
        QStringList console;
        ConsoleTap tap([&](const QString &l) { console << l; });
        log.log(QStringLiteral("Main"), QStringLiteral("one")); // no receiver
        channels.setReceiver(QString::fromLatin1(HostChannels::kLog),
                             [](const QString &, const QVariant &) -> QVariant { throw std::runtime_error("host down"); });
        log.log(QStringLiteral("Main"), QStringLiteral("two")); // failing receiver
        log.log(QStringLiteral("Main"), QStringLiteral("two again"));
        QVariantList received;
        channels.setReceiver(QString::fromLatin1(HostChannels::kLog), [&](const QString &method, const QVariant &args) {
            received.append(QVariant(QVariantList{method, args}));
            return QVariant(true);
        });
        log.log(QStringLiteral("Splash"), QStringLiteral("three"));
        // A failing receiver is said once, not for every line.
        QCOMPARE(console, (QStringList{"[Main] one", "[Main] two", "[HOST] velkaran/log log failed: host down",
                                       "[Main] two again", "[Splash] three"}));
        // Only the line logged after the working receiver was set reaches it, as a "log" call with
        // a map of tag and msg.
        QCOMPARE(received.size(), 1);
        const QVariantList call = received.first().toList();
        QCOMPARE(call.at(0).toString(), QStringLiteral("log"));
        QCOMPARE(call.at(1).toMap(), (QVariantMap{{"tag", "Splash"}, {"msg", "three"}}));
        // Invoking a channel that has no receiver returns a value that converts to false.
        QVERIFY(!channels.invoke(QString::fromLatin1(HostChannels::kPip), QStringLiteral("setPiPReady")));
    }

    // A background task nobody awaits still gets its error logged, with the process's handlers or,
    // where none are installed, on the console.
    void guardedTasksLogWhatTheyThrow_data()
    {
        QTest::addColumn<bool>("handlersInstalled");
        QTest::newRow("installed handlers") << true;
        QTest::newRow("no handlers") << false;
    }
    void guardedTasksLogWhatTheyThrow()
    {
        QFETCH(bool, handlersInstalled);
        HostChannels channels;
        StartupLog log(channels);
        ErrorHandlers handlers(log);
        if (handlersInstalled)
            handlers.install();
        QStringList console;
        ConsoleTap tap([&](const QString &l) { console << l; });
        QObject context;
        // The coroutine sleeps before throwing, so the error appears only after launchGuarded has
        // returned and the event loop has run. QTRY_COMPARE waits for that.
        launchGuarded([]() -> QCoro::Task<int> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            throw std::runtime_error("the panel vanished");
        }(), &context);
        // In both rows, whether or not the handlers are installed, the error reaches the console
        // as one [PlatformError] line.
        QTRY_COMPARE(console, QStringList{"[PlatformError] the panel vanished"});
    }

    // The real lock and local socket: a second claim on a folder reaches the first and is refused;
    // another folder is another client; a released folder can be claimed again.
    void oneClientPerDataFolder()
    {
        QTemporaryDir home, otherHome;
        const QString folder = home.filePath(QStringLiteral("data/velkaran"));
        auto first = makeSingleInstance(folder);
        // The first claim on a folder takes the lock. The spy then watches for requests from later
        // claims to come to the front.
        QCOMPARE(first->claim(), SingleInstance::Claim::claimed);
        QSignalSpy raised(first.get(), &SingleInstance::raiseRequested);

        auto second = makeSingleInstance(folder);
        // A second claim on the same folder is refused. Its reason names the holder's process id,
        // which here is this test process, and says the holder was asked to come forward.
        QCOMPARE(second->claim(), SingleInstance::Claim::running);
        QVERIFY2(second->reason().contains(QStringLiteral("another client (pid %1)").arg(QCoreApplication::applicationPid()))
                     && second->reason().contains(QStringLiteral("it was asked to come to the front")),
                 qPrintable(second->reason()));
        // The request reaches the first instance through the local socket, so the count is
        // awaited, not read at once.
        QTRY_COMPARE(raised.count(), 1);

        // A different data folder has its own lock, so this claim succeeds while the first still
        // holds its own.
        auto other = makeSingleInstance(otherHome.filePath(QStringLiteral("data/velkaran")));
        QCOMPARE(other->claim(), SingleInstance::Claim::claimed);

        // Both instances for the folder are released before the next claim, which must then
        // succeed.
        first.reset();
        second.reset();
        auto next = makeSingleInstance(folder);
        QCOMPARE(next->claim(), SingleInstance::Claim::claimed);
    }

    void logFileMasksPasswordsAndStaysCapped()
    {
        QTemporaryDir dir;
        // 400 is the size limit. Twenty log lines exceed it, so the file must have rotated to a
        // ".1" copy while the current file stays under 600 bytes.
        LogFileReceiver receiver(dir.filePath(QStringLiteral("velkaran.log")), 400);
        for (int i = 0; i < 20; ++i)
            receiver(QStringLiteral("log"), QVariantMap{{"tag", "WIN"}, {"msg", "open http://h:80/live/ana/s3cr3t/1.ts"}});
        QFile f(receiver.path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // The password segment of the logged address is masked before writing, so it appears in
        // neither file.
        QVERIFY(!text.contains("s3cr3t"));
        QVERIFY(text.contains("/live/ana/***/1.ts"));
        QVERIFY(f.size() < 400 + 200);
        QVERIFY(QFile::exists(receiver.path() + QStringLiteral(".1")));
    }

    void maskSecrets_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // In live, movie and timeshift addresses, the segment after the user name is replaced by
        // ***. Any path that follows, including the timeshift duration and start, is kept.
        QTest::newRow("live") << "http://h/live/u/p/1.ts" << "http://h/live/u/***/1.ts";
        QTest::newRow("movie") << "http://h:8080/movie/u/p%2F/9.mkv" << "http://h:8080/movie/u/***/9.mkv";
        QTest::newRow("timeshift") << "x http://h/timeshift/u/p/60/2024-01-01:10-00/5.ts y" << "x http://h/timeshift/u/***/60/2024-01-01:10-00/5.ts y";
        // In a query string, only the value of password is masked.
        QTest::newRow("query") << "http://h/player_api.php?username=u&password=p&action=a" << "http://h/player_api.php?username=u&password=***&action=a";
        QTest::newRow("plain") << "nothing secret" << "nothing secret";
    }

    void maskSecrets()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(::maskSecrets(in), out);
    }

    void deviceInfoInitialisesOnce()
    {
        DeviceInfoService info;
        // isTV reports false until initialize runs. A second initialize must leave the state it
        // set.
        QVERIFY(!info.isTV());
        info.initialize();
        info.initialize();
        QVERIFY(info.isTV());
        QVERIFY(!info.needsConfirmation());
    }

    void playerPrefs_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // "<absent>" for none
        QTest::addColumn<QString>("expected");
        QTest::newRow("sw absent") << "pref_sw_decode" << "<absent>" << "off";
        // Software decoding is on only for "1". "true" reads as off.
        QTest::newRow("sw true is off") << "pref_sw_decode" << "true" << "off";
        QTest::newRow("sw 1") << "pref_sw_decode" << "1" << "on";
        // Absent values fall back to their defaults: vlc for VOD, exo for live, compatibility on,
        // and 3 reconnect attempts.
        QTest::newRow("vod absent") << "pref_vod_primary_player" << "<absent>" << "vlc";
        QTest::newRow("vod exo") << "pref_vod_primary_player" << "exo" << "exo";
        QTest::newRow("live absent") << "pref_live_player_v2" << "<absent>" << "exo";
        QTest::newRow("live vlc") << "pref_live_player_v2" << "vlc" << "vlc";
        QTest::newRow("compat absent") << "pref_compat_high" << "<absent>" << "on";
        QTest::newRow("compat yes") << "pref_compat_high" << "yes" << "on";
        QTest::newRow("compat 0") << "pref_compat_high" << "0" << "off";
        // Text that is not a number gives an offset of 0 and a reconnect count of 3.
        QTest::newRow("offset abc") << "pref_audio_offset_ms" << "abc" << "0";
        QTest::newRow("offset -120") << "pref_audio_offset_ms" << "-120" << "-120";
        QTest::newRow("reconnect absent") << "setting_reconnect_attempts" << "<absent>" << "3";
        QTest::newRow("reconnect 5") << "setting_reconnect_attempts" << "5" << "5";
        QTest::newRow("reconnect x") << "setting_reconnect_attempts" << "x" << "3";
    }

    void playerPrefs()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        TempStore t;
        if (stored != QLatin1String("<absent>"))
            t.file->write(key, stored);
        SecureStorageHelper helper(*t.storage);
        StorageService settings(*t.storage);
        DecoderPrefs decoder(helper);
        LivePlayerPrefs live(helper, decoder);
        VodPlayerPrefs vod(helper);
        CompatibilityModePrefs compat(helper);
        AvSyncPrefs sync(helper);
        // Reconnect attempts are read through StorageService, while the other preferences go
        // through SecureStorageHelper over the same store.
        ReconnectAttempts reconnect(settings);
        QString actual;
        if (key == QLatin1String("pref_sw_decode"))
            actual = decoder.isSoftware() ? "on" : "off";
        else if (key == QLatin1String("pref_vod_primary_player"))
            actual = vod.primary() == VodBackend::exo ? "exo" : "vlc";
        else if (key == QLatin1String("pref_live_player_v2"))
            actual = live.get() == LiveBackend::exo ? "exo" : "vlc";
        else if (key == QLatin1String("pref_compat_high"))
            actual = compat.isHighCompatibilityEnabled() ? "on" : "off";
        else if (key == QLatin1String("pref_audio_offset_ms"))
            actual = QString::number(sync.get());
        else
            actual = QString::number(reconnect.get());
        QCOMPARE(actual, expected);
    }

    void softwareDecodingForcesLiveVlc()
    {
        TempStore t;
        t.file->write(QStringLiteral("pref_live_player_v2"), QStringLiteral("exo"));
        SecureStorageHelper helper(*t.storage);
        DecoderPrefs decoder(helper);
        LivePlayerPrefs live(helper, decoder);
        // Software decoding makes the live preference report vlc even though exo is stored.
        // Turning it off brings exo back, so the stored choice was never overwritten.
        decoder.setSoftware(true);
        QCOMPARE(live.get(), LiveBackend::vlc);
        decoder.setSoftware(false);
        QCOMPARE(live.get(), LiveBackend::exo);
        // Turning software decoding off stores "0".
        QCOMPARE(t.file->read(QStringLiteral("pref_sw_decode")), std::optional<QString>(QStringLiteral("0")));
    }

    void desktopAudio()
    {
        TempStore t;
        StorageService settings(*t.storage);
        DesktopAudio audio(settings);
        QSignalSpy muted(&audio, &DesktopAudio::mutedChanged);
        // Mute turns on here. setLevel(0) while muted keeps it on, and setLevel(40) turns it off,
        // giving two mutedChanged signals.
        audio.toggleMute();
        audio.setLevel(0);
        QVERIFY(audio.muted()); // 0 while muted leaves mute on
        audio.setLevel(40);
        QVERIFY(!audio.muted());
        QCOMPARE(muted.count(), 2);
        audio.setLevel(37.6);
        QCOMPARE(audio.level(), 37.6);
        // commitLevel stores the level rounded, so 37.6 is written as "38".
        audio.commitLevel();
        QCOMPARE(t.file->read(QStringLiteral("setting_win_volume")), std::optional<QString>(QStringLiteral("38")));
        // Levels below zero are clamped to 0.
        audio.setLevel(-5);
        QCOMPARE(audio.level(), 0.0);

        // On load, "250" and "abc" both give 100, and "12.5" is read as is.
        for (const auto &[stored, expected] : {std::pair{"250", 100.0}, std::pair{"abc", 100.0}, std::pair{"12.5", 12.5}}) {
            TempStore fresh;
            fresh.file->write(QStringLiteral("setting_win_volume"), QLatin1String(stored));
            StorageService s(*fresh.storage);
            DesktopAudio loaded(s);
            loaded.load();
            QCOMPARE(loaded.level(), expected);
        }
    }

    // A drag on the volume slider sets the level on every mouse move; each store write rewrites and
    // syncs the whole store file, so a burst of levels is stored once or twice, ending with the last.
    void volumeDragWritesTheStoreOnceOrTwice_data()
    {
        QTest::addColumn<bool>("released"); // the drag ends with a release, or the pointer just stops
        QTest::newRow("released") << true;
        QTest::newRow("left resting") << false;
    }
    void volumeDragWritesTheStoreOnceOrTwice()
    {
        QFETCH(bool, released);
        TempStore t;
        int writes = 0;
        // The hook runs once for each store file write, before the rename, so writes counts full
        // rewrites of the store.
        t.file->setBeforeRenameHook([&] { ++writes; });
        StorageService settings(*t.storage);
        DesktopAudio audio(settings);
        // 301 calls step the level from 100 down by 0.25 each, ending at 100 - 300/4 = 25.
        for (int x = 0; x <= 300; ++x)
            audio.setLevel(100.0 - x / 4.0);
        QCOMPARE(audio.level(), 25.0);
        if (released)
            audio.commitLevel();
        // Without a release the last level must still be written. QTRY_COMPARE waits for a write
        // that comes later.
        QTRY_COMPARE(t.file->read(QStringLiteral("setting_win_volume")), std::optional<QString>(QStringLiteral("25")));
        // The burst of 301 levels may cause at most two store writes.
        QVERIFY2(writes >= 1 && writes <= 2, qPrintable(QString::number(writes)));
    }
};

QTEST_GUILESS_MAIN(TestFoundation)
#include "test_foundation.moc"
