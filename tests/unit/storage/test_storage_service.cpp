#include "support/temp_store.h"

#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

namespace {
// Counts the reads that reach the real store underneath.
class CountingStore final : public SecureStore
{
public:
    explicit CountingStore(SecureStore &inner) : m_inner(inner) {}
    std::optional<QString> read(const QString &key) override
    {
        ++reads;
        if (failReads)
            throw StoreError(QStringLiteral("io"), QStringLiteral("device not ready"));
        if (undecryptable.contains(key))
            throw StoreError(QStringLiteral("decrypt"), QStringLiteral("MAC check failed"));
        return m_inner.read(key);
    }
    void write(const QString &key, const QString &value) override
    {
        if (undecryptable.contains(key))
            throw StoreError(QStringLiteral("decrypt"), QStringLiteral("MAC check failed"));
        if (failWrites)
            throw StoreError(QStringLiteral("io"), QStringLiteral("disk full"));
        m_inner.write(key, value);
    }
    void remove(const QString &key) override { m_inner.remove(key); }
    void removeAll() override
    {
        if (failRemoveAll)
            throw StoreError(QStringLiteral("io"), QStringLiteral("read-only"));
        m_inner.removeAll();
        undecryptable.clear();
    }
    int reads = 0;
    bool failReads = false;
    QSet<QString> undecryptable;
    bool failWrites = false;
    bool failRemoveAll = false;

private:
    SecureStore &m_inner;
};

struct Fixture
{
    TempStore temp;
    CountingStore *counting = nullptr;
    std::unique_ptr<AppStorage> storage;
    Fixture()
    {
        auto c = std::make_unique<CountingStore>(*temp.file);
        counting = c.get();
        storage = std::make_unique<AppStorage>(std::move(c));
    }
    // Seal every value with a key this store does not have, as after a reinstall.
    void corruptEverything()
    {
        EncryptedFileStore other(temp.path(), QByteArray(EncryptedFileStore::kKeyBytes, '\x55'), QStringLiteral("file"));
        for (const char *k : {"s_url", "s_usr", "velkaran_favorites", "velkaran_watch_history"})
            other.write(QLatin1String(k), QStringLiteral("v"));
        temp.reopen();
        auto c = std::make_unique<CountingStore>(*temp.file);
        counting = c.get();
        storage = std::make_unique<AppStorage>(std::move(c));
    }
};
} // namespace

class TestStorageService : public QObject
{
    Q_OBJECT

private slots:
    void emptyStoreAndCachedAbsence()
    {
        Fixture f;
        StorageService s(*f.storage);
        const auto creds = s.getCredentials();
        QCOMPARE(creds.keys(), (QList<QString>{"password", "server", "username"}));
        for (const auto &v : creds)
            QCOMPARE(v, QString());
        QVERIFY(!s.isActivated());
        const int reads = f.counting->reads;
        QCOMPARE(s.readSetting(QStringLiteral("x")), std::optional<QString>());
        QCOMPARE(s.readSetting(QStringLiteral("x")), std::optional<QString>());
        QCOMPARE(f.counting->reads, reads + 1);
    }

    void credentialsAndSettingsRoundTrip()
    {
        Fixture f;
        {
            StorageService s(*f.storage);
            s.saveCredentials(QStringLiteral("http://srv:8080"), QStringLiteral("ana"), QStringLiteral("pw"));
            s.writeSetting(QStringLiteral("kid_mode"), QStringLiteral("true"));
        }
        QCOMPARE(f.temp.file->read(QStringLiteral("setting_kid_mode")), std::optional<QString>(QStringLiteral("true")));
        QCOMPARE(f.temp.file->read(QStringLiteral("activated")), std::optional<QString>(QStringLiteral("true")));
        StorageService fresh(*f.storage);
        QVERIFY(fresh.isActivated());
        QCOMPARE(fresh.getCredentials().value(QStringLiteral("server")), QStringLiteral("http://srv:8080"));
        fresh.warmup();
        const int reads = f.counting->reads;
        fresh.getCredentials();
        QCOMPARE(f.counting->reads, reads);
    }

    void firstCipherFailureWipesEverything()
    {
        Fixture f;
        f.corruptEverything();
        StorageService s(*f.storage);
        SecureStorageHelper helper(*f.storage);
        QCOMPARE(s.getCredentials().value(QStringLiteral("server")), QString());
        QVERIFY(s.wipedOnce());
        // The wipe took everything, user data included.
        QCOMPARE(helper.safeRead(QStringLiteral("velkaran_favorites")), std::optional<QString>());
        QCOMPARE(f.temp.file->read(QStringLiteral("velkaran_watch_history")), std::optional<QString>());
        // And the store is usable again.
        s.saveCredentials(QStringLiteral("http://b"), QStringLiteral("u"), QStringLiteral("p"));
        f.temp.reopen();
        QCOMPARE(f.temp.file->read(QStringLiteral("s_url")), std::optional<QString>(QStringLiteral("http://b")));
    }

