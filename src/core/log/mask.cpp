#include "log/mask.h"

#include <QRegularExpression>

QString maskSecrets(const QString &text)
{
    static const QRegularExpression streamPath(
        QStringLiteral("(/(?:live|movie|series|timeshift)/[^/\\s?#]+/)[^/\\s?#]+(?=/)"));
    static const QRegularExpression queryPassword(
        QStringLiteral("([?&]password=)[^&\\s#]*"), QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(streamPath, QStringLiteral("\\1***"));
    out.replace(queryPassword, QStringLiteral("\\1***"));
    return out;
}
