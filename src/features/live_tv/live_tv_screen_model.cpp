/*
 * Holds the whole state of the live TV screen and answers its views: it loads the line's
 * categories and channels once, builds per-channel lookup arrays, and keeps m_displayed, a list of
 * positions into m_all, as what the channel list and the full-screen strip show. Opening a
 * category, searching and reordering favourites each rewrite m_displayed through setDisplayed,
 * which resets both list models. Playback goes select, open, then guide, and the engine's signals
 * set four flags that status() ranks. Full screen, the strip cursor, zapping and the mini player
 * sit on top, with one-shot timers for the controls, the zap notice and the strip; dispose tears
 * all of it down.
 */
#include "live_tv_screen_model.h"

#include "live_list_models.h"
#include "live_mini_source.h"

#include "api/stream_addresses.h"
#include "api/xtream_service.h"
#include "data/favorites_service.h"
#include "pin_dialog_host.h"
#include "data/player_prefs.h"
#include "live/channel_search.h"
#include "live/epg_strip.h"
#include "live_player_engine_proxy.h"
#include "live_tv_controller.h"
#include "platform/clock.h"
#include "platform/device_info_service.h"
#include "key_map.h"
#include "platform/keep_awake.h"
#include "player_context.h"
#include "window/app_window.h"

#include <algorithm>
#include <utility>

// UI flow messages go to lcIptvUi, engine and stream messages to lcIptvProxy.
Q_LOGGING_CATEGORY(lcIptvUi, "IPTV-UI")
Q_LOGGING_CATEGORY(lcIptvProxy, "IPTV-PROXY")

