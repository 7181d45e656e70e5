/*
 * Drives the live TV browser: a sidebar of categories and a list of channels, each shown through a
 * list model that reads this object's state. _loadAll fetches categories and channels, builds the
 * LiveCatalogue and fills the sidebar with favourites plus either the kid pseudo-category or the
 * server's categories. Opening a category, searching, and the favourite and reorder actions each
 * replace m_displayed, a list of catalogue indexes. They then refresh the header texts and ask for
 * list focus through one deferred signal. The methods at the end take activations and key presses
 * forwarded by the views and map keys through KeyMap.
 */
#include "live_channel_browser.h"

#include "log/guarded_task.h"
#include "save_failure_notice.h"
#include "live_list_models.h"

#include "api/xtream_service.h"
#include "data/favorites_service.h"
#include "pin_dialog_host.h"
#include "live/channel_search.h"
#include "key_map.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
LiveCategory favoritesCategory()
{
    // The Favourites pseudo-category is recognised by kFavoritesId, never by a server id.
    return {QString::fromLatin1(LiveChannelBrowser::kFavoritesId), QStringLiteral("⭐ Favoritos")};
}

LiveCategory kidChannelsCategory()
{
    return {QString::fromLatin1(LiveChannelBrowser::kKidChannelsId), QStringLiteral("👶 Canais Infantis")};
}

// Pseudo-categories are never PIN-locked (see categoryLocked). The search id is not treated as
// pseudo here.
bool isPseudo(const LiveCategory &c)
{
    return c.category_id == QLatin1String(LiveChannelBrowser::kFavoritesId)
        || c.category_id == QLatin1String(LiveChannelBrowser::kKidChannelsId);
}
} // namespace

LiveChannelBrowser::LiveChannelBrowser(Services services, QObject *parent)
    : QObject(parent),
      m_s(services),
      m_categoryRows(new CategoryListModel(*this)),
      m_channelRows(new ChannelListModel(*this))
{
    // Calling this at construction gives the header "Live TV" with a count of 0 before anything
    // has loaded.
    settleTexts();
}

void LiveChannelBrowser::dispose()
{
    // Only the flag changes: coroutines check it after each await, and queued focus callbacks
    // check it before emitting, then stop.
    m_alive = false;
}

// ------------------------------------------------------------------ loading

QCoro::Task<> LiveChannelBrowser::_loadAll()
{
    // The QPointer catches deletion of the browser while a request is being awaited.
    QPointer<LiveChannelBrowser> self(this);
    auto categoriesTask = m_s.xtream.getLiveCategories();
    auto channelsTask = m_s.xtream.getLiveChannels();
    QList<LiveCategory> categories = co_await std::move(categoriesTask);
    QList<LiveChannel> channels = co_await std::move(channelsTask);
    if (!self || !self->m_alive)
        co_return;

    const QList<qint64> favorites = m_s.favorites.getOrderedFavorites();
    const ParentalConfig config = m_s.parental.loadConfig();
    const QSet<QString> kidLanguages = m_s.parental.getAllowedKidLanguages();
    m_config = config;
    setFavoriteIds(favorites);
    // Cached search results hold indexes into the old catalogue, so they are dropped before it is
    // replaced.
    m_lastSearch.reset();
    m_catalogue = LiveCatalogue(std::move(categories), std::move(channels), config.kidModeEnabled, kidLanguages);

    // Favourites always come first, at row 0. isKidMode relies on the kid entry sitting at row 1.
    m_categories.clear();
    m_categories << favoritesCategory();
    if (config.kidModeEnabled)
        m_categories << kidChannelsCategory();
    else
        m_categories << m_catalogue.categories();
    m_categoryRows->reset();
    m_loading = false;
    emit loadingChanged();
    emit displayedChanged();
    settleTexts();
    if (m_firstListTakesFocus)
        requestListFocus();
}

bool LiveChannelBrowser::isKidMode() const
{
    // Kid mode is read off the sidebar, whose row 1 is the kid entry only when the last load had
    // kid mode enabled.
    return m_categories.size() > 1 && m_categories.at(1).category_id == QLatin1String(kKidChannelsId);
}

bool LiveChannelBrowser::isOpen(const char *pseudoId) const
{
    return m_open && m_open->category_id == QLatin1String(pseudoId);
}

// ------------------------------------------------------------------ categories

