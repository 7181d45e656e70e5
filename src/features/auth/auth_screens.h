#pragma once

#include "splash_model.h"
#include "preloading_model.h"

class DesktopPortal;
class ErrorHandlers;
class LatencyService;
class QNetworkAccessManager;
class ScreenNavigator;
class SecureStorageHelper;
class StartupLog;
class StorageService;
class WatchHistoryService;
class XtreamService;

// What the way-in screens need, handed down from the composition root.
struct AuthServices
{
    StorageService &storage;
    SecureStorageHelper &secureStorage;
    LatencyService &latency;
    QNetworkAccessManager &network; // the shared HTTP client
    StartupLog &startupLog;
    DesktopPortal &portal;
    XtreamService &xtream;
    ErrorHandlers &errors;
    WatchHistoryService &watchHistory;
    SplashTimings splash = SplashTimings();
    PreloadingTimings preloading = PreloadingTimings();
};

// Registers "splash", "login" and "preloading" on the navigator. The preloading screen leads to
// "home", which the application registers (the home shell).
void registerAuthScreens(ScreenNavigator &navigator, AuthServices services);
