#pragma once

#include "discover_services.h"
#include "poster_list_model.h"

#include "api/records.h"
#include "data/following_new_episodes_service.h"
#include "data/watch_history_service.h"
#include "screen_navigator.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The start section when kid mode is off: a greeting, the subscription banner and up to four rows
// (continue watching, followed series with a new episode, newest movies, recently updated series).
class HomeTab : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home shell's start section factory")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString greeting READ greeting NOTIFY contentChanged)
    Q_PROPERTY(int banner READ banner NOTIFY contentChanged)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY contentChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY contentChanged)
    Q_PROPERTY(QVariantList rows READ rowsForView NOTIFY rowsChanged)
    Q_PROPERTY(bool moviesHaveNew READ moviesHaveNew NOTIFY contentChanged)
    Q_PROPERTY(bool seriesHaveNew READ seriesHaveNew NOTIFY contentChanged)
    Q_PROPERTY(PosterListModel *historyTiles READ historyTiles CONSTANT)
    Q_PROPERTY(PosterListModel *newEpisodeTiles READ newEpisodeTiles CONSTANT)
    Q_PROPERTY(PosterListModel *movieTiles READ movieTiles CONSTANT)
    Q_PROPERTY(PosterListModel *seriesTiles READ seriesTiles CONSTANT)

public:
    enum Row { ContinueWatching = 0, Following = 1, NewMovies = 2, UpdatedSeries = 3 };
    Q_ENUM(Row)
    enum Banner { NoBanner = 0, ExpiringBanner = 1, ExpiredBanner = 2 };
    Q_ENUM(Banner)

    static constexpr int kRowTiles = 12;
    static constexpr const char *kLogTag = "Home";

    explicit HomeTab(DiscoverServices services, QObject *parent = nullptr);
    ~HomeTab() override;

    static QString greetingFor(int hour);
    struct BannerText
    {
        Banner kind = NoBanner;
        QString title;
        QString text;
    };
    static BannerText bannerFor(const std::optional<AccountInfo> &account, const QDateTime &now);

    bool loading() const { return m_loading; }
    QString greeting() const { return m_greeting; }
    int banner() const { return m_banner.kind; }
    QString bannerTitle() const { return m_banner.title; }
    QString bannerText() const { return m_banner.text; }
    QList<int> rows() const { return m_rows; }
    QVariantList rowsForView() const;
    bool moviesHaveNew() const { return m_moviesHaveNew; }
    bool seriesHaveNew() const { return m_seriesHaveNew; }
    PosterListModel *historyTiles() const { return m_historyTiles; }
    PosterListModel *newEpisodeTiles() const { return m_newEpisodeTiles; }
    PosterListModel *movieTiles() const { return m_movieTiles; }
    PosterListModel *seriesTiles() const { return m_seriesTiles; }

    // Resolves when the load has been applied (or dropped because the tab went away).
    QCoro::Task<> _loadAll();

    // A tile's action.
    Q_INVOKABLE void activate(int row, int index);
    // "Limpar": the stored history is emptied and its row goes at once.
    Q_INVOKABLE void clearHistory();
    // The refresh gesture (and F5).
    Q_INVOKABLE void refresh();
    // A key on a tile of `row`: Arrow Up moves to the first tile of the row above when there is one;
    // F5 refreshes. Returns whether the key was handled.
    Q_INVOKABLE bool tileKey(int row, int key, int modifiers = 0, bool release = false);

signals:
    void loadingChanged();
    void contentChanged();
    void rowsChanged();
    // The view moves the focus to the first tile of that row.
    void focusRowRequested(int row);

private:
    void rebuildRows();
    void logFailure(const QString &step, const QString &error);

    DiscoverServices m_s;
    bool m_alive = true;
    int m_generation = 0;
    bool m_loading = true;
    XtreamCredentials m_line;
    QList<VodStream> m_movies;
    QList<SeriesStream> m_series;
    std::optional<AccountInfo> m_account;
    QList<FollowingNewEpisode> m_newEpisodes;
    QList<WatchHistoryItem> m_history;
    QString m_greeting;
    BannerText m_banner;
    bool m_moviesHaveNew = false;
    bool m_seriesHaveNew = false;
    QList<int> m_rows;
    QVariantList m_rowsForView; // m_rows as the view reads them
    PosterListModel *m_historyTiles;
    PosterListModel *m_newEpisodeTiles;
    PosterListModel *m_movieTiles;
    PosterListModel *m_seriesTiles;
};
