#pragma once

#include "api/records.h"
#include "screen_navigator.h"
#include "series_list_models.h"
#include "series_episodes.h"
#include "series_services.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A series' seasons and episodes on a screen of its own, for sections outside the series browser.
// Given an episode id it opens on that episode's season and starts it once the screen has drawn.
class SeriesDetailWrapper : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened through SeriesLauncher")
    Q_PROPERTY(bool loading READ loading NOTIFY loadedChanged)
    Q_PROPERTY(QString seriesName READ seriesName CONSTANT)
    Q_PROPERTY(QString cover READ cover CONSTANT)
    Q_PROPERTY(QString genre READ genre NOTIFY loadedChanged)
    Q_PROPERTY(QString plot READ plot NOTIFY loadedChanged)
    Q_PROPERTY(bool hasEpisodes READ hasEpisodes NOTIFY loadedChanged)
    Q_PROPERTY(QStringList seasonTabs READ seasonTabs NOTIFY loadedChanged)
    Q_PROPERTY(int selectedSeason READ selectedSeason NOTIFY selectedSeasonChanged)
    Q_PROPERTY(EpisodeRowModel *episodes READ episodes CONSTANT)
    Q_PROPERTY(bool startPending READ startPending NOTIFY startPendingChanged)
    // True from loading until a row first has the focus: only then does the first row take it.
    Q_PROPERTY(bool firstRowFocusPending READ firstRowFocusPending NOTIFY firstRowFocusPendingChanged)

public:
    SeriesDetailWrapper(SeriesServices services, SeriesStream series, std::optional<QString> episodeId,
                        QObject *parent = nullptr);

    QCoro::Task<> _load();
    void _playEpisode(const Episode &episode);

    bool loading() const { return m_loading; }
    QString seriesName() const { return m_series.name; }
    QString cover() const { return m_series.cover; }
    QString genre() const { return m_detail.info.genre; }
    QString plot() const { return m_detail.info.plot; }
    bool hasEpisodes() const;
    QStringList seasonTabs() const;
    int selectedSeason() const { return m_selectedSeason; }
    EpisodeRowModel *episodes() const { return m_rows; }
    bool startPending() const { return m_target.has_value(); }
    bool firstRowFocusPending() const { return !m_loading && !m_rowFocused; }
    const std::optional<QString> &targetSeason() const { return m_targetSeason; }

    // "T1 E5 • Pilot".
    static QString subtitleFor(const Episode &episode);

    Q_INVOKABLE void selectSeason(int index);
    Q_INVOKABLE void playRow(int row);
    Q_INVOKABLE void closeScreen();
    // The view reports its first frame after loading; a given episode starts then.
    Q_INVOKABLE void frameDrawn();
    Q_INVOKABLE void rowFocused();

signals:
    void loadedChanged();
    void selectedSeasonChanged();
    void startPendingChanged();
    void firstRowFocusPendingChanged();

protected:
    void opened() override;
    void closing() override { m_alive = false; }

private:
    void showSeason();

    SeriesServices m_s;
    SeriesStream m_series;
    std::optional<QString> m_episodeId;
    bool m_alive = true;
    bool m_started = false;
    bool m_loading = true;
    bool m_rowFocused = false;
    XtreamCredentials m_line;
    SeriesDetail m_detail;
    QStringList m_seasons;
    int m_selectedSeason = 0;
    std::optional<QString> m_targetSeason;
    std::optional<Episode> m_target;
    EpisodeRowModel *m_rows;
};

// How other sections open a series or play one of its episodes.
class SeriesLauncher
{
public:
    explicit SeriesLauncher(SeriesServices services) : m_s(services) {}

    // Pushes the series details screen; with an episode id that episode starts at once.
    void openSeries(const SeriesStream &series, std::optional<QString> episodeId = std::nullopt);
    // Pushes the episode player (Back returns to the caller).
    void playEpisode(const EpisodePlayerArgs &args);

private:
    SeriesServices m_s;
};
