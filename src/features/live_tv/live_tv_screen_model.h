/*
 * Declares the model behind the live TV screen, plus three plain structs its constructor takes:
 * the services it reads and drives, the hooks it calls on the home shell, and its timer lengths.
 * The browser keeps every channel once in a server-ordered list. The displayed list, the kid
 * filter and the strip all work through integer indices into that list rather than copies of
 * channels. QML reads the state through properties, all of which notify through changed() except
 * the search text. The views forward rows, keys and clicks to the invokable methods, and the
 * underscore operations do the work, several of them as QCoro coroutines.
 */
#pragma once

#include "api/epg_entry.h"
#include "api/records.h"
#include "data/parental_service.h"
#include "live/pip_channel.h"
#include "live_list_models.h"
#include "live_player_engine_proxy.h"
#include "screen_navigator.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

// Only referred to by reference or pointer in this header, so forward declarations are enough.
class AppWindow;
class Clock;
class DeviceInfoService;
class FavoritesService;
class HostChannels;
class LiveTvController;
class PinDialogHost;
class StorageService;
class XtreamService;

// Qt requires a matching Q_LOGGING_CATEGORY definition for each of these in exactly one
// translation unit.
Q_DECLARE_LOGGING_CATEGORY(lcIptvUi)
Q_DECLARE_LOGGING_CATEGORY(lcIptvProxy)

// The screen's timers; tests run them in milliseconds.
struct LiveTvTimings
{
    // Defaults for the per-instance fields below, so a test can construct the model with shorter
    // values; for example 4000 means the controls hide after 4 seconds.
    static constexpr int kControlsHideMs = 4000;
    static constexpr int kZapToastMs = 1000;
    static constexpr int kStripIdleMs = 5000;
    static constexpr int kBackAfterFullscreenMs = 500;
    // The model keeps its own copy of this struct, so changing a caller's instance after
    // construction has no effect.
    int controlsHideMs = kControlsHideMs;
    int zapToastMs = kZapToastMs;
    int stripIdleMs = kStripIdleMs;
    int backAfterFullscreenMs = kBackAfterFullscreenMs;
};

// Everything the live TV screen uses, from the composition root.
struct LiveTvServices
{
    // Reference members make this struct impossible to default-construct or reassign, and every
    // referent must outlive any model holding a copy.
    XtreamService &xtream;
    StorageService &settings;
    FavoritesService &favorites;
    ParentalService &parental;
    PinDialogHost &pin;
    LiveTvController &controller;
    AppWindow &window;
    PlayerContext &player;
    HostChannels &hostChannels;
    // Held as const, so the model can only call const members of these two.
    const DeviceInfoService &deviceInfo;
    const Clock &clock;
    // Optional: an object with the signals paused() and resumed() (the application lifecycle).
    QObject *lifecycle = nullptr;
};

// What the screen tells the home shell while it exists.
struct LiveTvShellHooks
{
    // Default-constructed hooks are empty std::function objects, and the constructor defaults the
    // whole struct to {}.
    std::function<void(bool)> onFullscreen;
    std::function<void(bool)> onPictureInPicture;
    // (exit-full-screen hook, back hook); both empty withdraws them.
    std::function<void(std::function<void()>, std::function<bool()>)> publish;
};

