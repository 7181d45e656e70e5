/*
 * Builds the radio section from one RadioBrowser and one RadioPlayback, both parented to the
 * screen, and wires the two together. A chosen station plays with a fresh retry count, a change of
 * station marks its row in the browser, and the media controls' next request plays the following
 * displayed station. The player is made before the catalogue starts loading.
 */
#include "radio_screen.h"

#include "home_shell_model.h"
#include "log/guarded_task.h"

#include "api/xtream_service.h"

#include <QPointer>

RadioScreen::RadioScreen(RadioServices services, RadioTimings timings, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Radio/RadioScreenView.qml")), parent), m_s(std::move(services))
{
    m_browser = new RadioBrowser({m_s.xtream, m_s.favorites, m_s.parental, m_s.pin}, this);
    m_playback = new RadioPlayback(m_s.audio, timings, this);
    connect(m_browser, &RadioBrowser::stationChosen, this, [this](const LiveChannel &s) { m_playback->playByUser(s); });
    connect(m_playback, &RadioPlayback::nextRequested, this, &RadioScreen::_playNext);
    connect(m_playback, &RadioPlayback::stationChanged, this, [this] {
        // A playback with no station passes nullopt, so no row stays marked.
        m_browser->setCurrent(m_playback->hasStation() ? std::optional(m_playback->stationId()) : std::nullopt);
        emit currentFavoriteChanged();
    });
    connect(m_browser, &RadioBrowser::favoritesChanged, this, &RadioScreen::currentFavoriteChanged);

    m_playback->_initPlayer();
    launchGuarded(_loadAll(), this);
}

RadioScreen::~RadioScreen()
{
    dispose();
}

void RadioScreen::dispose()
{
    // The destructor also calls this, so m_alive keeps the two disposals from running twice.
    if (!m_alive)
        return;
    m_alive = false;
    m_browser->dispose();
    m_playback->dispose();
}

QCoro::Task<> RadioScreen::_loadAll()
{
    // The line is handed over before the browser loads, so a station chosen from the loaded list
    // gets an address built from it.
    m_playback->setLine(m_s.xtream.credentials());
    co_await m_browser->_loadAll();
}

bool RadioScreen::currentFavorite() const
{
    return m_playback->hasStation() && m_browser->isFavorite(m_playback->stationId());
}

void RadioScreen::_playNext()
{
    const auto current = m_playback->currentStation();
    if (!current)
        return;
    // When the current station is not among the displayed ones, i is -1 and the first displayed
    // station plays. On the last row nothing plays.
    const int i = m_browser->displayedIndexOf(current->stream_id);
    if (i < m_browser->displayedCount() - 1)
        m_playback->playByUser(m_browser->displayedAt(i + 1));
}

void RadioScreen::_toggleFavorite(qint64 streamId)
{
    m_browser->_toggleFavorite(streamId);
}

void RadioScreen::toggleCurrentFavorite()
{
    if (m_playback->hasStation())
        _toggleFavorite(m_playback->stationId());
}

void registerRadioSection(HomeShellModel &shell, RadioServices services, RadioTimings timings)
{
    // services and timings are copied into the factory, so each showing of the section builds a
    // new screen from them.
    shell.setSectionFactory(HomeShellModel::Radio, [services, timings]() -> std::unique_ptr<ScreenModel> {
        return std::make_unique<RadioScreen>(services, timings);
    });
}