namespace {
// A language code as stored in m_language, with the label shown above its group; its position in
// kLanguages is its sort key.
struct Language
{
    const char *code;
    const char *label;
};
// Sorting order of the kid-channels list, with its group labels.
const Language kLanguages[] = {
    {"pt", "🇵🇹 Português"}, {"br", "🇧🇷 Brasileiros"}, {"en", "🇬🇧 Inglês"}, {"es", "🇪🇸 Espanhol"},
    {"fr", "🇫🇷 Francês"},   {"de", "🇩🇪 Alemão"},      {"it", "🇮🇹 Italiano"}, {"other", "🌐 Outros"},
};

// Pseudo-category with a fixed id; _loadAll puts it first in the category list.
LiveCategory favoritesCategory()
{
    return {QString::fromLatin1(LiveTvScreenModel::kFavoritesId), QStringLiteral("⭐ Favoritos")};
}

// Pseudo-category that takes the place of every server category in kid mode.
LiveCategory kidChannelsCategory()
{
    return {QString::fromLatin1(LiveTvScreenModel::kKidChannelsId), QStringLiteral("👶 Canais Infantis")};
}

// Log text for an optional channel: its stream id, or null when none is selected.
QString idText(const std::optional<LiveChannel> &c)
{
    return c ? QString::number(c->stream_id) : QStringLiteral("null");
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

LiveTvScreenModel::LiveTvScreenModel(LiveTvServices services, LiveTvShellHooks hooks, LiveTvTimings timings,
                                     QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/LiveTv/LiveTvScreen.qml")), parent),
      m_s(services),
      m_hooks(std::move(hooks)),
      m_timings(timings),
      m_pipChannel(services.hostChannels),
      m_categoryRows(new CategoryListModel(*this)),
      m_channelRows(new ChannelListModel(*this)),
      m_stripRows(new StripListModel(*this))
{
    // The three timers are one-shot: controls hide, the zap notice clears and the strip closes
    // once after the last restart, and each handler checks alive() first.
    for (QTimer *t : {&m_hideTimer, &m_toastTimer, &m_stripIdleTimer})
        t->setSingleShot(true);
    m_hideTimer.setInterval(m_timings.controlsHideMs);
    m_toastTimer.setInterval(m_timings.zapToastMs);
    m_stripIdleTimer.setInterval(m_timings.stripIdleMs);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (!alive())
            return;
        m_controlsVisible = false;
        emit changed();
    });
    connect(&m_toastTimer, &QTimer::timeout, this, [this] {
        if (!alive())
            return;
        m_zapToast.reset();
        emit changed();
    });
    connect(&m_stripIdleTimer, &QTimer::timeout, this, [this] {
        if (alive())
            _closeStripNavigation();
    });

    // The lifecycle object is optional. The string-based connections find onApplicationPaused and
    // onApplicationResumed by name at run time, so they must stay slots with these signatures.
    if (m_s.lifecycle) {
        connect(m_s.lifecycle, SIGNAL(paused()), this, SLOT(onApplicationPaused()));
        connect(m_s.lifecycle, SIGNAL(resumed()), this, SLOT(onApplicationResumed()));
    }

    m_engine = LivePlayerEngineProxy::fallback(m_s.player, this);
    qCInfo(lcIptvProxy).noquote() << QStringLiteral("initial engine: PlayerEngine.native");
    attachEngineListeners();

    QPointer<LiveTvScreenModel> self(this);
    // The callback holds a guarded pointer, so a change arriving after this object is gone does
    // nothing.
    m_pipChannel.onPiPChanged([self](bool on) {
        if (self)
            self->onPiPChanged(on);
    });

    // Loading runs as a coroutine; the category and strip models are reset when it finishes.
    start(_loadAll());
    publishHooks(true);

    // The three callbacks, in order: enter picture-in-picture once a channel is selected; stop the
    // engine and mark picture-in-picture unready; reopen the selected channel and mark it ready
    // again.
    m_s.controller.registerCallbacks(
        [self] {
            // The flag comes back on with the section even before a channel is chosen; a mini
            // window without a channel would show nothing.
            if (self && self->alive() && self->m_selected)
                self->_enterPiP();
        },
        [self] {
            if (self && self->alive())
                self->m_engine->stop();
            // The unready mark is still sent after dispose, as long as the object exists.
            if (self)
                self->_setPiPReady(false);
        },
        [self] {
            if (self && self->alive() && self->m_selected) {
                self->start(self->_playChannel(*self->m_selected));
                self->_setPiPReady(true);
            }
        });
}

LiveTvScreenModel::~LiveTvScreenModel()
{
    // dispose returns at once if it already ran, so an explicit dispose before destruction is not
    // repeated.
    dispose();
}

void LiveTvScreenModel::dispose()
{
    if (!m_alive)
        return;
    m_alive = false;
    // Controller callbacks go first, then the shell's exit and back hooks are replaced with empty
    // functions.
    m_s.controller.unregister();
    if (m_hooks.publish)
        m_hooks.publish({}, {});
    // A screen that goes while in full screen or picture-in-picture gives the shell its bar back.
    if (m_fullscreen && m_hooks.onFullscreen)
        m_hooks.onFullscreen(false);
    if (m_pip && m_hooks.onPictureInPicture)
        m_hooks.onPictureInPicture(false);
    // Disconnecting every lifecycle signal from this object stops pause and resume from reaching
    // the slots.
    if (m_s.lifecycle)
        disconnect(m_s.lifecycle, nullptr, this, nullptr);
    m_hideTimer.stop();
    m_toastTimer.stop();
    m_stripIdleTimer.stop();
    for (const auto &c : std::as_const(m_engineConnections))
        disconnect(c);
    m_engineConnections.clear();
    m_engine->dispose();
    // The keep-awake hold is released only if a channel open took it.
    if (m_keepAwake) {
        m_s.player.keepAwake.release();
        m_keepAwake = false;
    }
    _setPiPReady(false);
}

void LiveTvScreenModel::start(QCoro::Task<> &&task)
{
    // Runs the task with this object as context and an empty continuation, so its result is
    // discarded.
    QCoro::connect(std::move(task), this, [] {});
}

// ------------------------------------------------------------------ static tables

QString LiveTvScreenModel::languageLabel(const QString &code)
{
    for (const Language &l : kLanguages) {
        if (code == QLatin1String(l.code))
            return QString::fromUtf8(l.label);
    }
    // Unknown codes come back unchanged, e.g. "ja" is shown as "ja".
    return code;
}

int LiveTvScreenModel::languageIndex(const QString &code)
{
    for (int i = 0; i < int(std::size(kLanguages)); ++i) {
        if (code == QLatin1String(kLanguages[i].code))
            return i;
    }
    // Codes outside the table sort last: 999 is past the index of "other", which is 7.
    return 999;
}

// ------------------------------------------------------------------ loading

int LiveTvScreenModel::readReconnectAttempts()
{
    return ReconnectAttempts(m_s.settings).get();
}

QCoro::Task<> LiveTvScreenModel::_loadAll()
{
    QPointer<LiveTvScreenModel> self(this);
    // Credentials and the retry limit are stored before the first await, so a play request during
    // loading can already build an address.
    const XtreamCredentials line = m_s.xtream.credentials();
    m_line = line;
    m_reconnectAttempts = readReconnectAttempts();

    // Both requests are created before either is awaited; categories are awaited first.
    auto categoriesTask = m_s.xtream.getLiveCategories();
    auto channelsTask = m_s.xtream.getLiveChannels();
    QList<LiveCategory> categories = co_await std::move(categoriesTask);
    QList<LiveChannel> channels = co_await std::move(channelsTask);
    // If the screen was destroyed or disposed while waiting, none of the answers is stored.
    if (!self || !self->alive())
        co_return;

    const QList<qint64> favorites = m_s.favorites.getOrderedFavorites();
    const ParentalConfig config = m_s.parental.loadConfig();
    const QSet<QString> kidLanguages = m_s.parental.getAllowedKidLanguages();

    m_config = config;
    m_kidLanguages = kidLanguages;
    m_favIds = favorites;
    m_favSet = QSet<qint64>(favorites.begin(), favorites.end());
    m_serverCategories = categories;
    m_all = std::move(channels);

    // Maps each category id to its position; a repeated id keeps the last position.
    QHash<QString, int> categoryIndex;
    for (int i = 0; i < int(m_serverCategories.size()); ++i)
        categoryIndex.insert(m_serverCategories.at(i).category_id, i);

    const bool kid = config.kidModeEnabled;
    const int n = int(m_all.size());
    // Every per-channel array is indexed by position in m_all, the same numbers m_displayed holds.
    m_folded.resize(n);
    m_channelCategory.resize(n);
    m_countByCategory.clear();
    m_indexById.clear();
    m_indexById.reserve(n);
    // Languages feed only the kid-channel filter, which exists only in kid mode.
    QList<QString> categoryLanguage(m_serverCategories.size());
    // Outside kid mode these two arrays are not resized; passesKidFilter checks the bounds.
    if (kid) {
        m_language.resize(n);
        m_kidPass.resize(n);
    }
    m_kidCount = 0;
    for (int i = 0; i < n; ++i) {
        const LiveChannel &c = m_all.at(i);
        m_folded[i] = ChannelSearch::fold(c.name);
        // -1 marks a channel whose category the server did not list; outside kid mode such
        // channels are left out of search.
        const int ci = categoryIndex.value(c.category_id, -1);
        m_channelCategory[i] = ci;
        // Counts go by the raw category id, so a category's count includes every channel that
        // names it.
        ++m_countByCategory[c.category_id];
        // With a repeated stream id the first position wins, so a favourite resolves to the first
        // copy.
        if (!m_indexById.contains(c.stream_id))
            m_indexById.insert(c.stream_id, i);
        if (kid) {
            QString lang;
            if (ci >= 0) {
                // Null marks a category whose language has not been looked up yet; once looked up,
                // a non-null result is reused for the category's other channels.
                if (categoryLanguage[ci].isNull())
                    categoryLanguage[ci] = ParentalService::detectLanguage(m_serverCategories.at(ci).category_name);
                lang = categoryLanguage[ci];
            }
            // A category that gives no language, or "other", falls back to the channel's own name.
            if (lang.isEmpty() || lang == QLatin1String("other"))
                lang = ParentalService::detectLanguage(c.name);
            m_language[i] = lang;
            // A kid channel needs both a kid-channel name and a language on the allowed list.
            m_kidPass[i] = ParentalService::isKidChannelName(c.name) && m_kidLanguages.contains(lang);
            m_kidCount += m_kidPass[i] ? 1 : 0;
        }
    }

    // Favourites always lead; kid mode then lists only the kid pseudo-category, otherwise every
    // server category in server order.
    m_categories.clear();
    m_categories << favoritesCategory();
    if (kid)
        m_categories << kidChannelsCategory();
    else
        m_categories << m_serverCategories;
    m_loading = false;
    m_categoryRows->reset();
    m_stripRows->reset();
    emit changed();
}

bool LiveTvScreenModel::isKidMode() const
{
    // Kid mode is read from the list's shape: the kid pseudo-category in second place.
    return m_categories.size() > 1 && m_categories.at(1).category_id == QLatin1String(kKidChannelsId);
}

bool LiveTvScreenModel::passesKidFilter(int index) const
{
    // False for any position past the end of m_kidPass.
    return index < m_kidPass.size() && m_kidPass.at(index);
}

// ------------------------------------------------------------------ categories

int LiveTvScreenModel::categoryCount(const LiveCategory &c) const
{
    // Favourites count saved ids, including ids missing from the channel list, so the count can
    // exceed the rows: 5 saved ids with one unknown show 5 and list 4.
    if (c.category_id == QLatin1String(kFavoritesId))
        return int(m_favIds.size());
    if (c.category_id == QLatin1String(kKidChannelsId))
        return m_kidCount;
    return m_countByCategory.value(c.category_id, 0);
}

bool LiveTvScreenModel::categoryLocked(const LiveCategory &c) const
{
    // The pseudo-categories never ask for a PIN, and with no parental config loaded nothing is
    // locked.
    if (c.category_id == QLatin1String(kFavoritesId) || c.category_id == QLatin1String(kKidChannelsId))
        return false;
    return m_config && m_s.parental.requiresPin(*m_config, c.category_id, c.category_name);
}

// Keeps the saved favourite order and skips ids not in the channel list.
QList<int> LiveTvScreenModel::favoriteIndices() const
{
    QList<int> out;
    out.reserve(m_favIds.size());
    for (qint64 id : m_favIds) {
        const auto it = m_indexById.constFind(id);
        if (it != m_indexById.cend())
            out << it.value();
    }
    return out;
}

QList<int> LiveTvScreenModel::channelsFor(const std::optional<LiveCategory> &c) const
{
    QList<int> out;
    if (!c)
        return out;
    if (c->category_id == QLatin1String(kFavoritesId))
        return favoriteIndices();
    // Kid list: every passing channel, sorted by the language's position in kLanguages, then by
    // lower-cased name; the stable sort keeps server order among equal names.
    if (c->category_id == QLatin1String(kKidChannelsId)) {
        for (int i = 0; i < int(m_all.size()); ++i) {
            if (passesKidFilter(i))
                out << i;
        }
        // Lower-cased names are made once per passing channel rather than in every comparison; the
        // other slots stay empty.
        QList<QString> lowered(m_all.size());
        for (int i : std::as_const(out))
            lowered[i] = m_all.at(i).name.toLower();
        std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
            const int la = languageIndex(m_language.at(a));
            const int lb = languageIndex(m_language.at(b));
            if (la != lb)
                return la < lb;
            return lowered.at(a) < lowered.at(b);
        });
        return out;
    }
    // Server categories are matched by a linear scan of m_all, which keeps the channels in server
    // order.
    for (int i = 0; i < int(m_all.size()); ++i) {
        if (m_all.at(i).category_id == c->category_id)
            out << i;
    }
    return out;
}

