#pragma once

#include "movies_browser.h"
#include "movies_services.h"

#include "api/records.h"
#include "screen_navigator.h"

#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class HomeShellModel;
class MovieDetailScreen;

// How any screen opens a movie: its details pushed on the navigator, built with the movie screens'
// services. The movies browser, the home tab, the search and the kids home share one.
class MovieScreens
{
public:
    MovieScreens(MovieServices services, ScreenNavigator &navigator, MovieTimings timings = {})
        : m_s(services), m_navigator(&navigator), m_timings(timings)
    {
    }

    std::unique_ptr<MovieDetailScreen> detail(const VodStream &movie, const QString &streamUrl) const;
    void openDetail(const VodStream &movie, const QString &streamUrl) const;
    const MovieServices &services() const { return m_s; }

private:
    MovieServices m_s;
    QPointer<ScreenNavigator> m_navigator;
    MovieTimings m_timings;
};

// The "Filmes" section of the home shell: the browser, and the opening of a chosen movie.
class MoviesScreen : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home shell's movies section factory")
    Q_PROPERTY(MoviesBrowser *browser READ browser CONSTANT)

public:
    using Opener = std::function<void(const VodStream &, const QString &)>;

    MoviesScreen(MoviesBrowser::Services services, Opener opener, QObject *parent = nullptr);
    ~MoviesScreen() override;

    MoviesBrowser *browser() const { return m_browser; }
    void _openMovie(const VodStream &movie, const QString &streamUrl);

private:
    MoviesBrowser *m_browser;
    Opener m_opener;
};

// Puts the movies browser under the home shell's "Filmes" section; chosen movies open on `screens`.
void registerMoviesSection(HomeShellModel &shell, std::shared_ptr<const MovieScreens> screens);
