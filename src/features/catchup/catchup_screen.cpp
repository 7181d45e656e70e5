/*
 * Builds the catch-up section: a CatchupBrowser for the sidebar and a CatchupGuide for the main
 * area, both parented to the screen. Picking a channel marks it in the browser and starts the
 * guide's channel selection, and the guide's playRequested pushes a CatchupPlayerScreen on the
 * navigator. The constructor starts loading the catalogue and the server's time zone as separate
 * coroutines; each checks its QPointer and m_alive after awaiting, so a screen torn down meanwhile
 * ignores the results.
 */
#include "catchup_screen.h"

#include "catchup_player_screen.h"
#include "log/guarded_task.h"

#include "api/stream_addresses.h"
#include "api/xtream_service.h"
#include "home_shell_model.h"
#include "log/console.h"
#include "log/mask.h"

#include <QPointer>

CatchupScreen::CatchupScreen(CatchupServices services, CatchupTimings timings, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Catchup/CatchupScreen.qml")), parent),
      m_s(services),
      m_timings(timings),
      m_browser(new CatchupBrowser(this)),
      m_guide(new CatchupGuide(m_s.xtream, m_s.clock, this))
{
    connect(m_browser, &CatchupBrowser::channelPicked, this, [this](const LiveChannel &c) {
        m_browser->markSelected(c.stream_id);
        launchGuarded(m_guide->_selectChannel(c), this);
    });
    connect(m_guide, &CatchupGuide::playRequested, this, &CatchupScreen::open);
    launchGuarded(_loadAll(), this);
    launchGuarded(_loadServerZone(), this);
}

CatchupScreen::~CatchupScreen()
{
    // Coroutines still waiting see m_alive false when they resume; the guide's dispose clears its
    // own flag and drops its waiting guide request.
    m_alive = false;
    m_guide->dispose();
}

QCoro::Task<> CatchupScreen::_loadAll()
{
    QPointer<CatchupScreen> self(this);
    // The guide needs the line to build archive addresses, and it is set before the first await.
    m_guide->setLine(m_s.xtream.credentials());
    // Both requests are started before either is awaited, so they run side by side.
    auto categoriesTask = m_s.xtream.getLiveCategories();
    auto channelsTask = m_s.xtream.getLiveChannels();
    const QList<LiveCategory> categories = co_await std::move(categoriesTask);
    const QList<LiveChannel> channels = co_await std::move(channelsTask);
    if (!self || !self->m_alive)
        co_return;
    m_browser->setCatalogue(categories, channels);
    consoleLine(QStringLiteral("[CATCHUP] loaded: %1 categories, %2 archive channels")
                    .arg(m_browser->categories().size())
                    .arg(m_browser->archiveChannels().size()));
}

// Panels read a timeshift start in their own zone; the account answer names it, and a programme chosen
// before it arrives waits for it. Without an answer, or when it names no zone the system knows, starts
// are written in local time.
QCoro::Task<> CatchupScreen::_loadServerZone()
{
    QPointer<CatchupScreen> self(this);
    const std::optional<AccountInfo> account = co_await m_s.xtream.getAccountInfo();
    if (!self || !self->m_alive)
        co_return;
    // No account answer gives an invalid zone, which the guide takes as local time.
    const QTimeZone zone = account ? StreamAddress::serverZone(account->timezone) : QTimeZone();
    m_guide->setServerZone(zone);
    consoleLine(QStringLiteral("[CATCHUP] server time zone: ")
                + (zone.isValid() ? QString::fromUtf8(zone.id()) : QStringLiteral("local")));
}

void CatchupScreen::open(const CatchupRequest &request)
{
    if (!m_alive)
        return;
    // The address is masked for the log.
    consoleLine(QStringLiteral("[CATCHUP] play: ") + maskSecrets(request.address));
    // The player gets the same services and timings the section was made with.
    m_s.navigator.push(std::make_unique<CatchupPlayerScreen>(m_s, request, m_timings));
}

void registerCatchupSection(HomeShellModel &shell, CatchupServices services, CatchupTimings timings)
{
    // The lambda holds copies of services and timings; each time the section is shown it makes a
    // new screen from them.
    shell.setSectionFactory(HomeShellModel::Catchup, [services, timings]() -> std::unique_ptr<ScreenModel> {
        return std::make_unique<CatchupScreen>(services, timings);
    });
}