void LiveTvScreenModel::setDisplayed(QList<int> displayed)
{
    // The strip shows the displayed channels too, so both models reset.
    m_displayed = std::move(displayed);
    m_channelRows->reset();
    m_stripRows->reset();
}

void LiveTvScreenModel::setSearchFieldText(const QString &text)
{
    if (text == m_searchFieldText)
        return;
    m_searchFieldText = text;
    emit searchFieldTextChanged();
}

QCoro::Task<> LiveTvScreenModel::_selectCategory(std::optional<LiveCategory> c)
{
    QPointer<LiveTvScreenModel> self(this);
    // Only real categories can be PIN-protected. A cancelled dialog, or the screen going away
    // while it is up, leaves the current category open.
    if (c && c->category_id != QLatin1String(kFavoritesId) && c->category_id != QLatin1String(kKidChannelsId)
        && m_config && m_s.parental.requiresPin(*m_config, c->category_id, c->category_name)) {
        auto dialog = m_s.pin.showPinDialog(QStringLiteral("\"") + c->category_name
                                                + QStringLiteral("\" está protegida por PIN parental."),
                                            QStringLiteral("Categoria protegida"));
        const bool confirmed = co_await std::move(dialog);
        if (!self || !self->alive() || !confirmed)
            co_return;
        m_s.parental.unlockSession(c->category_id);
    }
    // Opening anything but the search results ends the search: the field clears and the category
    // to return to is forgotten.
    if (!c || c->category_id != QLatin1String(kSearchId)) {
        setSearchFieldText(QString());
        m_categoryBeforeSearch.reset();
    }
    m_open = c;
    m_showingChannels = c.has_value();
    ++m_generation;
    // Reorder mode and the search query never carry into a newly opened list.
    m_reorder = false;
    m_searchQuery.clear();
    // m_lastOpenedId is kept on a return to the category list, so categoryFocusIndex lands on the
    // category just left.
    if (c)
        m_lastOpenedId = c->category_id;
    setDisplayed(channelsFor(c));
    m_categoryRows->refresh();
    emit changed();
}

