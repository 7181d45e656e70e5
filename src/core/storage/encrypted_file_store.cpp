/*
 * Keeps string values encrypted per key with XChaCha20-Poly1305 in a JSON file, read lazily on
 * first use and rewritten whole on every change. Each value is sealed with a fresh random nonce
 * stored before the ciphertext and the entry's key as associated data, so a value moved under
 * another key fails to authenticate. Writes go to a temporary file that then replaces the store
 * through PrivateFile; when persisting throws, the in-memory map is restored. A file that cannot
 * be parsed marks the store damaged, and every absent key then reads as damaged until it is
 * written or removed.
 */
#include "storage/encrypted_file_store.h"

#include "platform/private_file.h"
#include "storage/store_key_provider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sodium.h>

namespace {
constexpr auto kFormat = "velkaran-store";
constexpr int kVersion = 1;
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
} // namespace

EncryptedFileStore::EncryptedFileStore(QString path, QByteArray key, QString keySource)
    : m_path(std::move(path)), m_key(std::move(key)), m_keySource(std::move(keySource))
{
    // Either failure sets m_unavailableReason, which makes every later read, write or removal
    // throw from ensureUsable.
    if (sodium_init() < 0)
        m_unavailableReason = QStringLiteral("libsodium could not be initialised");
    else if (m_key.size() != kKeyBytes)
        m_unavailableReason = QStringLiteral("store key has the wrong size");
}

std::unique_ptr<EncryptedFileStore> EncryptedFileStore::unavailable(QString path, QString code, QString reason)
{
    // Built through the private default constructor: the key stays empty and the code is what
    // ensureUsable throws.
    std::unique_ptr<EncryptedFileStore> store(new EncryptedFileStore());
    store->m_path = std::move(path);
    store->m_unavailableCode = std::move(code);
    store->m_unavailableReason = reason.isEmpty() ? QStringLiteral("no key") : std::move(reason);
    return store;
}

QString EncryptedFileStore::recordedKeySource(const QString &path)
{
    // Reads the keySource field without any key; an unreadable or unparsable file gives an empty
    // string.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    return root.value(QStringLiteral("keySource")).toString();
}

void EncryptedFileStore::ensureUsable() const
{
    if (!m_unavailableReason.isEmpty())
        throw StoreError(m_unavailableCode, QStringLiteral("the store key is not available"), m_unavailableReason);
    // An I/O error from load is thrown on each call until a later load succeeds and clears it.
    if (!m_ioError.isEmpty())
        throw StoreError(QStringLiteral("io"), QStringLiteral("the store file cannot be read"), m_ioError);
}

void EncryptedFileStore::load()
{
    if (m_loaded || !m_unavailableReason.isEmpty())
        return;
    QFile file(m_path);
    // A missing file is an empty store, not an error.
    if (!file.exists()) {
        m_loaded = true;
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_ioError = file.errorString();
        return; // not marked loaded: a later call tries again
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_ioError = file.errorString();
        return;
    }
    m_ioError.clear();
    m_loaded = true;

    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    const QJsonObject root = doc.object();
    // Unparsable content or a missing field sets m_damaged and loads nothing; m_loaded is already
    // true, so the file is not read again.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()
        || root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat)
        || !root.value(QStringLiteral("entries")).isObject()) {
        m_damaged = true;
        return;
    }
    const QJsonObject entries = root.value(QStringLiteral("entries")).toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        m_sealed.insert(it.key(), QByteArray::fromBase64(it.value().toString().toLatin1()));
}

QByteArray EncryptedFileStore::seal(const QString &key, const QByteArray &plain) const
{
    const QByteArray ad = key.toUtf8();
    // Layout is nonce, then ciphertext, then the tag: with libsodium's 24-byte nonce and 16-byte
    // tag, a 5-byte value seals to 45 bytes.
    QByteArray out(qsizetype(kNonceBytes + size_t(plain.size()) + crypto_aead_xchacha20poly1305_ietf_ABYTES),
                   Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long cipherLen = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + kNonceBytes, &cipherLen, reinterpret_cast<const unsigned char *>(plain.constData()),
        quint64(plain.size()), reinterpret_cast<const unsigned char *>(ad.constData()), quint64(ad.size()),
        nullptr, nonce, reinterpret_cast<const unsigned char *>(m_key.constData()));
    out.resize(qsizetype(kNonceBytes + cipherLen));
    return out;
}

