/*
 * Implements the login and settings accessor. Every read and write goes through StoreCache, with a
 * recovery that empties the whole store the first time undecryptable data appears in this process.
 * Sign-out and sign-in resets go through AppStorage's contents reset, so no cache keeps values
 * from before.
 */
#include "storage/storage_service.h"

#include "log/console.h"
#include "storage/app_storage.h"

namespace {
QString quoted(const QString &key)
{
    return QLatin1Char('"') + key + QLatin1Char('"');
}
} // namespace

void StorageService::wipeStore()
{
    // The flag is set before trying, so a wipe that throws still counts as the one allowed wipe. A
    // later undecryptable value is then a plain failure.
    m_wipedOnce = true;
    try {
        m_storage.store().removeAll();
    } catch (const std::exception &error) {
        m_cache.failures().failed(QStringLiteral("wipe"), error);
    }
    m_storage.contentsReset();
}

// Undecryptable data means the key changed under the store: everything is lost anyway, so the store
// is emptied, once per process; a second time is a plain failure.
bool StorageService::wipeOnceFor(const QString &key)
{
    if (m_wipedOnce)
        return false;
    consoleLine(QStringLiteral("StorageService: undecryptable ") + quoted(key) + QStringLiteral(" — wiping"));
    wipeStore();
    return true;
}

StoreRead StorageService::_safeRead(const QString &key)
{
    return m_cache.read(key, [this](const QString &k) { return wipeOnceFor(k); });
}

bool StorageService::_safeWrite(const QString &key, const QString &value)
{
    return m_cache.write(key, value, [this](const QString &k) { return wipeOnceFor(k); });
}

bool StorageService::saveCredentials(const QString &server, const QString &username, const QString &password)
{
    // && stops at the first failed write, so the signed-in flag is written only after server,
    // username and password were all stored.
    return _safeWrite(QLatin1String(kServer), server) && _safeWrite(QLatin1String(kUsername), username)
        && _safeWrite(QLatin1String(kPassword), password) && _safeWrite(QLatin1String(kActivated), QStringLiteral("true"));
}

StoreResult<QMap<QString, QString>> StorageService::getCredentials()
{
    StoreResult<QMap<QString, QString>> result;
    for (const auto &[name, key] : {std::pair{"server", kServer}, std::pair{"username", kUsername},
                                    std::pair{"password", kPassword}}) {
        const StoreRead read = _safeRead(QLatin1String(key));
        result.value.insert(QLatin1String(name), read.value.value_or(QString()));
        // Only the first failure is kept. The map still gets all three names, with "" for any
        // value that failed or is absent.
        if (result.ok())
            result.failure = read.failure;
    }
    return result;
}

StoreResult<bool> StorageService::isActivated()
{
    const StoreRead read = _safeRead(QLatin1String(kActivated));
    return {read.value == QStringLiteral("true"), read.failure};
}

StoreRead StorageService::readSetting(const QString &name)
{
    return _safeRead(QLatin1String(kSettingPrefix) + name);
}

bool StorageService::writeSetting(const QString &name, const QString &value)
{
    return _safeWrite(QLatin1String(kSettingPrefix) + name, value);
}

bool StorageService::clear()
{
    try {
        m_storage.store().removeAll();
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("StorageService: clear failed: ") + QString::fromUtf8(error.what())
                    + QStringLiteral(" — removing the store instead"));
        // The previous user's data must not outlive the sign-out, even if the store cannot be rewritten.
        try {
            // discard is tried only when emptying threw. If it throws too, false is returned
            // before the reset, so the caches are left as they were.
            m_storage.discard();
        } catch (const std::exception &removal) {
            consoleLine(QStringLiteral("StorageService: removal of the store failed: ")
                        + QString::fromUtf8(removal.what()));
            return false;
        }
    }
    // followStore then empties this accessor's own cache at once instead of at its next read.
    m_storage.contentsReset();
    m_cache.followStore();
    return true;
}

void StorageService::clearSignIn()
{
    // The reset comes first. The absences remembered below would otherwise be dropped again at the
    // next followStore.
    m_storage.contentsReset();
    m_cache.followStore();
    for (const char *key : {kActivated, kServer, kUsername, kPassword}) {
        // The key is cached as absent before its removal is tried, so it reads as absent in this
        // process even if remove throws.
        m_cache.remember(QLatin1String(key), std::nullopt);
        try {
            m_storage.store().remove(QLatin1String(key));
        } catch (const std::exception &error) {
            consoleLine(QStringLiteral("StorageService: removal of ") + quoted(QLatin1String(key))
                        + QStringLiteral(" failed: ") + QString::fromUtf8(error.what()));
        }
    }
}

StoreFailure StorageService::warmup()
{
    m_cache.followStore();
    StoreFailure first = StoreFailure::none;
    for (const char *key : {kServer, kUsername, kPassword, kActivated}) {
        if (m_cache.holds(QLatin1String(key)))
            continue;
        const StoreFailure failure = _safeRead(QLatin1String(key)).failure;
        // first stays none through successful reads. For example, if server answers and username
        // fails, the username's failure is returned.
        if (first == StoreFailure::none)
            first = failure;
    }
    return first;
}

StoreFailure StorageService::reopen()
{
    m_storage.reopen();
    return warmup();
}