QList<LiveChannel> LiveTvScreenModel::displayedChannels() const
{
    QList<LiveChannel> out;
    out.reserve(m_displayed.size());
    for (int i : m_displayed)
        out << m_all.at(i);
    return out;
}

QString LiveTvScreenModel::headerTitle() const
{
    if (m_showingChannels && m_open)
        return m_open->category_name;
    return QStringLiteral("Live TV");
}

int LiveTvScreenModel::headerCount() const
{
    // With channels showing this is the number of rows; otherwise the number of categories,
    // pseudo-categories included.
    return m_showingChannels ? displayedCount() : int(m_categories.size());
}

QString LiveTvScreenModel::emptyText() const
{
    if (!m_searchQuery.isEmpty())
        return QStringLiteral("Sem canais para \"") + m_searchQuery + QStringLiteral("\"");
    return QStringLiteral("Sem canais");
}

int LiveTvScreenModel::categoryFocusIndex() const
{
    // Falls back to the first row when nothing was opened or that category is no longer listed.
    if (m_lastOpenedId) {
        for (int i = 0; i < int(m_categories.size()); ++i) {
            if (m_categories.at(i).category_id == *m_lastOpenedId)
                return i;
        }
    }
    return 0;
}

int LiveTvScreenModel::channelFocusIndex() const
{
    // Focus goes to the row holding m_focusTarget, else the first row.
    if (m_focusTarget) {
        for (int i = 0; i < int(m_displayed.size()); ++i) {
            if (m_all.at(m_displayed.at(i)).stream_id == *m_focusTarget)
                return i;
        }
    }
    return 0;
}

QString LiveTvScreenModel::rowHeader(int row) const
{
    // Group headers exist only in the kid list, which is sorted by language. A row gets its
    // language label when it starts a run: languages pt, pt, en give labels on rows 0 and 2 only.
    if (!m_open || m_open->category_id != QLatin1String(kKidChannelsId) || row < 0 || row >= displayedCount())
        return {};
    const QString &lang = m_language.at(m_displayed.at(row));
    if (row == 0 || m_language.at(m_displayed.at(row - 1)) != lang)
        return languageLabel(lang);
    return {};
}

// ------------------------------------------------------------------ favourites and their order

void LiveTvScreenModel::_toggleFavorite(qint64 streamId)
{
    // The order is read back from the service after toggling, so m_favIds follows whatever order
    // it keeps.
    m_s.favorites.toggleFavorite(streamId);
    m_favIds = m_s.favorites.getOrderedFavorites();
    m_favSet = QSet<qint64>(m_favIds.begin(), m_favIds.end());
    // The service and the id list are updated even after dispose; only the view work below is
    // skipped.
    if (!alive())
        return;
    // In the favourites list a toggle adds or removes a row, so the list is rebuilt with focus on
    // the toggled id; a removed id is not found and focus falls to row 0. Elsewhere only the
    // favourite mark changes in place.
    if (m_open && m_open->category_id == QLatin1String(kFavoritesId)) {
        m_focusTarget = streamId;
        setDisplayed(favoriteIndices());
    } else {
        m_channelRows->refresh();
    }
    m_categoryRows->refresh();
    emit changed();
}

void LiveTvScreenModel::_enterReorderMode(int index)
{
    // Reordering is offered only in the favourites list, on a valid row.
    if (!m_open || m_open->category_id != QLatin1String(kFavoritesId) || index < 0 || index >= displayedCount())
        return;
    m_reorder = true;
    m_reorderIndex = index;
    m_focusTarget = displayedAt(index).stream_id;
    m_channelRows->refresh();
    emit changed();
}

void LiveTvScreenModel::_moveReorder(int delta)
{
    if (!m_reorder || m_displayed.isEmpty())
        return;
    // The move is clamped at the ends: row 0 moved up stays at 0 and nothing happens.
    const int target = std::clamp(m_reorderIndex + delta, 0, displayedCount() - 1);
    if (target == m_reorderIndex)
        return;
    const int from = m_reorderIndex;
    // The list changes inside the model's move, so views get a move rather than a reset; the strip
    // follows m_displayed and is rebuilt.
    m_channelRows->moveRow(from, target, [&] { m_displayed.move(from, target); });
    m_reorderIndex = target;
    m_focusTarget = displayedAt(target).stream_id;
    m_channelRows->refresh();
    m_stripRows->reset();
    emit changed();
}

void LiveTvScreenModel::_confirmReorder()
{
    if (!m_reorder)
        return;
    // The new order is the displayed order; the service stores it and m_favIds takes it directly.
    QList<qint64> ids;
    for (int i : std::as_const(m_displayed))
        ids << m_all.at(i).stream_id;
    m_s.favorites.saveFavoritesOrder(ids);
    m_favIds = ids;
    m_favSet = QSet<qint64>(ids.begin(), ids.end());
    m_reorder = false;
    m_channelRows->refresh();
    m_categoryRows->refresh();
    emit changed();
}

void LiveTvScreenModel::_cancelReorder()
{
    if (!m_reorder)
        return;
    m_reorder = false;
    // The unsaved order is discarded by rebuilding from m_favIds, which moving rows never changes.
    setDisplayed(favoriteIndices());
    emit changed();
}

// ------------------------------------------------------------------ search

