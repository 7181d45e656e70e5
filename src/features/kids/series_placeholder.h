#pragma once

#include "screen_navigator.h"

#include <QtQml/qqmlregistration.h>

// The notice a series tile of the kids home opens: series are watched from the "Séries" section.
class _SeriesPlaceholder : public ScreenModel
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SeriesPlaceholderModel)
    QML_UNCREATABLE("opened by the kids home")
    Q_PROPERTY(QString seriesName READ seriesName CONSTANT)
    Q_PROPERTY(QString notice READ notice CONSTANT)

public:
    explicit _SeriesPlaceholder(QString seriesName, QObject *parent = nullptr);

    QString seriesName() const { return m_name; }
    QString notice() const;

private:
    QString m_name;
};
