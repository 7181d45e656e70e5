/*
 * Wires the home shell's movies section. A factory builds a MoviesScreen, and the screen's browser
 * starts loading as soon as it is constructed. A chosen movie goes from the browser's movieChosen
 * signal through the screen's opener to the shared MovieScreens, which pushes a detail screen on
 * the navigator. The factory lambda and each opener hold the shared MovieScreens, so it stays
 * alive as long as any of them does.
 */
#include "movies_screen.h"

#include "log/guarded_task.h"
#include "movie_detail_screen.h"

#include "home_shell_model.h"
#include "log/console.h"

std::unique_ptr<MovieDetailScreen> MovieScreens::detail(const VodStream &movie, const QString &streamUrl) const
{
    return std::make_unique<MovieDetailScreen>(m_s, movie, streamUrl, m_timings);
}

void MovieScreens::openDetail(const VodStream &movie, const QString &streamUrl) const
{
    // The navigator is held through a QPointer, so once it is destroyed the call pushes nothing.
    if (m_navigator)
        m_navigator->push(detail(movie, streamUrl));
}

MoviesScreen::MoviesScreen(MoviesBrowser::Services services, Opener opener, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Movies/MoviesScreen.qml")), parent),
      m_browser(new MoviesBrowser(services, this)),
      m_opener(std::move(opener))
{
    connect(m_browser, &MoviesBrowser::movieChosen, this, &MoviesScreen::_openMovie);
    launchGuarded(m_browser->_loadAll(), this);
}

MoviesScreen::~MoviesScreen()
{
    // The browser is a child of this screen, so dispose runs on it before QObject deletes it.
    m_browser->dispose();
}

void MoviesScreen::_openMovie(const VodStream &movie, const QString &streamUrl)
{
    consoleLine(QStringLiteral("[MOVIES] open %1").arg(movie.stream_id));
    if (m_opener)
        m_opener(movie, streamUrl);
}

void registerMoviesSection(HomeShellModel &shell, std::shared_ptr<const MovieScreens> screens)
{
    shell.setSectionFactory(HomeShellModel::Movies, [screens]() -> std::unique_ptr<ScreenModel> {
        const MovieServices &s = screens->services();
        return std::make_unique<MoviesScreen>(
            MoviesBrowser::Services{s.xtream, s.parental, s.pin, s.clock},
            [screens](const VodStream &movie, const QString &url) { screens->openDetail(movie, url); });
    });
}
