#pragma once

#include "api/records.h"
#include "series_episodes.h"
#include "series_list_models.h"
#include "series_services.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The seasons and episodes of one series, as the series section shows them in place of its grid:
// the detail, the watched share of each episode, season tabs in text order, and playing an episode
// with the whole series as its playlist.
class SeriesPanel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the series screen")
    Q_PROPERTY(bool open READ isOpen NOTIFY seriesChanged)
    Q_PROPERTY(QString seriesName READ seriesName NOTIFY seriesChanged)
    Q_PROPERTY(QString cover READ cover NOTIFY seriesChanged)
    Q_PROPERTY(bool followed READ followed NOTIFY followedChanged)
    Q_PROPERTY(bool detailLoading READ detailLoading NOTIFY detailChanged)
    Q_PROPERTY(QString genre READ genre NOTIFY detailChanged)
    Q_PROPERTY(QString releaseDate READ releaseDate NOTIFY detailChanged)
    Q_PROPERTY(QString rating READ rating NOTIFY detailChanged)
    Q_PROPERTY(QString plot READ plot NOTIFY detailChanged)
    Q_PROPERTY(QStringList seasonTabs READ seasonTabs NOTIFY detailChanged)
    Q_PROPERTY(int selectedSeason READ selectedSeason NOTIFY selectedSeasonChanged)
    Q_PROPERTY(EpisodeRowModel *episodes READ episodes CONSTANT)

public:
    // isFollowed asks the browser; toggle goes through it so the grid and the panel agree.
    SeriesPanel(SeriesServices services, std::function<bool(qint64)> isFollowed, std::function<void(qint64)> toggle,
                QObject *parent = nullptr);

    QCoro::Task<> _openSeriesDetail(SeriesStream series);
    void close();
    void _playEpisode(const Episode &episode);
    void dispose() { m_alive = false; }

    bool isOpen() const { return m_series.has_value(); }
    const std::optional<SeriesStream> &series() const { return m_series; }
    const SeriesDetail &detail() const { return m_detail; }
    const QHash<QString, double> &progress() const { return m_progress; }
    QString seriesName() const { return m_series ? m_series->name : QString(); }
    QString cover() const { return m_series ? m_series->cover : QString(); }
    bool followed() const { return m_series && m_isFollowed(m_series->series_id); }
    bool detailLoading() const { return m_loading; }
    QString genre() const { return m_detail.info.genre; }
    QString releaseDate() const { return m_detail.info.releaseDate; }
    QString rating() const { return m_detail.info.rating; }
    QString plot() const { return m_detail.info.plot; }
    QStringList seasonTabs() const;
    const QStringList &seasonKeys() const { return m_seasons; }
    int selectedSeason() const { return m_selectedSeason; }
    EpisodeRowModel *episodes() const { return m_rows; }

    Q_INVOKABLE void selectSeason(int index);
    Q_INVOKABLE void playRow(int row);
    Q_INVOKABLE void followClicked();
    Q_INVOKABLE void closeClicked() { close(); }

    // Called by the browser when the followed ids change.
    void followingChanged() { emit followedChanged(); }

signals:
    void seriesChanged();
    void detailChanged();
    void selectedSeasonChanged();
    void followedChanged();
    // After the next frame the panel's back button takes the focus.
    void focusBackRequested();
    void episodeOpened(const EpisodePlayerArgs &args);

private:
    void showSeason();

    SeriesServices m_s;
    std::function<bool(qint64)> m_isFollowed;
    std::function<void(qint64)> m_toggle;
    bool m_alive = true;
    int m_generation = 0;
    std::optional<SeriesStream> m_series;
    SeriesDetail m_detail;
    bool m_loading = false;
    QHash<QString, double> m_progress;
    QStringList m_seasons;
    int m_selectedSeason = 0;
    EpisodeRowModel *m_rows;
};