int LiveChannelBrowser::categoryCount(const LiveCategory &c) const
{
    if (c.category_id == QLatin1String(kFavoritesId))
        return int(m_favIds.size());
    if (c.category_id == QLatin1String(kKidChannelsId))
        return m_catalogue.kidCount();
    return m_catalogue.countIn(c.category_id);
}

bool LiveChannelBrowser::categoryLocked(const LiveCategory &c) const
{
    // Before the first load there is no config, so every category counts as unlocked.
    return !isPseudo(c) && m_config && m_s.parental.requiresPin(*m_config, c.category_id, c.category_name);
}

QList<int> LiveChannelBrowser::favoriteIndices() const
{
    QList<int> out;
    out.reserve(m_favIds.size());
    // Saved favourites keep their stored order, and ids missing from the catalogue are skipped.
    for (qint64 id : m_favIds) {
        const int i = m_catalogue.indexOf(id);
        if (i >= 0)
            out << i;
    }
    return out;
}

QList<int> LiveChannelBrowser::channelsFor(const std::optional<LiveCategory> &c) const
{
    QList<int> out;
    if (!c)
        return out;
    if (c->category_id == QLatin1String(kFavoritesId))
        return favoriteIndices();
    if (c->category_id == QLatin1String(kKidChannelsId))
        return m_catalogue.kidChannels();
    return m_catalogue.channelsIn(c->category_id);
}

QCoro::Task<> LiveChannelBrowser::_selectCategory(std::optional<LiveCategory> c)
{
    QPointer<LiveChannelBrowser> self(this);
    // A refused PIN, or one confirmed after the browser was destroyed or disposed, leaves
    // everything as it was. On confirmation the category id is passed to unlockSession before the
    // category opens.
    if (c && categoryLocked(*c)) {
        auto dialog = m_s.pin.showPinDialog(QStringLiteral("\"") + c->category_name
                                                + QStringLiteral("\" está protegida por PIN parental."),
                                            QStringLiteral("Categoria protegida"));
        const bool confirmed = co_await std::move(dialog);
        if (!self || !self->m_alive || !confirmed)
            co_return;
        m_s.parental.unlockSession(c->category_id);
    }
    // Opening anything other than search, including closing the list, empties the search field and
    // forgets the category to return to.
    if (!c || c->category_id != QLatin1String(kSearchId)) {
        setSearchFieldText(QString());
        m_categoryBeforeSearch.reset();
    }
    m_open = c;
    setShowingChannels(c.has_value());
    // Raising the generation lets the deferred focus request take keyboard focus even when
    // m_firstListTakesFocus is off.
    ++m_generation;
    setReorder(false);
    m_searchQuery.clear();
    if (c)
        m_lastOpenedId = c->category_id;
    setDisplayed(channelsFor(c));
    m_categoryRows->refresh();
    settleTexts();
}

// Every new list resets the row model and asks for focus, so the view starts on the focus target
// or on row 0.
void LiveChannelBrowser::setDisplayed(QList<int> displayed)
{
    m_displayed = std::move(displayed);
    m_channelRows->reset();
    emit displayedChanged();
    requestListFocus();
}

void LiveChannelBrowser::setShowingChannels(bool on)
{
    if (on == m_showingChannels)
        return;
    m_showingChannels = on;
    emit showingChannelsChanged();
}

void LiveChannelBrowser::setReorder(bool on, int index)
{
    // The index is stored even when the mode is unchanged, so calling setReorder(false) leaves it
    // at -1 only if that is the default argument.
    m_reorderIndex = index;
    if (on == m_reorder)
        return;
    m_reorder = on;
    emit reorderModeChanged();
}

void LiveChannelBrowser::setSearchFieldText(const QString &text)
{
    if (text == m_searchFieldText)
        return;
    m_searchFieldText = text;
    emit searchFieldTextChanged();
}

void LiveChannelBrowser::setFavoriteIds(QList<qint64> ids)
{
    m_favIds = std::move(ids);
    // This set backs the favourite membership test in the kid-mode search pool.
    m_favSet = QSet<qint64>(m_favIds.begin(), m_favIds.end());
    // In kid mode the favourites are part of what a search looks through.
    m_lastSearch.reset();
}

