#pragma once

#include "background_playback_controller.h"
#include "qt_window_port.h"
#include "velkaran_app.h"

#include "audio_player.h"
#include "live_tv_controller.h"
#include "platform/keep_awake.h"
#include "player_context.h"
#include "data/desktop_audio.h"
#include "data/picture_formats.h"
#include "data/player_prefs.h"
#include "log/error_handlers.h"
#include "log/startup_log.h"
#include "platform/clock.h"
#include "platform/device_info_service.h"
#include "platform/host_channels.h"
#include "storage/app_storage.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"
#include "window/app_window.h"

#include "api/desktop_portal.h"
#include "api/xtream_service.h"
#include "data/favorites_service.h"
#include "data/following_new_episodes_service.h"
#include "data/following_service.h"
#include "data/recommendations_service.h"
#include "data/watch_history_service.h"
#include "auth_screens.h"
#include "cached_image_loader.h"
#include "maintenance/latency_service.h"
#include "maintenance/update_service.h"
#include "data/parental_service.h"
#include "pin_dialog_host.h"
#include "platform/process_launcher.h"
#include "mini_player_frame_model.h"
#include "screen_navigator.h"
#include "series_detail_wrapper.h"

#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>

#include <QDir>

#include "build_settings.h"

#include <functional>
#include <memory>

// The composition root: every service exists once per process, here, and is handed down.
class AppContext
{
public:
    // dataFolder holds the store, the key file, the log file and the migration marker.
    AppContext(QString dataFolder, std::unique_ptr<AppStorage> storage);

    static QString defaultDataFolder();

    QString dataFolder;
    SystemClock clock;
    // The shared HTTP client; every request states its own limits (HttpFetch).
    QNetworkAccessManager network;
    HostChannels hostChannels;
    StartupLog startupLog{hostChannels};
    ErrorHandlers errorHandlers{startupLog};
    std::unique_ptr<AppStorage> storage;
    StorageService storageService{*storage};
    SecureStorageHelper secureStorage{*storage};
    DecoderPrefs decoderPrefs{secureStorage};
    VodPlayerPrefs vodPlayerPrefs{secureStorage};
    LivePlayerPrefs livePlayerPrefs{secureStorage, decoderPrefs};
    CompatibilityModePrefs compatibilityModePrefs{secureStorage};
    AvSyncPrefs avSyncPrefs{secureStorage};
    TrackLanguagePrefs trackLanguagePrefs{secureStorage};
    PictureFormatStore pictureFormats{secureStorage};
    ReconnectAttempts reconnectAttempts{storageService};
    DesktopAudio desktopAudio{storageService};
    QtWindowPort windowPort;
    AppWindow appWindow{windowPort, storageService, desktopAudio};
    AudioPlayer audioPlayer;
    // Playback: what every engine, proxy and VodPlayer is built with, and the live TV link.
    ScreenSaverKeepAwake keepAwake;
    PlayerContext playerContext{desktopAudio, decoderPrefs, vodPlayerPrefs, livePlayerPrefs,
                                compatibilityModePrefs, keepAwake, {}, {}, {}, &trackLanguagePrefs,
                                &pictureFormats};
    LiveTvController liveTvController;
    BackgroundPlaybackController backgroundPlayback;
    DeviceInfoService deviceInfo;
    VelkaranApp app{startupLog, appWindow};
    DesktopPortal portal;
    XtreamService xtream{storageService, clock};
    // User data over the encrypted store.
    WatchHistoryService watchHistory{secureStorage, clock};
    FavoritesService favorites{secureStorage};
    FollowingService following{secureStorage, clock};
    RecommendationsService recommendations{watchHistory};
    FollowingNewEpisodesService followingNewEpisodes{xtream, following, watchHistory, clock};
    LatencyService latency;
    // Parental control, kid mode and the one PIN dialog every screen asks through.
    ParentalService parental{storageService, secureStorage, QString::fromLatin1(BuildSettings::kDefaultParentalPin)};
    PinDialogHost pinDialogs{parental};
    SystemProcessLauncher processLauncher;
    UpdateService updates{network, clock, UpdateService::defaultBaseUrl(),
                          UpdateService::Running{QString::fromLatin1(BuildSettings::kAppVersion),
                                                 QString::fromLatin1(BuildSettings::kBuildNumber)},
                          dataFolder + QStringLiteral("/updates")};
    CachedImageLoaderFactory imageLoader{dataFolder + QStringLiteral("/cache/images")};
    // The root navigator; Escape and the mini player's close reach it through app.back().
    ScreenNavigator navigator;
    MiniPlayerFrameModel miniFrame{appWindow, desktopAudio, [this] { app.back(); }};
    QQmlApplicationEngine engine;

    // Opens a series or one of its episodes from any section.
    std::unique_ptr<SeriesLauncher> seriesLauncher;

    // Registers every screen the navigator can open by name; "home" is where the preloading screen leads.
    void registerScreens();
    // The full-screen player for a movie or an episode, from a position in seconds (0: the start).
    std::unique_ptr<ScreenModel> playerScreen(const QString &address, const QString &title, const QString &subtitle,
                                              qint64 startSeconds);
};