    void secondCipherFailureInTheSameProcessRaises()
    {
        Fixture f;
        StorageService s(*f.storage);
        f.counting->undecryptable = {QStringLiteral("s_url")};
        QCOMPARE(s.getCredentials().value(QStringLiteral("server")), QString());
        QVERIFY(s.wipedOnce());
        f.counting->undecryptable = {QStringLiteral("activated")};
        try {
            s.isActivated();
            QFAIL("a second cipher failure was swallowed");
        } catch (const StoreError &e) {
            QVERIFY(looksLikeBadCipher(e));
        }
        // Writes after the wipe only print.
        f.counting->undecryptable = {QStringLiteral("setting_x")};
        s.writeSetting(QStringLiteral("x"), QStringLiteral("1"));
        QCOMPARE(s.readSetting(QStringLiteral("x")), std::optional<QString>(QStringLiteral("1")));
    }

    void nonCipherReadFailuresRaise()
    {
        Fixture f;
        StorageService s(*f.storage);
        f.counting->failReads = true;
        QVERIFY_THROWS_EXCEPTION(StoreError, s.isActivated());
        QVERIFY(!s.wipedOnce());
    }

    void helperCipherFailureCostsOnlyThatKey()
    {
        TempStore t;
        t.file->write(QStringLiteral("keep"), QStringLiteral("1"));
        QJsonObject root = QJsonDocument::fromJson([&] {
                               QFile f(t.path());
                               f.open(QIODevice::ReadOnly);
                               return f.readAll();
                           }())
                               .object();
        QJsonObject entries = root.value(QStringLiteral("entries")).toObject();
        entries.insert(QStringLiteral("velkaran_favorites"), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
        root.insert(QStringLiteral("entries"), entries);
        {
            QFile f(t.path());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QJsonDocument(root).toJson());
        }
        t.reopen();
        SecureStorageHelper helper(*t.storage);
        QCOMPARE(helper.safeRead(QStringLiteral("velkaran_favorites")), std::optional<QString>());
        QCOMPARE(helper.safeRead(QStringLiteral("keep")), std::optional<QString>(QStringLiteral("1")));
        t.reopen();
        QCOMPARE(t.file->read(QStringLiteral("velkaran_favorites")), std::optional<QString>());
        QCOMPARE(t.file->read(QStringLiteral("keep")), std::optional<QString>(QStringLiteral("1")));
    }

    void failedWritesStillReadBackAndNeverRaise()
    {
        Fixture f;
        StorageService s(*f.storage);
        SecureStorageHelper helper(*f.storage);
        f.counting->failWrites = true;
        s.writeSetting(QStringLiteral("win_volume"), QStringLiteral("40"));
        helper.safeWrite(QStringLiteral("velkaran_favorites"), QStringLiteral("[7]"));
        QCOMPARE(s.readSetting(QStringLiteral("win_volume")), std::optional<QString>(QStringLiteral("40")));
        QCOMPARE(helper.safeRead(QStringLiteral("velkaran_favorites")), std::optional<QString>(QStringLiteral("[7]")));
        QCOMPARE(f.temp.file->read(QStringLiteral("setting_win_volume")), std::optional<QString>());
    }

    void clearSignsOutButLeavesHelperCache()
    {
        Fixture f;
        StorageService s(*f.storage);
        SecureStorageHelper helper(*f.storage);
        s.saveCredentials(QStringLiteral("http://a"), QStringLiteral("u"), QStringLiteral("p"));
        helper.safeWrite(QStringLiteral("velkaran_favorites"), QStringLiteral("[1]"));
        s.clear();
        QVERIFY(!s.isActivated());
        QCOMPARE(s.getCredentials().value(QStringLiteral("username")), QString());
        QCOMPARE(helper.safeRead(QStringLiteral("velkaran_favorites")), std::optional<QString>(QStringLiteral("[1]")));
        QCOMPARE(f.temp.file->read(QStringLiteral("velkaran_favorites")), std::optional<QString>());

        // A clear that fails leaves the cache as it was.
        s.saveCredentials(QStringLiteral("http://a"), QStringLiteral("u"), QStringLiteral("p"));
        f.counting->failRemoveAll = true;
        s.clear();
        QVERIFY(s.isActivated());
    }
};

QTEST_GUILESS_MAIN(TestStorageService)
#include "test_storage_service.moc"
