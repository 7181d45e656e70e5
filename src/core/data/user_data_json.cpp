/*
 * Helpers for the JSON text kept under user-data keys: reading the raw text, parsing it as an
 * array, and handling id lists as arrays of integers. toggleId is the only writer here, and it
 * does a read-change-write of the whole list.
 */
#include "data/user_data_json.h"

#include "storage/secure_storage_helper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

namespace UserDataJson {

std::optional<QString> read(SecureStorageHelper &store, const QString &key)
{
    return store.safeRead(key).value;
}

std::optional<QJsonArray> parseArray(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isArray())
        return std::nullopt;
    return doc.array();
}

bool isInteger(const QJsonValue &value)
{
    // Qt keeps integer literals as qint64 and everything else as double.
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

// "42" and 42 both give 42, while "4.2", "x" and true give 0. Damaged elements therefore survive
// as 0 instead of shrinking the list.
static qint64 idFromValue(const QJsonValue &value)
{
    if (isInteger(value))
        return value.toInteger();
    if (value.isString()) {
        bool ok = false;
        const qint64 id = value.toString().toLongLong(&ok, 10);
        return ok ? id : 0;
    }
    // Fractions, booleans, null, arrays and objects have no decimal-integer text form.
    return 0;
}

QList<qint64> readIdList(SecureStorageHelper &store, const QString &key)
{
    return parseIdList(read(store, key));
}

bool toggleId(SecureStorageHelper &store, const QString &key, qint64 id)
{
    const StoreRead raw = store.safeRead(key);
    // A failed read returns false and writes nothing.
    if (!raw.ok())
        return false;
    QList<qint64> ids = parseIdList(raw.value);
    const qsizetype at = ids.indexOf(id);
    // Only the first occurrence is removed, so [5, 5] toggled with 5 becomes [5].
    if (at >= 0)
        ids.removeAt(at);
    else
        ids.append(id);
    return store.safeWrite(key, encodeIdList(ids));
}

QList<qint64> parseIdList(const std::optional<QString> &raw)
{
    const auto array = raw ? parseArray(*raw) : std::nullopt;
    if (!array)
        return {};
    QList<qint64> ids;
    ids.reserve(array->size());
    for (const QJsonValue &value : *array)
        ids.append(idFromValue(value));
    return ids;
}

QString encodeIdList(const QList<qint64> &ids)
{
    QJsonArray array;
    // Every element is written as an integer, so elements that read as 0 are saved back as 0.
    for (qint64 id : ids)
        array.append(id);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace UserDataJson
