/*
 * Unit tests for the encrypted file store and how its key is obtained. TempStore gives a store
 * file that can be reopened, optionally with another key. Tests check the bytes and permissions on
 * disk, replacement through a before-rename hook, and which failures looksLikeBadCipher treats as
 * cipher failures. Key tests call obtainStoreKey with no keychain, the system keychain, or a
 * ScriptedKeychain whose answer and secret the test sets. They then check the key source, key
 * length, keychain writes and whether a key file exists. The last test goes through AppStorage,
 * StorageService and SecureStorageHelper to show that a keychain-made store stays untouched until
 * its key is available.
 */
#include "support/scripted_keychain.h"
#include "support/temp_store.h"

#include "storage/app_storage.h"
#include "storage/encrypted_file_store.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"
#include "storage/store_key_provider.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// Returns true only when read throws a StoreError that looksLikeBadCipher accepts. A successful
// read, or a StoreError of another kind, gives false, and other exception types propagate to the
// test.
bool isCipherFailure(SecureStore &store, const QString &key)
{
    try {
        store.read(key);
    } catch (const StoreError &e) {
        return looksLikeBadCipher(e);
    }
    return false;
}

// The open result is not checked, so a file that cannot be opened reads as an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

class TestSecureStore : public QObject
{
    Q_OBJECT

private slots:
    void valuesSurviveReopenAndAreNotInPlaintext()
    {
        TempStore t;
        t.file->write(QStringLiteral("s_pwd"), QStringLiteral("hunter2-sécret"));
        t.file->write(QStringLiteral("velkaran_favorites"), QStringLiteral("[1,2,3]"));
        const QByteArray onDisk = readFile(t.path());
        QVERIFY(!onDisk.isEmpty());
        // Neither the plain value nor its Base64 form may appear on disk, so the value is not
        // merely encoded.
        QVERIFY(!onDisk.contains("hunter2"));
        QVERIFY(!onDisk.contains(QStringLiteral("hunter2-sécret").toUtf8().toBase64()));
        // The file must have no read bit for group or others.
        QCOMPARE(QFileInfo(t.path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

        // Reopening reads from disk, so the values checked after it have passed through the file
        // and not through memory.
        t.reopen();
        QCOMPARE(t.file->read(QStringLiteral("s_pwd")), std::optional<QString>(QStringLiteral("hunter2-sécret")));
        QCOMPARE(t.file->read(QStringLiteral("missing")), std::optional<QString>());
        t.file->remove(QStringLiteral("s_pwd"));
        t.reopen();
        QCOMPARE(t.file->read(QStringLiteral("s_pwd")), std::optional<QString>());
        QCOMPARE(t.file->read(QStringLiteral("velkaran_favorites")), std::optional<QString>(QStringLiteral("[1,2,3]")));
    }

    void crashBeforeRenameKeepsOldContents()
    {
        TempStore t;
        t.file->write(QStringLiteral("k"), QStringLiteral("old"));
        // The hook throws between writing the new contents and renaming them into place, and write
        // is expected to let the exception through.
        t.file->setBeforeRenameHook([] { throw std::runtime_error("power cut"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, t.file->write(QStringLiteral("k"), QStringLiteral("new")));
        // The interrupted write leaves a temporary file behind, as a real crash would.
        QFile leftover(t.path() + QStringLiteral(".tmp"));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("{\"format\":\"velkaran-st");
        leftover.close();
        t.reopen();
        QCOMPARE(t.file->read(QStringLiteral("k")), std::optional<QString>(QStringLiteral("old")));
        // A later write succeeds even with the stale .tmp still present, and reopening shows the
        // new value was committed.
        t.file->write(QStringLiteral("k"), QStringLiteral("new"));
        t.reopen();
        QCOMPARE(t.file->read(QStringLiteral("k")), std::optional<QString>(QStringLiteral("new")));
    }

    void undecryptableDataFailsWithMacCheck_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("another key") << "key";
        QTest::newRow("tampered value") << "tamper";
        QTest::newRow("garbage file") << "garbage";
        QTest::newRow("truncated file") << "truncate";
    }

    void undecryptableDataFailsWithMacCheck()
    {
        QFETCH(QString, damage);
        TempStore t;
        t.file->write(QStringLiteral("a"), QStringLiteral("alpha"));
        t.file->write(QStringLiteral("b"), QStringLiteral("beta"));
        QByteArray bytes = readFile(t.path());
        QByteArray otherKey;
        if (damage == QLatin1String("key")) {
            // A key of the right length but different bytes. The file is left as written, and only
            // the reopen uses this key.
            otherKey = QByteArray(EncryptedFileStore::kKeyBytes, '\x07');
        } else if (damage == QLatin1String("tamper")) {
            // Flips one bit near the end of the sealed bytes of entry "a" and re-encodes them. The
            // JSON stays valid, and entry "b" is untouched.
            QJsonObject root = QJsonDocument::fromJson(bytes).object();
            QJsonObject entries = root.value(QStringLiteral("entries")).toObject();
            QByteArray sealed = QByteArray::fromBase64(entries.value(QStringLiteral("a")).toString().toLatin1());
            sealed[sealed.size() - 3] = char(sealed[sealed.size() - 3] ^ 0x01);
            entries.insert(QStringLiteral("a"), QString::fromLatin1(sealed.toBase64()));
            root.insert(QStringLiteral("entries"), entries);
            bytes = QJsonDocument(root).toJson();
        } else if (damage == QLatin1String("garbage")) {
            // 4096 bytes that do not form JSON at all.
            bytes = QByteArray(4096, '\xee');
        } else {
            bytes.truncate(bytes.size() / 2);
        }
        // Every case but a wrong key overwrites the file with the damaged bytes before reopening.
        if (damage != QLatin1String("key")) {
            QFile f(t.path());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        t.reopen(otherKey);
        QVERIFY(isCipherFailure(*t.file, QStringLiteral("a")));
        // Only entry "a" was tampered with, and "b" still decrypts, so each entry is sealed and
        // checked on its own.
        if (damage == QLatin1String("tamper"))
            QCOMPARE(t.file->read(QStringLiteral("b")), std::optional<QString>(QStringLiteral("beta")));

        // Deleting the key settles it; wiping the store settles everything.
        t.file->remove(QStringLiteral("a"));
        QCOMPARE(t.file->read(QStringLiteral("a")), std::optional<QString>());
        t.file->removeAll();
        QCOMPARE(t.file->read(QStringLiteral("b")), std::optional<QString>());
        t.file->write(QStringLiteral("c"), QStringLiteral("gamma"));
        t.reopen(otherKey);
        QCOMPARE(t.file->read(QStringLiteral("c")), std::optional<QString>(QStringLiteral("gamma")));
    }

    void unreadableFileIsNotACipherFailure()
    {
        TempStore t;
        // A directory where the store file should be makes reads fail. That failure must surface
        // as a StoreError that looksLikeBadCipher rejects.
        QVERIFY(QDir().mkpath(t.path())); // a folder where the file should be cannot be read as one
        t.reopen();
        try {
            t.file->read(QStringLiteral("a"));
            QFAIL("read of an unreadable store succeeded");
        } catch (const StoreError &e) {
            QVERIFY(!looksLikeBadCipher(e));
        }
    }

    void keyFileIsCreatedPrivateAndReused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velkaran.store"));
        // With no keychain, the key comes from a key file beside the store, and source reports
        // "file".
        const StoreKey first = obtainStoreKey(path, nullptr);
        QCOMPARE(first.source, QStringLiteral("file"));
        QCOMPARE(first.key.size(), EncryptedFileStore::kKeyBytes);
        const QFileInfo info(storeKeyFilePath(path));
        // Only the owner's read and write bits may be set on the key file.
        QCOMPARE(info.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
        // A second call reads the same key file and returns the same key instead of making a new
        // one.
        QCOMPARE(obtainStoreKey(path, nullptr).key, first.key);
    }

    void absentKeychainFallsBackToKeyFile()
    {
        // Tests run with DBUS_SESSION_BUS_ADDRESS=disabled:, so no Secret Service answers.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velkaran.store"));
        SystemKeychain keychain(QStringLiteral("velkaran-player-test"), 2000);
        const StoreKey key = obtainStoreKey(path, &keychain);
        QCOMPARE(key.source, QStringLiteral("file"));
        QVERIFY(!key.key.isEmpty());
        AppStorage storage(path, std::make_unique<SystemKeychain>(QStringLiteral("velkaran-player-test"), 2000));
        storage.store().write(QStringLiteral("x"), QStringLiteral("y"));
        // Writing through AppStorage with no keychain available records "file" as the store's key
        // source.
        QCOMPARE(EncryptedFileStore::recordedKeySource(path), QStringLiteral("file"));
        AppStorage again(path, std::make_unique<SystemKeychain>(QStringLiteral("velkaran-player-test"), 2000));
        QCOMPARE(again.store().read(QStringLiteral("x")), std::optional<QString>(QStringLiteral("y")));
    }

    // Only a store that does not exist yet gets a new key.
    void newStoreKey_data()
    {
        QTest::addColumn<int>("keychain"); // Keychain::Answer::Outcome
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("keychainWrites");
        // A key found in the keychain is used and nothing is written. A missing entry gets a new
        // key stored in the keychain exactly once. A failed keychain falls back to a key file, and
        // only that case creates the file.
        QTest::newRow("keychain holds a key") << int(Keychain::Answer::found) << "keychain" << 0;
        QTest::newRow("keychain without the entry") << int(Keychain::Answer::notFound) << "keychain" << 1;
        QTest::newRow("keychain locked") << int(Keychain::Answer::failed) << "file" << 0;
    }
    void newStoreKey()
    {
        QFETCH(int, keychain);
        QFETCH(QString, source);
        QFETCH(int, keychainWrites);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velkaran.store"));
        ScriptedKeychain scripted;
        // The data column holds the outcome as int, so it is cast back to the enum here.
        scripted.outcome = Keychain::Answer::Outcome(keychain);
        scripted.secret = QByteArray(EncryptedFileStore::kKeyBytes, '\x33');
        const StoreKey key = obtainStoreKey(path, &scripted);
        QCOMPARE(key.source, source);
        QCOMPARE(key.key.size(), EncryptedFileStore::kKeyBytes);
        QCOMPARE(scripted.writes, keychainWrites);
        QCOMPARE(QFileInfo::exists(storeKeyFilePath(path)), source == QLatin1String("file"));
    }

    // A store made with the keychain, opened while the keychain withholds its key: every read and write
    // fails without touching the file and without a new key, until the keychain answers and the
    // store is reopened in place.
    void keychainStoreWaitsForItsKey_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("locked or not answering") << "locked";
        QTest::newRow("entry missing (another keyring unlocked)") << "missing";
        QTest::newRow("entry of the wrong size") << "damaged";
    }
    void keychainStoreWaitsForItsKey()
    {
        QFETCH(QString, state);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velkaran.store"));
        const QByteArray key(EncryptedFileStore::kKeyBytes, '\x11');
        {
            // The block ends the store's lifetime before the file is read, and the store records
            // "keychain" as its key source.
            EncryptedFileStore made(path, key, QStringLiteral("keychain"));
            made.write(QStringLiteral("s_usr"), QStringLiteral("ana"));
            made.write(QStringLiteral("velkaran_favorites"), QStringLiteral("[1,2]"));
        }
        // Snapshot of the file, used later to prove that nothing was written while the key was
        // missing.
        const QByteArray before = readFile(path);

        auto owned = std::make_unique<ScriptedKeychain>();
        ScriptedKeychain *keychain = owned.get();
        // The three states are a locked keychain, an entry that is gone, and an entry holding only
        // 5 bytes, which is the wrong size for a key.
        if (state == QLatin1String("locked"))
            keychain->lock();
        else if (state == QLatin1String("missing"))
            keychain->lose();
        else
            keychain->hold(key.left(5));
        // AppStorage takes ownership of the keychain. The raw pointer stays usable because storage
        // outlives every use of it in this test.
        AppStorage storage(path, std::move(owned));
        StorageService settings(storage);
        SecureStorageHelper helper(storage);

        const auto line = settings.getCredentials();
        // All three states are reported as keychainLocked. Reads return no value, writes and
        // reopen change nothing, and the store is not wiped. No key file appears, and the keychain
        // is never written to.
        QCOMPARE(line.failure, StoreFailure::keychainLocked);
        QCOMPARE(line.value.value(QStringLiteral("username")), QString());
        QCOMPARE(helper.safeRead(QStringLiteral("velkaran_favorites")).failure, StoreFailure::keychainLocked);
        settings.writeSetting(QStringLiteral("kid_mode"), QStringLiteral("true"));
        helper.safeWrite(QStringLiteral("velkaran_favorites"), QStringLiteral("[9]"));
        QCOMPARE(settings.reopen(), StoreFailure::keychainLocked);
        QVERIFY(!settings.wipedOnce());
        QCOMPARE(readFile(path), before);
        QVERIFY(!QFileInfo::exists(storeKeyFilePath(path)));
        QCOMPARE(keychain->writes, 0);

        // Once the keychain holds the right key, reopen on the same settings object succeeds in
        // place. The earlier values read back, and still nothing was written to the keychain.
        keychain->hold(key);
        QCOMPARE(settings.reopen(), StoreFailure::none);
        QCOMPARE(settings.getCredentials().value.value(QStringLiteral("username")), QStringLiteral("ana"));
        QCOMPARE(helper.safeRead(QStringLiteral("velkaran_favorites")).value, std::optional<QString>(QStringLiteral("[1,2]")));
        QCOMPARE(keychain->writes, 0);
    }
};

QTEST_GUILESS_MAIN(TestSecureStore)
#include "test_secure_store.moc"