// The header and the empty-list text follow the sidebar's state; they are worked out when it changes.
void LiveChannelBrowser::settleTexts()
{
    // The title is the category name while channels are shown and "Live TV" otherwise. The count
    // is the displayed channels or the sidebar rows.
    const QString title = m_showingChannels && m_open ? m_open->category_name : QStringLiteral("Live TV");
    const int count = m_showingChannels ? displayedCount() : int(m_categories.size());
    if (title != m_headerTitle || count != m_headerCount) {
        m_headerTitle = title;
        m_headerCount = count;
        emit headerChanged();
    }
    const QString empty = m_searchQuery.isEmpty()
                            ? QStringLiteral("Sem canais")
                            : QStringLiteral("Sem canais para \"") + m_searchQuery + QStringLiteral("\"");
    if (empty != m_emptyText) {
        m_emptyText = empty;
        emit emptyTextChanged();
    }
}

QList<LiveChannel> LiveChannelBrowser::displayedChannels() const
{
    QList<LiveChannel> out;
    out.reserve(m_displayed.size());
    for (int i : m_displayed)
        out << m_catalogue.at(i);
    return out;
}

int LiveChannelBrowser::stripIndexOf(qint64 streamId) const
{
    const int n = stripCount();
    for (int i = 0; i < n; ++i) {
        // This is a linear scan, so the first match wins. It returns -1 when the stream is absent.
        if (stripAt(i).stream_id == streamId)
            return i;
    }
    return -1;
}

int LiveChannelBrowser::categoryFocusIndex() const
{
    // The sidebar row of the last opened category, falling back to row 0 (Favourites) when it is
    // unknown or no longer listed.
    if (m_lastOpenedId) {
        for (int i = 0; i < int(m_categories.size()); ++i) {
            if (m_categories.at(i).category_id == *m_lastOpenedId)
                return i;
        }
    }
    return 0;
}

int LiveChannelBrowser::channelFocusIndex() const
{
    // The row of the focus target in the current list, or 0 when it is not listed.
    if (m_focusTarget) {
        for (int i = 0; i < int(m_displayed.size()); ++i) {
            if (displayedAt(i).stream_id == *m_focusTarget)
                return i;
        }
    }
    return 0;
}

QString LiveChannelBrowser::rowHeader(int row) const
{
    // Example: kid rows with languages pt, pt, en get headers on rows 0 and 2. This relies on
    // kidChannels grouping channels by language.
    if (!isOpen(kKidChannelsId) || row < 0 || row >= displayedCount())
        return {};
    const QString &lang = m_catalogue.language(m_displayed.at(row));
    if (row == 0 || m_catalogue.language(m_displayed.at(row - 1)) != lang)
        return LiveCatalogue::languageLabel(lang);
    return {};
}

// ------------------------------------------------------------------ focus

// A list built afresh puts its initial row in view and takes the keyboard focus, unless the user is
// typing a search, the full-screen layout covers the sidebar, or the screen has only just loaded
// under the home shell's bar (the bar keeps the focus then). The list exists only once the event loop has run.
void LiveChannelBrowser::requestListFocus(bool centre)
{
    // Calls within one event-loop turn collapse into a single signal, and a request to centre made
    // by any of them is kept.
    m_centrePending = m_centrePending || centre;
    if (m_focusPending)
        return;
    m_focusPending = true;
    QTimer::singleShot(0, this, [this] {
        m_focusPending = false;
        const bool centre = std::exchange(m_centrePending, false);
        if (!m_alive)
            return;
        const bool channels = m_showingChannels;
        const int count = channels ? displayedCount() : int(m_categories.size());
        // An empty list gives min(0, −1) = −1 as the index.
        const int index = std::min(channels ? channelFocusIndex() : categoryFocusIndex(), count - 1);
        // Example: on the first load, with m_generation at 0 and m_firstListTakesFocus off,
        // takeFocus is false, so the bar keeps the focus.
        const bool takeFocus = !m_searchFocused && !m_covered && (m_generation > 0 || m_firstListTakesFocus);
        emit listFocusRequested(channels ? ChannelList : CategoryList, index, channels && centre, takeFocus);
    });
}

void LiveChannelBrowser::markSelected(qint64 streamId)
{
    // The picked channel is remembered so that restoreAfterFullscreen can return focus to its row.
    m_marked = streamId;
    m_focusTarget = streamId;
    m_channelRows->refresh();
}

void LiveChannelBrowser::setSidebarCovered(bool covered)
{
    m_covered = covered;
}