// The live TV section: channel browser (categories, favourites and their order, search, PIN locks),
// playback through the screen's engine with status and programme strip, full screen with zapping and
// the channel strip, and the mini player. The views lay out and forward keys; decisions live here.
class LiveTvScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home shell's live TV section factory")
    // Browser
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(CategoryListModel *categories READ categoryRows CONSTANT)
    Q_PROPERTY(ChannelListModel *channels READ channelRows CONSTANT)
    Q_PROPERTY(StripListModel *strip READ stripRows CONSTANT)
    Q_PROPERTY(bool showingChannels READ showingChannels NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(int headerCount READ headerCount NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool reorderMode READ reorderMode NOTIFY changed)
    Q_PROPERTY(int reorderIndex READ reorderIndex NOTIFY changed)
    Q_PROPERTY(QString searchFieldText READ searchFieldText NOTIFY searchFieldTextChanged)
    Q_PROPERTY(int listGeneration READ listGeneration NOTIFY changed)
    Q_PROPERTY(int categoryFocusIndex READ categoryFocusIndex NOTIFY changed)
    Q_PROPERTY(int channelFocusIndex READ channelFocusIndex NOTIFY changed)
    // Playback
    Q_PROPERTY(LivePlayerEngineProxy *engine READ engine CONSTANT)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY changed)
    Q_PROPERTY(int status READ status NOTIFY changed)
    Q_PROPERTY(QString reconnectText READ reconnectText NOTIFY changed)
    Q_PROPERTY(QVariantList guideCards READ guideCards NOTIFY changed)
    Q_PROPERTY(bool fullscreen READ fullscreen NOTIFY changed)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY changed)
    Q_PROPERTY(QString zapToast READ zapToast NOTIFY changed)
    Q_PROPERTY(bool stripOpen READ stripOpen NOTIFY changed)
    Q_PROPERTY(int stripCursor READ stripCursor NOTIFY changed)
    Q_PROPERTY(int stripSelectedIndex READ stripSelectedIndex NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(bool pictureInPicture READ pictureInPicture NOTIFY changed)

public:
    // Ids for rows the screen adds itself next to the server's categories; each is compared as a
    // string like any other category id.
    static constexpr const char *kFavoritesId = "__favorites__";
    static constexpr const char *kKidChannelsId = "__kid_channels__";
    static constexpr const char *kSearchId = "__search__";

    // Explicit values because status() hands QML a plain int; Q_ENUM lets QML compare it by name.
    enum Status { None = 0, Buffering = 1, Reconnecting = 2, Offline = 3 };
    Q_ENUM(Status)
    enum SidebarAction { NoAction = 0, FocusSearch = 1 };
    Q_ENUM(SidebarAction)

    LiveTvScreenModel(LiveTvServices services, LiveTvShellHooks hooks = {}, LiveTvTimings timings = {},
                      QObject *parent = nullptr);
    ~LiveTvScreenModel() override;

    static QString languageLabel(const QString &code);
    static int languageIndex(const QString &code);

    // ---- browser state
    bool loading() const { return m_loading; }
    CategoryListModel *categoryRows() const { return m_categoryRows; }
    ChannelListModel *channelRows() const { return m_channelRows; }
    StripListModel *stripRows() const { return m_stripRows; }
    bool showingChannels() const { return m_showingChannels; }
    QString headerTitle() const;
    int headerCount() const;
    QString emptyText() const;
    bool reorderMode() const { return m_reorder; }
    int reorderIndex() const { return m_reorderIndex; }
    QString searchFieldText() const { return m_searchFieldText; }
    int listGeneration() const { return m_generation; }
    int categoryFocusIndex() const;
    int channelFocusIndex() const;

    // The reference stays valid only until m_categories is next reassigned or modified.
    const QList<LiveCategory> &categoryList() const { return m_categories; }
    QList<LiveChannel> displayedChannels() const;
    const QList<LiveChannel> &allChannels() const { return m_all; }
    QList<qint64> favoriteIds() const { return m_favIds; }
    bool isFavorite(qint64 streamId) const { return m_favSet.contains(streamId); }
    std::optional<LiveCategory> openCategory() const { return m_open; }
    QString searchQuery() const { return m_searchQuery; }
    std::optional<qint64> focusTarget() const { return m_focusTarget; }
    int reconnectAttempts() const { return m_reconnectAttempts; }
    // Count and lock of a category row as shown.
    int categoryCount(const LiveCategory &c) const;
    bool categoryLocked(const LiveCategory &c) const;
    // The kid-channels list: the language label heading this row, or empty.
    QString rowHeader(int row) const;
    // A displayed row maps through m_displayed into m_all; row must be below displayedCount(),
    // which QList::at asserts only in debug builds.
    const LiveChannel &displayedAt(int row) const { return m_all.at(m_displayed.at(row)); }
    int displayedCount() const { return int(m_displayed.size()); }
    // The channel strip's list: the displayed channels, or all channels when none is displayed.
    int stripCount() const { return m_displayed.isEmpty() ? int(m_all.size()) : int(m_displayed.size()); }
    // Uses the same fallback as stripCount: with 3 of 50 channels displayed, i runs 0 to 2 through
    // m_displayed, and with none displayed, i runs 0 to 49 straight into m_all.
    const LiveChannel &stripAt(int i) const { return m_displayed.isEmpty() ? m_all.at(i) : displayedAt(i); }

    // ---- playback state
    LivePlayerEngineProxy *engine() const { return m_engine; }
    bool hasSelection() const { return m_selected.has_value(); }
    std::optional<LiveChannel> selectedChannel() const { return m_selected; }
    QString selectedName() const { return m_selected ? m_selected->name : QString(); }
    bool isSelected(qint64 streamId) const { return m_selected && m_selected->stream_id == streamId; }
    int status() const;
    QString reconnectText() const;
    int reconnectAttempt() const { return m_reconnectAttempt; }
    bool opening() const { return m_opening; }
    QList<EpgEntry> guide() const { return m_guide; }
    QVariantList guideCards() const;
    bool fullscreen() const { return m_fullscreen; }
    bool controlsVisible() const { return m_controlsVisible; }
    // Returns an empty string when there is no toast; hasZapToast tells that apart from a toast
    // whose text is empty.
    QString zapToast() const { return m_zapToast.value_or(QString()); }
    bool hasZapToast() const { return m_zapToast.has_value(); }
    bool stripOpen() const { return m_stripOpen; }
    int stripCursor() const { return m_stripCursor; }
    int stripSelectedIndex() const;
    bool muted() const { return m_muted; }
    bool pictureInPicture() const { return m_pip; }
    // m_alive starts true, so the model reports disposed only after something clears it.
    bool isDisposed() const { return !m_alive; }

    // ---- browser operations
    QCoro::Task<> _loadAll();
    QCoro::Task<> _selectCategory(std::optional<LiveCategory> c);
    void _toggleFavorite(qint64 streamId);
    void _enterReorderMode(int index);
    void _moveReorder(int delta);
    void _confirmReorder();
    void _cancelReorder();
    void _desktopSearch(const QString &text);
    bool _handleBack();
    // The channels a search looks through, in server order (indices into all channels).
    QList<int> _searchPool() const;

    // ---- playback operations
    QCoro::Task<> _selectChannel(LiveChannel c);
    QCoro::Task<> _playChannel(LiveChannel c);
    void _retryChannel();
    QCoro::Task<> _loadShortEpg(qint64 streamId);
    void _enterFullscreen();
    void _exitFullscreen();
    void _toggleControls();
    void _startHideTimer();
    void _zapToNeighbour(int delta);
    void _showZapToast(const QString &name);
    void _scrollStripToChannel(int index);
    void _openStripNavigation();
    void _closeStripNavigation();
    void _stripMove(int delta);
    void _stripActivate();
    void _startStripIdleTimer();
    void _enterPiP();
    void _setPiPReady(bool ready);
    void onPiPChanged(bool on);

    // ---- what the views forward
    Q_INVOKABLE void categoryActivated(int row);
    Q_INVOKABLE void channelActivated(int row);
    Q_INVOKABLE void channelLongPressed(int row);
    // A key-down on a channel row that the tile did not handle itself; true when consumed.
    Q_INVOKABLE bool channelKey(int row, int key, int modifiers);
    // Const and returns a SidebarAction as an int, so the view acts on the answer itself, for
    // example by focusing the search field.
    Q_INVOKABLE int sidebarKey(int key, int modifiers) const;
    Q_INVOKABLE void toggleFavoriteAt(int row);
    // Each edit goes straight to _desktopSearch, once per change of the text.
    Q_INVOKABLE void searchEdited(const QString &text) { _desktopSearch(text); }
    Q_INVOKABLE void searchSubmitted();
    Q_INVOKABLE void backToCategories();
    Q_INVOKABLE void retry() { _retryChannel(); }
    Q_INVOKABLE void enterFullscreen() { _enterFullscreen(); }
    Q_INVOKABLE void exitFullscreen() { _exitFullscreen(); }
    Q_INVOKABLE void toggleControls() { _toggleControls(); }
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void enterPiP() { _enterPiP(); }
    Q_INVOKABLE bool fullscreenKey(int key);
    Q_INVOKABLE void stripClicked(int index);
    Q_INVOKABLE void controlsPoked();

    // canPop is the negation of m_fullscreen; handleBack discards _handleBack's bool result.
    bool canPop() const override { return !m_fullscreen; }
    void handleBack() override { _handleBack(); }

public slots:
    // The application lifecycle.
    void onApplicationPaused();
    void onApplicationResumed();

signals:
    // The single NOTIFY for every non-constant property except searchFieldText, so QML re-reads
    // all of them on each emission.
    void changed();
    void searchFieldTextChanged();
    // For the views: the search field takes the focus with its text selected (Ctrl+F).
    void searchFocusRequested();
    // The channel strip scrolls (animated) so that this item is centred.
    void stripScrollRequested(int index);
    // After leaving full screen: the channel list jumps, without animation, to centre this row.
    void channelListJumpRequested(int index);
    // A new keyboard focus for the full-screen layout.
    void fullscreenFocusRequested();

private:
    bool alive() const { return m_alive; }
    void setControlsVisible(bool visible);
    void start(QCoro::Task<> &&task);
    QList<int> channelsFor(const std::optional<LiveCategory> &c) const;
    QList<int> favoriteIndices() const;
    bool passesKidFilter(int index) const;
    bool isKidMode() const;
    void setDisplayed(QList<int> displayed);
    void setSearchFieldText(const QString &text);
    void attachEngineListeners();
    void publishHooks(bool withExitFullscreen);
    void restoreBrowserAfterFullscreen();
    int stripIndexOf(qint64 streamId) const;
    int readReconnectAttempts();
    void dispose();

    // Holds copies of the references, so the same objects are shared with the composition root.
    LiveTvServices m_s;
    LiveTvShellHooks m_hooks;
    LiveTvTimings m_timings;
    PipChannel m_pipChannel;
    bool m_alive = true;

    // browser
    bool m_loading = true;
    XtreamCredentials m_line;
    // Starts at 3 and is exposed unchanged by reconnectAttempts().
    int m_reconnectAttempts = 3;
    QList<LiveCategory> m_serverCategories;
    QList<LiveCategory> m_categories;
    QList<LiveChannel> m_all;
    QList<QString> m_folded;
    // Together with m_channelCategory and the kid-mode lists, this keeps per-channel data beside
    // m_all.
    QList<int> m_channelCategory; // index into m_serverCategories, -1 when none matches
    QList<QString> m_language;    // kid mode only
    QList<bool> m_kidPass;        // kid mode only
    QHash<QString, int> m_countByCategory;
    QHash<qint64, int> m_indexById;
    int m_kidCount = 0;
    // Indices into m_all in display order; empty means the strip falls back to every channel.
    QList<int> m_displayed;
    // favoriteIds() returns this list and isFavorite() checks the set, so both must change
    // together or the two answers disagree.
    QList<qint64> m_favIds;
    QSet<qint64> m_favSet;
    std::optional<ParentalConfig> m_config;
    QSet<QString> m_kidLanguages;
    std::optional<LiveCategory> m_open;
    bool m_showingChannels = false;
    std::optional<QString> m_lastOpenedId;
    QString m_searchQuery;
    std::optional<LiveCategory> m_categoryBeforeSearch;
    bool m_reorder = false;
    int m_reorderIndex = 0;
    std::optional<qint64> m_focusTarget;
    // Exposed to QML as listGeneration and notified through changed().
    int m_generation = 0;
    QString m_searchFieldText;

    // playback
    LivePlayerEngineProxy *m_engine = nullptr;
    std::optional<LiveChannel> m_selected;
    QList<EpgEntry> m_guide;
    int m_guideGeneration = 0;
    bool m_opening = false;
    bool m_forceReopen = false;
    bool m_buffering = false;
    bool m_reconnecting = false;
    bool m_offline = false;
    int m_reconnectAttempt = 0;
    bool m_muted = false;
    bool m_controlsVisible = true;
    bool m_fullscreen = false;
    std::optional<QDateTime> m_exitMoment;
    bool m_pip = false;
    std::optional<QString> m_zapToast;
    bool m_stripOpen = false;
    int m_stripCursor = 0;
    bool m_keepAwake = false;
    // Member timers stop when they are destroyed with the model, and their lengths come from
    // m_timings.
    QTimer m_hideTimer;
    QTimer m_toastTimer;
    QTimer m_stripIdleTimer;
    // Kept so the engine listeners can be disconnected as a group.
    QList<QMetaObject::Connection> m_engineConnections;

    // Raw pointers with no initializer here, exposed as CONSTANT properties, so they must be set
    // during construction and not replaced.
    CategoryListModel *m_categoryRows;
    ChannelListModel *m_channelRows;
    StripListModel *m_stripRows;
};