QList<int> LiveTvScreenModel::_searchPool() const
{
    QList<int> pool;
    const int n = int(m_all.size());
    // In kid mode search covers favourites and channels that pass the kid filter, nothing else.
    if (isKidMode()) {
        for (int i = 0; i < n; ++i) {
            if (m_favSet.contains(m_all.at(i).stream_id) || passesKidFilter(i))
                pool << i;
        }
        return pool;
    }
    // Otherwise a channel is searchable only if its category is listed and needs no PIN; each
    // category is checked once, not once per channel.
    QList<bool> free(m_serverCategories.size());
    for (int ci = 0; ci < int(m_serverCategories.size()); ++ci) {
        const LiveCategory &c = m_serverCategories.at(ci);
        free[ci] = !(m_config && m_s.parental.requiresPin(*m_config, c.category_id, c.category_name));
    }
    for (int i = 0; i < n; ++i) {
        const int ci = m_channelCategory.at(i);
        if (ci >= 0 && free.at(ci))
            pool << i;
    }
    return pool;
}

void LiveTvScreenModel::_desktopSearch(const QString &text)
{
    setSearchFieldText(text);
    const QStringList words = ChannelSearch::words(text);
    // With no words left, return to the category open before searching, through _selectCategory so
    // its PIN rule applies again, or with none, go back to the category list.
    if (words.isEmpty()) {
        if (m_categoryBeforeSearch) {
            const LiveCategory c = *m_categoryBeforeSearch;
            m_categoryBeforeSearch.reset();
            start(_selectCategory(c));
        } else {
            m_searchQuery.clear();
            m_open.reset();
            m_showingChannels = false;
            m_reorder = false;
            setDisplayed({});
            emit changed();
        }
        return;
    }
    QList<int> results;
    for (int i : _searchPool()) {
        // Matching uses the names folded at load, so nothing is folded per keystroke except the
        // query.
        if (ChannelSearch::matchesAll(m_folded.at(i), words))
            results << i;
    }
    const QString trimmed = text.trimmed();
    // The category to return to is saved only on entering search, so refining the query never
    // overwrites it with the search list itself.
    if (!m_open || m_open->category_id != QLatin1String(kSearchId))
        m_categoryBeforeSearch = m_open;
    m_searchQuery = trimmed;
    m_reorder = false;
    // Results show as a category with the search id and the trimmed text as its name.
    m_open = LiveCategory{QString::fromLatin1(kSearchId), QStringLiteral("🔍 \"") + trimmed + QStringLiteral("\"")};
    m_showingChannels = true;
    ++m_generation;
    setDisplayed(std::move(results));
    emit changed();
}

void LiveTvScreenModel::searchSubmitted()
{
    // Submitting plays the first result, only while results are showing.
    if (m_open && m_open->category_id == QLatin1String(kSearchId) && !m_displayed.isEmpty())
        start(_selectChannel(displayedAt(0)));
}

// ------------------------------------------------------------------ back

bool LiveTvScreenModel::_handleBack()
{
    // Back closes full screen first; a second back within backAfterFullscreenMs of leaving is
    // swallowed once, so a quick double press does not also close the channel list; then the
    // channel list returns to categories; false leaves the key to the shell.
    if (m_fullscreen) {
        _exitFullscreen();
        return true;
    }
    if (m_exitMoment) {
        const qint64 since = m_exitMoment->msecsTo(m_s.clock.now());
        if (since < m_timings.backAfterFullscreenMs) {
            m_exitMoment.reset();
            return true;
        }
    }
    if (m_showingChannels) {
        start(_selectCategory(std::nullopt));
        return true;
    }
    return false;
}

void LiveTvScreenModel::publishHooks(bool withExitFullscreen)
{
    if (!m_hooks.publish)
        return;
    QPointer<LiveTvScreenModel> self(this);
    std::function<void()> exit;
    // An empty exit function is published when withExitFullscreen is false, as after leaving full
    // screen; the back hook reports false once the screen is disposed.
    if (withExitFullscreen) {
        exit = [self] {
            if (self && self->alive())
                self->_exitFullscreen();
        };
    }
    m_hooks.publish(std::move(exit), [self] { return self && self->alive() && self->_handleBack(); });
}

// ------------------------------------------------------------------ what the views forward

void LiveTvScreenModel::categoryActivated(int row)
{
    if (row >= 0 && row < int(m_categories.size()))
        start(_selectCategory(m_categories.at(row)));
}

void LiveTvScreenModel::channelActivated(int row)
{
    if (row < 0 || row >= displayedCount())
        return;
    // In reorder mode activating any row confirms the new order instead of playing.
    if (m_reorder) {
        _confirmReorder();
        return;
    }
    start(_selectChannel(displayedAt(row)));
}

void LiveTvScreenModel::channelLongPressed(int row)
{
    if (m_reorder || row < 0 || row >= displayedCount())
        return;
    // Long press reorders inside favourites and toggles the favourite mark elsewhere.
    if (m_open && m_open->category_id == QLatin1String(kFavoritesId))
        _enterReorderMode(row);
    else
        _toggleFavorite(displayedAt(row).stream_id);
}

bool LiveTvScreenModel::channelKey(int row, int key, int modifiers)
{
    const KeyMap::Action action = KeyMap::action(key, Qt::KeyboardModifiers(modifiers));
    // In reorder mode only Up, Down, Back and Left are taken; other keys report false.
    if (m_reorder) {
        switch (action) {
        case KeyMap::Action::Up: _moveReorder(-1); return true;
        case KeyMap::Action::Down: _moveReorder(+1); return true;
        case KeyMap::Action::Back:
        case KeyMap::Action::Left: _cancelReorder(); return true;
        default: return false;
        }
    }
    if (action == KeyMap::Action::Favourite) {
        toggleFavoriteAt(row);
        return true;
    }
    if (action == KeyMap::Action::Left) {
        backToCategories();
        return true;
    }
    return false;
}

int LiveTvScreenModel::sidebarKey(int key, int modifiers) const
{
    return KeyMap::action(key, Qt::KeyboardModifiers(modifiers)) == KeyMap::Action::Search ? FocusSearch : NoAction;
}