void LiveChannelBrowser::restoreAfterFullscreen()
{
    m_covered = false;
    setShowingChannels(m_open.has_value());
    m_focusTarget = m_marked;
    ++m_generation;
    settleTexts();
    // The list is centred only when the marked channel is actually in the displayed list.
    const bool shown = m_marked && std::any_of(m_displayed.cbegin(), m_displayed.cend(),
                                               [&](int i) { return m_catalogue.at(i).stream_id == *m_marked; });
    requestListFocus(shown);
}

// ------------------------------------------------------------------ favourites and their order

void LiveChannelBrowser::_toggleFavorite(qint64 streamId)
{
    // A failed save is reported, but the ids are read back from the service in both cases, so the
    // state here follows what was stored.
    if (!m_s.favorites.toggleFavorite(streamId))
        SaveFailureNotice::report();
    setFavoriteIds(m_s.favorites.getOrderedFavorites());
    if (!m_alive)
        return;
    // In Favourites the list is rebuilt and focus aims at the toggled channel. If that channel was
    // removed, channelFocusIndex falls back to row 0.
    if (isOpen(kFavoritesId)) {
        m_focusTarget = streamId;
        setDisplayed(favoriteIndices());
    } else {
        m_channelRows->refresh();
    }
    m_categoryRows->refresh();
    settleTexts();
}

void LiveChannelBrowser::_enterReorderMode(int index)
{
    // Reordering is only possible inside Favourites and on an existing row.
    if (!isOpen(kFavoritesId) || index < 0 || index >= displayedCount())
        return;
    setReorder(true, index);
    m_focusTarget = displayedAt(index).stream_id;
    m_channelRows->refresh();
}

void LiveChannelBrowser::_moveReorder(int delta)
{
    if (!m_reorder || m_displayed.isEmpty())
        return;
    // Example: at row 0 with delta −1 the target clamps to 0, which equals the current index, so
    // nothing moves.
    const int target = std::clamp(m_reorderIndex + delta, 0, displayedCount() - 1);
    if (target == m_reorderIndex)
        return;
    const int from = m_reorderIndex;
    // moveRow is given the move of m_displayed as a callback, so the model and the list move
    // together.
    m_channelRows->moveRow(from, target, [&] { m_displayed.move(from, target); });
    m_reorderIndex = target;
    m_focusTarget = displayedAt(target).stream_id;
    m_channelRows->refresh();
    emit displayedChanged();
}

void LiveChannelBrowser::_confirmReorder()
{
    if (!m_reorder)
        return;
    QList<qint64> ids;
    for (int i : std::as_const(m_displayed))
        ids << m_catalogue.at(i).stream_id;
    // If the new order cannot be saved, the stored order is read back and becomes the favourite
    // ids.
    if (!m_s.favorites.saveFavoritesOrder(ids)) {
        SaveFailureNotice::report();
        ids = m_s.favorites.getOrderedFavorites();
    }
    setFavoriteIds(ids);
    setReorder(false);
    m_channelRows->refresh();
    m_categoryRows->refresh();
    settleTexts();
}

void LiveChannelBrowser::_cancelReorder()
{
    if (!m_reorder)
        return;
    setReorder(false);
    // The favourite ids were left untouched during the moves, so rebuilding from them restores the
    // saved order.
    setDisplayed(favoriteIndices());
    settleTexts();
}

// ------------------------------------------------------------------ search

QList<int> LiveChannelBrowser::_searchPool() const
{
    QList<int> pool;
    const int n = m_catalogue.size();
    // In kid mode the pool is the favourites plus channels passing the kid filter. Otherwise it is
    // every channel whose category is known and not PIN-locked.
    if (isKidMode()) {
        for (int i = 0; i < n; ++i) {
            if (m_favSet.contains(m_catalogue.at(i).stream_id) || m_catalogue.passesKidFilter(i))
                pool << i;
        }
        return pool;
    }
    const QList<LiveCategory> &categories = m_catalogue.categories();
    // The lock is worked out once per category, not once per channel.
    QList<bool> free(categories.size());
    for (int ci = 0; ci < int(categories.size()); ++ci)
        free[ci] = !categoryLocked(categories.at(ci));
    for (int i = 0; i < n; ++i) {
        const int ci = m_catalogue.categoryIndex(i);
        if (ci >= 0 && free.at(ci))
            pool << i;
    }
    return pool;
}

