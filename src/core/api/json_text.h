#pragma once

#include <QJsonValue>
#include <QString>

// The text form of a JSON value as the API's fields are compared and kept: a whole number without a
// fraction ("1" for 1 and for "1"), other numbers in full precision, booleans as "true"/"false",
// null and containers as "".
QString jsonTextForm(const QJsonValue &value);
