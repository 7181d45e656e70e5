// The update server's version document, read apart from the service's coroutines so that it can be
// built with the fuzzer's coverage hooks on its own.
#include "maintenance/update_service.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace {
// Accepts a JSON number or a numeric string with surrounding spaces, so both 42.5 and " 42.5 "
// give 42.5. Any other value gives nothing.
std::optional<double> numberOf(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

// Numbers are written with 17 significant digits, so 123 gives "123" and 1.5 gives "1.5". Objects,
// arrays and null give an empty text.
QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}
} // namespace

int UpdateService::compareDotted(const QString &a, const QString &b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Missing parts read as 0. Comparing "1.10.0" with "1.9.3" meets 10 against 9 at the
        // second part and returns 1.
        const qlonglong x = i < pa.size() ? pa.at(i).toLongLong() : 0; // not a number reads as 0
        const qlonglong y = i < pb.size() ? pb.at(i).toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

UpdateInfo UpdateService::evaluate(const QByteArray &body, const Running &running)
{
    QString text = QString::fromUtf8(body);
    // A leading byte-order mark would make the JSON parser fail, so it is removed.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text = text.trimmed();
    if (text.isEmpty())
        return UpdateInfo::noUpdate();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        // Qt reads only objects and arrays at the top; a lone null, number or string is still JSON,
        // just not an object.
        QJsonParseError wrapped{};
        // Wrapping the text in brackets tells a valid lone value apart from broken text. "42"
        // fails on its own, but "[42]" parses, so it means no update. "{bad" fails both ways and
        // throws.
        QJsonDocument::fromJson('[' + text.toUtf8() + ']', &wrapped);
        if (wrapped.error == QJsonParseError::NoError)
            return UpdateInfo::noUpdate();
        throw std::runtime_error(error.errorString().toStdString()); // malformed JSON: a failed check
    }
    if (!doc.isObject())
        return UpdateInfo::noUpdate();
    const QJsonObject o = doc.object();
    const QJsonValue version = o.value(QStringLiteral("version"));
    const QJsonValue url = o.value(QStringLiteral("download_url"));
    const QJsonValue sha = o.value(QStringLiteral("sha256"));
    // Only these three fields are required. Any other field may be missing without turning the
    // document into no-update.
    if (version.isUndefined() || version.isNull() || url.isUndefined() || url.isNull() || sha.isUndefined()
        || sha.isNull())
        return UpdateInfo::noUpdate();

    UpdateInfo info;
    info.version = textOf(version).trimmed();
    info.downloadUrl = textOf(url).trimmed();
    info.sha256 = textOf(sha).trimmed();
    // A version code of 123.0, which textOf writes as "123", or "123.9" keeps only the part before
    // the dot, giving 123. Text that is not a number leaves versionCode unset.
    const QString code = textOf(o.value(QStringLiteral("version_code"))).section(QLatin1Char('.'), 0, 0).trimmed();
    bool codeOk = false;
    const qint64 codeValue = code.toLongLong(&codeOk);
    if (codeOk)
        info.versionCode = codeValue;
    info.sizeMb = numberOf(o.value(QStringLiteral("size_mb")));
    if (o.contains(QStringLiteral("changelog")))
        info.changelog = textOf(o.value(QStringLiteral("changelog")));
    const QJsonValue mandatory = o.value(QStringLiteral("mandatory"));
    // mandatory counts when it is the boolean true or the exact string "true".
    const bool offeredMandatory = mandatory.toBool(false) || mandatory.toString() == QLatin1String("true");

    bool buildOk = false;
    qint64 runningBuild = running.buildNumber.toLongLong(&buildOk);
    if (!buildOk)
        runningBuild = 0;
    // Either test makes the offer newer. With an unreadable build number of the running app, read
    // as 0, any version code above 0 is an update even if the dotted version is equal.
    const bool newer = (info.versionCode && runningBuild < *info.versionCode)
                       || compareDotted(*info.version, running.version) > 0;
    info.available = newer;
    // A mandatory flag on a version that is not newer is dropped.
    info.mandatory = offeredMandatory && newer;
    return info;
}