std::optional<QString> EncryptedFileStore::read(const QString &key)
{
    load();
    ensureUsable();
    const auto it = m_sealed.constFind(key);
    if (it == m_sealed.constEnd()) {
        // In a damaged file any absent key may have been lost, so it throws unless it was written
        // or removed since the damage was found.
        if (m_damaged && !m_settledWhileDamaged.contains(key))
            throw StoreError(QStringLiteral("decrypt"), QStringLiteral("MAC check failed"),
                             QStringLiteral("the store file is damaged"));
        return std::nullopt;
    }
    const QByteArray &sealed = *it;
    const QByteArray ad = key.toUtf8();
    // Anything shorter than nonce plus tag cannot hold a valid ciphertext.
    if (size_t(sealed.size()) < kNonceBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES)
        throw StoreError(QStringLiteral("decrypt"), QStringLiteral("MAC check failed"),
                         QStringLiteral("value is truncated"));
    // Sized to the whole sealed value, which is more than needed; plainLen trims it afterwards.
    QByteArray plain(sealed.size(), Qt::Uninitialized);
    unsigned long long plainLen = 0;
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char *>(plain.data()), &plainLen, nullptr, nonce + kNonceBytes,
            quint64(sealed.size()) - kNonceBytes, reinterpret_cast<const unsigned char *>(ad.constData()),
            quint64(ad.size()), nonce, reinterpret_cast<const unsigned char *>(m_key.constData()))
        != 0) {
        throw StoreError(QStringLiteral("decrypt"), QStringLiteral("MAC check failed"),
                         QStringLiteral("value could not be authenticated"));
    }
    plain.resize(qsizetype(plainLen));
    return QString::fromUtf8(plain);
}

void EncryptedFileStore::write(const QString &key, const QString &value)
{
    load();
    ensureUsable();
    // Both the old value and whether one existed are kept, so a failed persist can restore or drop
    // the entry.
    const auto previous = m_sealed.value(key);
    const bool hadPrevious = m_sealed.contains(key);
    m_sealed.insert(key, seal(key, value.toUtf8()));
    try {
        persist();
    } catch (...) {
        if (hadPrevious)
            m_sealed.insert(key, previous);
        else
            m_sealed.remove(key);
        throw;
    }
    // Once written, the key has a trusted value, so a later removal of it reads back as absent
    // without the damage error.
    if (m_damaged)
        m_settledWhileDamaged.insert(key);
}

void EncryptedFileStore::remove(const QString &key)
{
    load();
    ensureUsable();
    // Marked before the early return, so removing a key missing from a damaged file settles it and
    // later reads give nothing.
    if (m_damaged)
        m_settledWhileDamaged.insert(key);
    if (!m_sealed.contains(key))
        return;
    const QByteArray previous = m_sealed.take(key);
    try {
        persist();
    } catch (...) {
        m_sealed.insert(key, previous);
        throw;
    }
}

void EncryptedFileStore::removeAll()
{
    // Only a missing key blocks this; an I/O error or damaged file is simply overwritten by an
    // empty store, without loading it.
    if (!m_unavailableReason.isEmpty())
        ensureUsable();
    const auto previous = m_sealed;
    m_sealed.clear();
    try {
        persist();
    } catch (...) {
        m_sealed = previous;
        throw;
    }
    // After a successful write the file holds exactly the empty map, so the store counts as loaded
    // and whole.
    m_loaded = true;
    m_ioError.clear();
    m_damaged = false;
    m_settledWhileDamaged.clear();
}

void EncryptedFileStore::destroy()
{
    QString error;
    // A store that is already gone counts as removed.
    if (!PrivateFile::remove(m_path, &error))
        throw StoreError(QStringLiteral("io"), QStringLiteral("cannot delete the store"), error);
    // With the store gone these hold nothing anyone can read back: a leftover one costs nothing.
    for (const QString &file : {m_path + QLatin1String(".tmp"), storeKeyFilePath(m_path)})
        PrivateFile::remove(file, nullptr);
    // Memory now matches an empty store that is loaded and whole, as after removeAll.
    m_sealed.clear();
    m_loaded = true;
    m_ioError.clear();
    m_damaged = false;
    m_settledWhileDamaged.clear();
}

void EncryptedFileStore::persist()
{
    QJsonObject entries;
    for (auto it = m_sealed.constBegin(); it != m_sealed.constEnd(); ++it)
        entries.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("format"), QLatin1String(kFormat)},
                                                       {QStringLiteral("version"), kVersion},
                                                       {QStringLiteral("keySource"), m_keySource},
                                                       {QStringLiteral("entries"), entries}})
                                 .toJson(QJsonDocument::Compact);

    // Creates the folder so that the first write can succeed.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QString temp = m_path + QLatin1String(".tmp");
    QString error;
    if (!PrivateFile::write(temp, bytes, &error))
        throw StoreError(QStringLiteral("io"), QStringLiteral("cannot write the store's temporary file"), error);
    // Optional hook, run once the temporary file is complete and before it replaces the store.
    if (m_beforeRename)
        m_beforeRename();
    // When the rename fails, replace removes the temporary file and the old store is left whole.
    if (!PrivateFile::replace(temp, m_path, &error))
        throw StoreError(QStringLiteral("io"), QStringLiteral("cannot replace the store"), error);
}
