#pragma once

#include "live_catalogue.h"
#include "live_list_models.h"

#include "api/records.h"
#include "data/parental_service.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <optional>

class FavoritesService;
class PinDialogHost;
class XtreamService;

// The sidebar of the live TV section: categories with their counts and PIN locks, the channel list of
// the open category, favourites and their order, the channel search, and which row takes the focus.
// A picked channel leaves through channelPicked(); playback is not its business.
class LiveChannelBrowser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the live TV section")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(CategoryListModel *categories READ categoryRows CONSTANT)
    Q_PROPERTY(ChannelListModel *channels READ channelRows CONSTANT)
    Q_PROPERTY(bool showingChannels READ showingChannels NOTIFY showingChannelsChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY headerChanged)
    Q_PROPERTY(int headerCount READ headerCount NOTIFY headerChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
    Q_PROPERTY(bool reorderMode READ reorderMode NOTIFY reorderModeChanged)
    Q_PROPERTY(QString searchFieldText READ searchFieldText NOTIFY searchFieldTextChanged)

public:
    static constexpr const char *kFavoritesId = "__favorites__";
    static constexpr const char *kKidChannelsId = "__kid_channels__";
    static constexpr const char *kSearchId = "__search__";

    enum ListKind { CategoryList = 0, ChannelList = 1 };
    Q_ENUM(ListKind)
    enum SidebarAction { NoAction = 0, FocusSearch = 1, FocusList = 2, OpenGuide = 3 };
    Q_ENUM(SidebarAction)

    struct Services
    {
        XtreamService &xtream;
        FavoritesService &favorites;
        ParentalService &parental;
        PinDialogHost &pin;
    };

    explicit LiveChannelBrowser(Services services, QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    CategoryListModel *categoryRows() const { return m_categoryRows; }
    ChannelListModel *channelRows() const { return m_channelRows; }
    bool showingChannels() const { return m_showingChannels; }
    QString headerTitle() const { return m_headerTitle; }
    int headerCount() const { return m_headerCount; }
    QString emptyText() const { return m_emptyText; }
    bool reorderMode() const { return m_reorder; }
    int reorderIndex() const { return m_reorderIndex; }
    QString searchFieldText() const { return m_searchFieldText; }
    // The rows a list built afresh puts the focus on.
    int categoryFocusIndex() const;
    int channelFocusIndex() const;

    const QList<LiveCategory> &categoryList() const { return m_categories; }
    const QList<LiveChannel> &allChannels() const { return m_catalogue.channels(); }
    QList<LiveChannel> displayedChannels() const;
    const LiveChannel &displayedAt(int row) const { return m_catalogue.at(m_displayed.at(row)); }
    int displayedCount() const { return int(m_displayed.size()); }
    QList<qint64> favoriteIds() const { return m_favIds; }
    bool isFavorite(qint64 streamId) const { return m_favSet.contains(streamId); }
    bool isMarked(qint64 streamId) const { return m_marked == streamId; }
    std::optional<LiveCategory> openCategory() const { return m_open; }
    std::optional<qint64> focusTarget() const { return m_focusTarget; }
    // Count and lock of a category row as shown.
    int categoryCount(const LiveCategory &c) const;
    bool categoryLocked(const LiveCategory &c) const;
    // The kid-channels list: the language label heading this row, or empty.
    QString rowHeader(int row) const;
    // The channel strip's list: the displayed channels, or all channels when none is displayed.
    int stripCount() const { return m_displayed.isEmpty() ? m_catalogue.size() : displayedCount(); }
    const LiveChannel &stripAt(int i) const { return m_displayed.isEmpty() ? m_catalogue.at(i) : displayedAt(i); }
    int stripIndexOf(qint64 streamId) const;
    // The programme grid's channels (indices into all channels): the displayed ones, or while none
    // are, every channel a search may show (no locked category; in kid mode the kid channels).
    QList<int> guideChannels() const { return m_displayed.isEmpty() ? _searchPool() : m_displayed; }
    const LiveChannel &channelAt(int index) const { return m_catalogue.at(index); }

    QCoro::Task<> _loadAll();

    // The playing channel: its row is marked and takes the focus when the list is built again.
    void markSelected(qint64 streamId);
    // While the full-screen layout covers the sidebar, a list built afresh does not take the focus.
    void setSidebarCovered(bool covered);
    // Shown as a page of its own there is no bar to keep the focus: the list loaded first takes it too.
    void setFirstListTakesFocus(bool on) { m_firstListTakesFocus = on; }
    // Back from the full-screen layout: the list comes back with the playing channel in its middle.
    void restoreAfterFullscreen();
    void dispose();

    Q_INVOKABLE void categoryActivated(int row);
    Q_INVOKABLE void channelActivated(int row);
    Q_INVOKABLE void channelLongPressed(int row);
    // A key on a channel row that the tile did not handle itself; true when consumed.
    Q_INVOKABLE bool channelKey(int row, int key, int modifiers, bool release = false);
    Q_INVOKABLE int sidebarKey(int key, int modifiers) const;
    Q_INVOKABLE int searchFieldKey(int key, int modifiers) const;
    Q_INVOKABLE void toggleFavoriteAt(int row);
    Q_INVOKABLE void searchEdited(const QString &text) { _desktopSearch(text); }
    Q_INVOKABLE void searchSubmitted();
    Q_INVOKABLE void backToCategories();
    Q_INVOKABLE void setSearchFocused(bool focused) { m_searchFocused = focused; }

signals:
    void loadingChanged();
    void showingChannelsChanged();
    void headerChanged();
    void emptyTextChanged();
    void reorderModeChanged();
    void searchFieldTextChanged();
    // The displayed channels (and so the strip's list) were rebuilt or reordered.
    void displayedChanged();
    void channelPicked(const LiveChannel &channel);
    // For the views: the search field takes the focus with its text selected (Ctrl+F).
    void searchFocusRequested();
    // The shown list makes `index` its current row, in view (centred when asked), and takes the
    // keyboard focus when told to.
    void listFocusRequested(int list, int index, bool centre, bool takeFocus);

private:
    QCoro::Task<> _selectCategory(std::optional<LiveCategory> c);
    void _toggleFavorite(qint64 streamId);
    void _enterReorderMode(int index);
    void _moveReorder(int delta);
    void _confirmReorder();
    void _cancelReorder();
    void _desktopSearch(const QString &text);
    // The channels a search looks through, in server order (indices into all channels).
    QList<int> _searchPool() const;

    QList<int> channelsFor(const std::optional<LiveCategory> &c) const;
    QList<int> favoriteIndices() const;
    bool isKidMode() const;
    bool isOpen(const char *pseudoId) const;
    void setDisplayed(QList<int> displayed);
    void setShowingChannels(bool on);
    void setReorder(bool on, int index = 0);
    void setSearchFieldText(const QString &text);
    void setFavoriteIds(QList<qint64> ids);
    void settleTexts();
    void requestListFocus(bool centre = false);

    Services m_s;
    bool m_alive = true;
    bool m_loading = true;
    LiveCatalogue m_catalogue;
    QList<LiveCategory> m_categories;
    QList<int> m_displayed;
    QList<qint64> m_favIds;
    QSet<qint64> m_favSet;
    std::optional<ParentalConfig> m_config;
    std::optional<LiveCategory> m_open;
    bool m_showingChannels = false;
    std::optional<QString> m_lastOpenedId;
    QString m_searchQuery;
    std::optional<LiveCategory> m_categoryBeforeSearch;
    // The last search, whose results a longer query narrows.
    struct LastSearch
    {
        QString folded; // its words, joined by one space
        QList<int> results;
    };
    std::optional<LastSearch> m_lastSearch;
    bool m_reorder = false;
    int m_reorderIndex = 0;
    std::optional<qint64> m_focusTarget;
    std::optional<qint64> m_marked;
    int m_generation = 0;
    QString m_searchFieldText;
    QString m_headerTitle;
    int m_headerCount = 0;
    QString m_emptyText;
    bool m_searchFocused = false;
    bool m_covered = false;
    bool m_firstListTakesFocus = false;
    bool m_focusPending = false;
    bool m_centrePending = false;

    CategoryListModel *m_categoryRows;
    ChannelListModel *m_channelRows;
};