void LiveTvScreenModel::toggleFavoriteAt(int row)
{
    if (!m_reorder && row >= 0 && row < displayedCount())
        _toggleFavorite(displayedAt(row).stream_id);
}

void LiveTvScreenModel::backToCategories()
{
    start(_selectCategory(std::nullopt));
}

// ------------------------------------------------------------------ playback

void LiveTvScreenModel::attachEngineListeners()
{
    // Old connections go first, so a second call never doubles the handlers.
    for (const auto &c : std::as_const(m_engineConnections))
        disconnect(c);
    m_engineConnections.clear();
    m_engineConnections << connect(m_engine, &LivePlayerEngineProxy::bufferingStream, this, [this](bool b) {
        if (!alive())
            return;
        m_buffering = b;
        emit changed();
    });
    m_engineConnections << connect(m_engine, &LivePlayerEngineProxy::retryAttemptStream, this, [this](int n) {
        if (!alive())
            return;
        // A retry attempt counts as both reconnecting and buffering and clears offline.
        m_reconnecting = true;
        m_reconnectAttempt = n;
        m_buffering = true;
        m_offline = false;
        emit changed();
    });
    m_engineConnections << connect(m_engine, &LivePlayerEngineProxy::offlineStream, this, [this](bool o) {
        if (!alive())
            return;
        // Going offline stops buffering and reconnecting; coming back online leaves them as they
        // were.
        m_offline = o;
        if (o) {
            m_reconnecting = false;
            m_buffering = false;
        }
        emit changed();
    });
    m_engineConnections << connect(m_engine, &LivePlayerEngineProxy::errorStream, this, [this](const QString &message) {
        if (!alive())
            return;
        qCInfo(lcIptvProxy).noquote() << QStringLiteral("error stream: ") + message;
        // An error marks offline but keeps buffering as it was.
        m_offline = true;
        m_reconnecting = false;
        emit changed();
    });
    m_engineConnections << connect(m_engine, &LivePlayerEngineProxy::playingStream, this, [this](bool p) {
        // Only playing true counts; buffering is left to its own signal.
        if (!alive() || !p)
            return;
        m_reconnecting = false;
        m_offline = false;
        m_reconnectAttempt = 0;
        emit changed();
    });
}

QCoro::Task<> LiveTvScreenModel::_selectChannel(LiveChannel c)
{
    qCInfo(lcIptvUi).noquote() << QStringLiteral("_selectChannel: ") + c.name + QStringLiteral(" sid=")
                                      + QString::number(c.stream_id) + QStringLiteral(" | current=") + idText(m_selected)
                                      + QStringLiteral(" | isTV=") + boolText(m_s.deviceInfo.isTV())
                                      + QStringLiteral(" | isInFullscreen=") + boolText(m_fullscreen);
    // Choosing the channel already playing opens full screen instead of reopening the stream.
    if (m_selected && m_selected->stream_id == c.stream_id) {
        qCInfo(lcIptvUi).noquote() << QStringLiteral("_selectChannel: same-channel re-tap on TV — entering fullscreen");
        _enterFullscreen();
        co_return;
    }
    m_selected = c;
    m_focusTarget = c.stream_id;
    // The old guide and the offline and reconnect state are dropped at once, buffering is left to
    // the engine, and both row models refresh so the selected mark moves.
    m_guide.clear();
    m_offline = false;
    m_reconnecting = false;
    m_reconnectAttempt = 0;
    m_channelRows->refresh();
    m_stripRows->refresh();
    emit changed();
    m_s.controller.setPlaying();
    QPointer<LiveTvScreenModel> self(this);
    auto play = _playChannel(c);
    co_await std::move(play);
    // Nothing further runs for a destroyed or disposed screen.
    if (!self || !self->alive())
        co_return;
    auto epg = _loadShortEpg(c.stream_id);
    co_await std::move(epg);
}

QCoro::Task<> LiveTvScreenModel::_playChannel(LiveChannel c)
{
    // A call arriving while an open is under way returns without opening.
    if (m_opening)
        co_return;
    if (m_line.server.isEmpty()) {
        qCInfo(lcIptvProxy).noquote() << QStringLiteral("play attempted before credentials loaded — skipping");
        co_return;
    }
    m_opening = true;
    // The keep-awake hold is taken once and kept across switches until dispose.
    if (!m_keepAwake) {
        m_s.player.keepAwake.acquire();
        m_keepAwake = true;
    }
    try {
        // The retry limit is read again on each open, so a changed setting applies to the next
        // channel.
        m_reconnectAttempts = readReconnectAttempts();
        // The engine treats the address it already has as a resume; a retry after the stream gave up
        // must open it again.
        const bool force = std::exchange(m_forceReopen, false);
        m_engine->engine()->open(StreamAddress::live(m_line, c.stream_id), m_reconnectAttempts, force);
        if (alive())
            _setPiPReady(true);
    } catch (const std::exception &e) {
        qCInfo(lcIptvProxy).noquote() << QStringLiteral("play channel failed: ") + QString::fromUtf8(e.what());
        if (alive()) {
            m_offline = true;
            emit changed();
        }
    }
    m_opening = false;
    co_return;
}

void LiveTvScreenModel::_retryChannel()
{
    if (!m_selected)
        return;
    // Status starts afresh and the next open is forced, even for the address the engine already
    // has.
    m_offline = false;
    m_reconnecting = false;
    m_reconnectAttempt = 0;
    m_forceReopen = true;
    emit changed();
    start(_playChannel(*m_selected));
}

QCoro::Task<> LiveTvScreenModel::_loadShortEpg(qint64 streamId)
{
    QPointer<LiveTvScreenModel> self(this);
    auto request = m_s.xtream.getFullEpg(streamId);
    QList<EpgEntry> guide = co_await std::move(request);
    // A late answer for a channel that is no longer selected must not replace the new one's guide.
    if (!self || !self->alive() || !self->m_selected || self->m_selected->stream_id != streamId)
        co_return;
    m_guide = std::move(guide);
    emit changed();
}

