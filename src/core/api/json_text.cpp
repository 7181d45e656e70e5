/*
 * Turns a JSON value into the text used to compare and store API fields; any type other than
 * string, number or boolean gives an empty string.
 */
#include "api/json_text.h"

#include <cmath>

QString jsonTextForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers in qint64 range print without a fraction (3.0 gives "3"); the bound keeps
        // the cast defined, and larger or fractional values (2.5) take the 17-digit form.
        if (std::trunc(d) == d && std::abs(d) < 9.2e18)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}