void LiveChannelBrowser::_desktopSearch(const QString &text)
{
    setSearchFieldText(text);
    const QStringList words = ChannelSearch::words(text);
    // An emptied query goes back to the category open before the search, passing through the PIN
    // check again, or otherwise closes the list.
    if (words.isEmpty()) {
        m_lastSearch.reset();
        if (m_categoryBeforeSearch) {
            const LiveCategory c = *m_categoryBeforeSearch;
            m_categoryBeforeSearch.reset();
            launchGuarded(_selectCategory(c), this);
        } else {
            m_searchQuery.clear();
            m_open.reset();
            setShowingChannels(false);
            setReorder(false);
            setDisplayed({});
            settleTexts();
        }
        return;
    }
    // A query that only goes on from the last one (more letters, more words) can only drop channels:
    // the last results are searched instead of the whole pool.
    const QString folded = words.join(QLatin1Char(' '));
    // Example: "spo" followed by "spor" searches only the last results, while "sport" followed by
    // "spo" searches the whole pool again. Narrowing also requires search to still be open.
    const bool narrow = m_lastSearch && isOpen(kSearchId) && folded.startsWith(m_lastSearch->folded);
    QList<int> results = m_catalogue.search(narrow ? m_lastSearch->results : _searchPool(), words);
    m_lastSearch = LastSearch{folded, results};
    const QString trimmed = text.trimmed();
    // Only the first keystroke of a search records the category to return to. Later keystrokes
    // keep it.
    if (!isOpen(kSearchId))
        m_categoryBeforeSearch = m_open;
    m_searchQuery = trimmed;
    setReorder(false);
    // The search is shown as a pseudo-category whose name holds the trimmed query.
    m_open = LiveCategory{QString::fromLatin1(kSearchId), QStringLiteral("🔍 \"") + trimmed + QStringLiteral("\"")};
    setShowingChannels(true);
    ++m_generation;
    setDisplayed(std::move(results));
    settleTexts();
}

void LiveChannelBrowser::searchSubmitted()
{
    // Submitting the search picks the first result, if there is one.
    if (isOpen(kSearchId) && !m_displayed.isEmpty())
        emit channelPicked(displayedAt(0));
}

// ------------------------------------------------------------------ what the views forward

void LiveChannelBrowser::categoryActivated(int row)
{
    if (row >= 0 && row < int(m_categories.size()))
        launchGuarded(_selectCategory(m_categories.at(row)), this);
}

void LiveChannelBrowser::channelActivated(int row)
{
    if (row < 0 || row >= displayedCount())
        return;
    // While reordering, activating any row confirms the new order.
    if (m_reorder) {
        _confirmReorder();
        return;
    }
    emit channelPicked(displayedAt(row));
}

void LiveChannelBrowser::channelLongPressed(int row)
{
    if (m_reorder || row < 0 || row >= displayedCount())
        return;
    // A long press reorders in Favourites and toggles the favourite everywhere else.
    if (isOpen(kFavoritesId))
        _enterReorderMode(row);
    else
        _toggleFavorite(displayedAt(row).stream_id);
}

bool LiveChannelBrowser::channelKey(int row, int key, int modifiers, bool release)
{
    // Key releases are never consumed.
    if (release)
        return false;
    const KeyMap::Action action = KeyMap::action(key, Qt::KeyboardModifiers(modifiers), KeyMap::Context::Tile);
    // Reorder mode consumes only Up, Down, Back and Left. Other keys pass through.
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

int LiveChannelBrowser::sidebarKey(int key, int modifiers) const
{
    switch (KeyMap::action(key, Qt::KeyboardModifiers(modifiers))) {
    case KeyMap::Action::Search: return FocusSearch;
    case KeyMap::Action::Guide: return OpenGuide;
    default: return NoAction;
    }
}

// Asked as a control, not as a text field: a one-line field has no use for Down, which leads to the list.
int LiveChannelBrowser::searchFieldKey(int key, int modifiers) const
{
    return KeyMap::action(key, Qt::KeyboardModifiers(modifiers)) == KeyMap::Action::Down ? FocusList : NoAction;
}

void LiveChannelBrowser::toggleFavoriteAt(int row)
{
    // Favourites cannot be toggled while reordering.
    if (!m_reorder && row >= 0 && row < displayedCount())
        _toggleFavorite(displayedAt(row).stream_id);
}

void LiveChannelBrowser::backToCategories()
{
    // No category closes the channel list and empties the search field.
    launchGuarded(_selectCategory(std::nullopt), this);
}