int LiveTvScreenModel::status() const
{
    // Offline outranks reconnecting, which outranks buffering.
    if (m_offline)
        return Offline;
    if (m_reconnecting)
        return Reconnecting;
    if (m_buffering)
        return Buffering;
    return None;
}

QString LiveTvScreenModel::reconnectText() const
{
    // Attempt 2 with a limit of 3 reads (2/3).
    return QStringLiteral("A reconectar... (%1/%2)").arg(m_reconnectAttempt).arg(m_reconnectAttempts);
}

QVariantList LiveTvScreenModel::guideCards() const
{
    // Worked out from the clock on every read, so progress is current whenever the view asks;
    // nothing here schedules a refresh.
    const EpgStrip strip = EpgStrip::scan(m_guide, m_s.clock);
    auto card = [&](const char *kind, const QString &label, const std::optional<EpgEntry> &e) {
        QVariantMap m;
        m.insert(QStringLiteral("kind"), QString::fromLatin1(kind));
        m.insert(QStringLiteral("label"), label);
        m.insert(QStringLiteral("hasEntry"), e.has_value());
        m.insert(QStringLiteral("time"), e ? e->timeRange() : QString());
        m.insert(QStringLiteral("title"), e ? e->title : QStringLiteral("—"));
        m.insert(QStringLiteral("progress"), e ? e->progress(m_s.clock) : 0.0);
        return m;
    };
    return {card("previous", QStringLiteral("Anterior"), strip.previous),
            card("current", QStringLiteral("AO VIVO"), strip.current),
            card("next", QStringLiteral("A seguir"), strip.next)};
}

// ------------------------------------------------------------------ full screen

void LiveTvScreenModel::_enterFullscreen()
{
    qCInfo(lcIptvUi).noquote() << QStringLiteral("_enterFullscreen called | selected=") + idText(m_selected)
                                      + QStringLiteral(" | mounted=") + boolText(alive())
                                      + QStringLiteral(" | alreadyInFullscreen=") + boolText(m_fullscreen);
    // Needs a selected channel, and does nothing when already in full screen.
    if (!m_selected) {
        qCInfo(lcIptvUi).noquote() << QStringLiteral("_enterFullscreen: bailed, no channel selected");
        return;
    }
    if (m_fullscreen) {
        qCInfo(lcIptvUi).noquote() << QStringLiteral("_enterFullscreen: already in fullscreen, ignored");
        return;
    }
    m_s.window.enterVideoFullscreen();
    m_fullscreen = true;
    m_controlsVisible = true;
    emit changed();
    if (m_hooks.onFullscreen)
        m_hooks.onFullscreen(true);
    publishHooks(true);
    _startHideTimer();
    QPointer<LiveTvScreenModel> self(this);
    // Focus and the strip scroll wait for the next event-loop turn, and are skipped if full screen
    // was left or the screen disposed in between.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->alive() || !self->m_fullscreen)
            return;
        emit self->fullscreenFocusRequested();
        const int i = self->stripSelectedIndex();
        if (i >= 0)
            self->_scrollStripToChannel(i);
    });
}

void LiveTvScreenModel::_exitFullscreen()
{
    if (!m_fullscreen)
        return;
    m_s.window.exitVideoFullscreen();
    m_fullscreen = false;
    // The strip closes, the browser goes back to the list or the categories with focus on the
    // playing channel, and the exit time is noted for _handleBack.
    _closeStripNavigation();
    restoreBrowserAfterFullscreen();
    m_exitMoment = m_s.clock.now();
    emit changed();
    if (m_hooks.onFullscreen)
        m_hooks.onFullscreen(false);
    publishHooks(false);
    // Finds the playing channel's row in the list; it stays -1 when the channel is not shown, and
    // then no jump is asked for.
    int row = -1;
    if (m_selected) {
        for (int i = 0; i < displayedCount(); ++i) {
            if (displayedAt(i).stream_id == m_selected->stream_id) {
                row = i;
                break;
            }
        }
    }
    if (row >= 0) {
        QPointer<LiveTvScreenModel> self(this);
        QTimer::singleShot(0, this, [self, row] {
            if (self && self->alive())
                emit self->channelListJumpRequested(row);
        });
    }
}

void LiveTvScreenModel::restoreBrowserAfterFullscreen()
{
    // Channels show again only if a category is open; focus goes to the playing channel, or to
    // none.
    m_showingChannels = m_open.has_value();
    m_focusTarget = m_selected ? std::optional<qint64>(m_selected->stream_id) : std::nullopt;
    ++m_generation;
}

void LiveTvScreenModel::_startHideTimer()
{
    m_hideTimer.start();
}

void LiveTvScreenModel::_toggleControls()
{
    // The hide timer restarts only when the controls become visible.
    m_controlsVisible = !m_controlsVisible;
    if (m_controlsVisible)
        _startHideTimer();
    emit changed();
}

void LiveTvScreenModel::controlsPoked()
{
    m_controlsVisible = true;
    _startHideTimer();
    emit changed();
}

void LiveTvScreenModel::toggleMute()
{
    m_muted = !m_muted;
    m_engine->setVolume(m_muted ? 0 : 100);
    emit changed();
}

