/*
 * Builds the series section from a browser and a panel that share the services. It wires them so
 * that following changes, category choices and chosen series reach the panel. The browser's
 * catalogue starts loading as soon as the screen is constructed.
 */
#include "series_screen.h"

#include "home_shell_model.h"
#include "log/guarded_task.h"

SeriesScreen::SeriesScreen(SeriesServices services, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Series/SeriesScreen.qml")), parent), m_s(services)
{
    m_browser = new SeriesBrowser(m_s, this);
    // The panel asks about and toggles following through the browser, so both show the same state.
    m_panel = new SeriesPanel(
        m_s, [this](qint64 id) { return m_browser->isFollowed(id); },
        [this](qint64 id) { m_browser->_toggleFollowing(id); }, this);
    connect(m_browser, &SeriesBrowser::followingChanged, m_panel, &SeriesPanel::followingChanged);
    // Choosing a category closes an open panel.
    connect(m_browser, &SeriesBrowser::categorySelected, m_panel, &SeriesPanel::close);
    connect(m_browser, &SeriesBrowser::seriesChosen, this, [this](const SeriesStream &series) {
        launchGuarded(m_panel->_openSeriesDetail(series), this);
        // Runs as soon as the detail fetch starts, not after it completes.
        m_browser->clearNew(series.series_id);
    });
    launchGuarded(m_browser->_loadAll(), this);
}

SeriesScreen::~SeriesScreen()
{
    // Lets tasks that are still awaiting see that their owner is going, so they stop.
    m_browser->dispose();
    m_panel->dispose();
}

void registerSeriesSection(HomeShellModel &shell, SeriesServices services)
{
    shell.setSectionFactory(HomeShellModel::Series, [services]() -> std::unique_ptr<ScreenModel> {
        return std::make_unique<SeriesScreen>(services);
    });
}
