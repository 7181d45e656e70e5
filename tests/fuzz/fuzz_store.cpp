// The store file as the disk hands it back: damaged, truncated or forged. Every key the file names
// (and one it does not) is read: a value comes back only when it authenticates, any other entry is
// refused with a store error, and nothing is read outside the file's bytes.
//
// VELKARAN_FUZZ_WRITE_STORE=<path> writes a sound store file sealed with the key used here (a seed).

#include "storage/encrypted_file_store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
const QByteArray kKey(EncryptedFileStore::kKeyBytes, '\x5a');

QString scratchFile()
{
    static const QString path = [] {
        const QString folder = QDir::tempPath() + QStringLiteral("/velkaran-fuzz-store-%1").arg(::getpid());
        QDir().mkpath(folder);
        return folder + QStringLiteral("/velkaran.store");
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QByteArray seed = qgetenv("VELKARAN_FUZZ_WRITE_STORE");
    if (!seed.isEmpty()) {
        EncryptedFileStore store(QString::fromLocal8Bit(seed), kKey, QStringLiteral("file"));
        store.write(QStringLiteral("credentials"), QStringLiteral("{\"username\":\"ana\",\"password\":\"p4ss\"}"));
        store.write(QStringLiteral("favorites"), QStringLiteral("[1,2,3]"));
        store.write(QStringLiteral("pin"), QString());
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = scratchFile();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QStringList keys{QStringLiteral("credentials"), QStringLiteral("absent")};
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size))).object();
    keys += root.value(QStringLiteral("entries")).toObject().keys().mid(0, 16);

    (void)EncryptedFileStore::recordedKeySource(path);
    EncryptedFileStore store(path, kKey, QStringLiteral("file"));
    for (const QString &key : keys) {
        try {
            (void)store.read(key);
        } catch (const StoreError &error) {
            if (error.code() != QLatin1String("decrypt") && error.code() != QLatin1String("io"))
                std::abort();
        }
    }
    return 0;
}