bool LiveTvScreenModel::fullscreenKey(int key)
{
    // Outside full screen no key is taken; inside, every key is consumed.
    if (!m_fullscreen)
        return false;
    const KeyMap::Action action = KeyMap::action(key);
    // With the strip open, Left and Right move the cursor, Activate plays it, and Back, Up or Down
    // close the strip.
    if (m_stripOpen) {
        switch (action) {
        case KeyMap::Action::Left: _stripMove(-1); break;
        case KeyMap::Action::Right: _stripMove(+1); break;
        case KeyMap::Action::Activate: _stripActivate(); break;
        case KeyMap::Action::Back:
        case KeyMap::Action::Up:
        case KeyMap::Action::Down: _closeStripNavigation(); break;
        default: break;
        }
        return true;
    }
    switch (action) {
    case KeyMap::Action::Back: _exitFullscreen(); break;
    case KeyMap::Action::Activate: _toggleControls(); break;
    case KeyMap::Action::Up: _zapToNeighbour(-1); break;
    case KeyMap::Action::Down: _zapToNeighbour(+1); break;
    case KeyMap::Action::Right: _openStripNavigation(); break;
    // Any other key shows the controls again and restarts the hide timer.
    default: controlsPoked(); break;
    }
    return true;
}

// ------------------------------------------------------------------ zapping and the channel strip

int LiveTvScreenModel::stripIndexOf(qint64 streamId) const
{
    // Linear scan over the strip; -1 when the channel is not in it.
    const int n = stripCount();
    for (int i = 0; i < n; ++i) {
        if (stripAt(i).stream_id == streamId)
            return i;
    }
    return -1;
}

int LiveTvScreenModel::stripSelectedIndex() const
{
    return m_selected ? stripIndexOf(m_selected->stream_id) : -1;
}

void LiveTvScreenModel::_zapToNeighbour(int delta)
{
    const int n = stripCount();
    if (!m_selected || n == 0)
        return;
    // A selected channel missing from the strip counts as position 0.
    const int i = std::max(0, stripIndexOf(m_selected->stream_id));
    // Wraps both ways: with 5 channels, position 0 moved by -1 gives ((-1 % 5) + 5) % 5 = 4, and 4
    // moved by +1 gives 0.
    const int j = ((i + delta) % n + n) % n;
    const LiveChannel target = stripAt(j);
    _showZapToast(target.name);
    _scrollStripToChannel(j);
    start(_selectChannel(target));
}

void LiveTvScreenModel::_showZapToast(const QString &name)
{
    // Restarting the timer gives each new name the full display time.
    m_toastTimer.stop();
    m_zapToast = name;
    m_toastTimer.start();
    emit changed();
}

void LiveTvScreenModel::_scrollStripToChannel(int index)
{
    emit stripScrollRequested(index);
}

void LiveTvScreenModel::_openStripNavigation()
{
    const int n = stripCount();
    if (!m_selected || n == 0)
        return;
    // The cursor starts on the playing channel, or on 0 if it is not in the strip; the scroll
    // waits for the next event-loop turn.
    m_stripCursor = std::max(0, stripIndexOf(m_selected->stream_id));
    m_stripOpen = true;
    m_controlsVisible = true;
    _startStripIdleTimer();
    emit changed();
    QPointer<LiveTvScreenModel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->alive() && self->m_stripOpen)
            self->_scrollStripToChannel(self->m_stripCursor);
    });
}

void LiveTvScreenModel::_closeStripNavigation()
{
    // Returns early so changed does not fire when the strip is already closed.
    if (!m_stripOpen)
        return;
    m_stripIdleTimer.stop();
    m_stripOpen = false;
    emit changed();
}

void LiveTvScreenModel::_stripMove(int delta)
{
    const int n = stripCount();
    if (n == 0)
        return;
    // The cursor wraps like a zap, and each move restarts the idle timer.
    m_stripCursor = ((m_stripCursor + delta) % n + n) % n;
    _scrollStripToChannel(m_stripCursor);
    _startStripIdleTimer();
    emit changed();
}

void LiveTvScreenModel::_stripActivate()
{
    // Checked because the strip may have shrunk since the cursor was set.
    if (m_stripCursor < stripCount()) {
        const LiveChannel c = stripAt(m_stripCursor);
        _showZapToast(c.name);
        start(_selectChannel(c));
        _closeStripNavigation();
    }
}

void LiveTvScreenModel::_startStripIdleTimer()
{
    m_stripIdleTimer.start();
}

void LiveTvScreenModel::stripClicked(int index)
{
    if (index < 0 || index >= stripCount())
        return;
    const LiveChannel c = stripAt(index);
    // Clicking the channel already playing does nothing.
    if (isSelected(c.stream_id))
        return;
    _showZapToast(c.name);
    start(_selectChannel(c));
}

// ------------------------------------------------------------------ mini player and picture-in-picture

void LiveTvScreenModel::_enterPiP()
{
    QPointer<LiveTvScreenModel> self(this);
    auto source = std::make_shared<LiveMiniChannelSource>(this, m_s.xtream, m_s.clock);
    m_s.window.enterMiniPlayer(
        [self](int delta) {
            if (self && self->alive())
                self->_zapToNeighbour(delta);
        },
        source);
    // Full screen is entered along with the mini window unless already on.
    if (self && alive() && !m_fullscreen)
        _enterFullscreen();
}

void LiveTvScreenModel::_setPiPReady(bool ready)
{
    m_pipChannel.setPiPReady(ready);
}

void LiveTvScreenModel::onPiPChanged(bool on)
{
    // After dispose neither the state nor the shell hook hears of the change.
    if (!alive())
        return;
    m_pip = on;
    if (m_hooks.onPictureInPicture)
        m_hooks.onPictureInPicture(on);
    emit changed();
}

void LiveTvScreenModel::onApplicationPaused()
{
    // Pausing the app moves a playing, selected channel into picture-in-picture unless it is
    // already there.
    if (alive() && m_selected && m_s.controller.isPlaying() && !m_pip)
        _enterPiP();
}

void LiveTvScreenModel::onApplicationResumed()
{
    // Resuming only restarts the engine; the stream is not reopened.
    if (alive() && m_selected && m_s.controller.isPlaying())
        m_engine->play();
}
