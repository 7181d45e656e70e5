#pragma once

#include "discover_services.h"
#include "poster_list_model.h"
#include "search/title_index.h"

#include "api/records.h"
#include "screen_navigator.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The search section: one of four kinds at a time, the first fifty names that contain the typed text
// in each of the three catalogue lists on every keystroke, and what a result opens.
class SearchScreen : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home shell's search section factory")
    Q_PROPERTY(int kind READ kind NOTIFY kindChanged)
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    Q_PROPERTY(QString hint READ hint NOTIFY kindChanged)
    Q_PROPERTY(QString query READ query NOTIFY resultsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadedChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QString countLine READ countLine NOTIFY resultsChanged)
    Q_PROPERTY(int pane READ pane NOTIFY resultsChanged)
    Q_PROPERTY(QString noResultsTitle READ noResultsTitle NOTIFY resultsChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY kindChanged)
    Q_PROPERTY(int resultVersion READ resultVersion NOTIFY resultsChanged)
    Q_PROPERTY(PosterListModel *results READ currentResults NOTIFY resultsChanged)

public:
    enum Kind { Filmes = 0, Series = 1, Canais = 2, Radio = 3 };
    Q_ENUM(Kind)
    enum Pane { SpinnerPane = 0, ResultsPane = 1, NoResultsPane = 2, EmptyPane = 3 };
    Q_ENUM(Pane)

    static constexpr int kMaxResults = 50;

    explicit SearchScreen(DiscoverServices services, DiscoverTimings timings = {}, QObject *parent = nullptr);
    ~SearchScreen() override;

    int kind() const { return m_kind; }
    QVariantList kinds() const;
    QString hint() const;
    QString query() const { return m_query; }
    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    QString countLine() const;
    int pane() const;
    QString noResultsTitle() const;
    QString emptyTitle() const;
    int resultVersion() const { return m_resultVersion; }
    // The result list the current kind shows: movies, series, or channels for live TV and radio.
    PosterListModel *currentResults() const;
    PosterListModel *movieResults() const { return m_movieResults; }
    PosterListModel *seriesResults() const { return m_seriesResults; }
    PosterListModel *channelResults() const { return m_channelResults; }
    const QList<LiveChannel> &channelMatches() const { return m_channelMatches; }
    int _totalForType() const;

    QCoro::Task<> _loadData();
    void _onSearch(const QString &text);
    void _selectType(int kind);

    Q_INVOKABLE void search(const QString &text) { _onSearch(text); }
    Q_INVOKABLE void selectType(int kind) { _selectType(kind); }
    // OK or a click on the result at that position of the current kind's list.
    Q_INVOKABLE void openResult(int index);

signals:
    void kindChanged();
    void loadedChanged();
    void resultsChanged();
    // The view puts the keyboard focus into the search field.
    void focusFieldRequested();

private:
    DiscoverServices m_s;
    DiscoverTimings m_timings;
    bool m_alive = true;
    int m_kind = Filmes;
    QString m_query;
    bool m_loading = true;
    bool m_loaded = false;
    XtreamCredentials m_line;
    QList<VodStream> m_movies;
    QList<SeriesStream> m_series;
    QList<LiveChannel> m_channels;
    TitleIndex m_movieIndex;
    TitleIndex m_seriesIndex;
    TitleIndex m_channelIndex;
    QList<VodStream> m_movieMatches;
    QList<SeriesStream> m_seriesMatches;
    QList<LiveChannel> m_channelMatches;
    int m_resultVersion = 0;
    QTimer m_focusTimer;
    PosterListModel *m_movieResults;
    PosterListModel *m_seriesResults;
    PosterListModel *m_channelResults;
};
