/*
 * A page model that holds a series' name and a fixed notice sending the child to the "Séries"
 * section.
 */
#include "series_placeholder.h"

_SeriesPlaceholder::_SeriesPlaceholder(QString seriesName, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Kids/SeriesPlaceholder.qml")), parent),
      m_name(std::move(seriesName))
{
}

QString _SeriesPlaceholder::notice() const
{
    return QStringLiteral("Volta atrás e abre na secção \"Séries\" para ver os episódios desta série.");
}
