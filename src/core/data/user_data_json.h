#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

class SecureStorageHelper;

// Reading and writing the small JSON texts of the user-data keys.
namespace UserDataJson {

// The stored text under key, or none when absent or the store failed.
std::optional<QString> read(SecureStorageHelper &store, const QString &key);

// The text as a JSON array; none when it is not valid JSON or not an array.
std::optional<QJsonArray> parseArray(const QString &text);

// True when the value is a JSON integer (written without fraction or exponent).
bool isInteger(const QJsonValue &value);

// An id list: each element's text form parsed as a decimal integer, 0 when it does not parse.
// Missing key, bad JSON or a value that is not an array give an empty list.
QList<qint64> readIdList(SecureStorageHelper &store, const QString &key);
QList<qint64> parseIdList(const std::optional<QString> &raw);
// Read-change-write of an id list: adds the id when absent, else removes its first occurrence.
// A store that fails to read leaves the value as it is rather than overwrite it with one id.
// True when the store holds the change.
bool toggleId(SecureStorageHelper &store, const QString &key, qint64 id);
QString encodeIdList(const QList<qint64> &ids);

} // namespace UserDataJson
