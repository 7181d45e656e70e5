/*
 * Registers the factories for the three sign-in screens; each lambda keeps its own copy of the
 * service references, and each call builds a new model.
 */
#include "auth_screens.h"

#include "login_model.h"

void registerAuthScreens(ScreenNavigator &navigator, AuthServices s)
{
    navigator.registerScreen(QStringLiteral("splash"), [s] {
        return std::make_unique<SplashModel>(s.storage, s.secureStorage, s.latency, s.network, s.startupLog, s.errors,
                                             s.splash);
    });
    navigator.registerScreen(QStringLiteral("login"), [s] { return std::make_unique<LoginModel>(s.portal, s.storage, s.errors, &s.watchHistory); });
    navigator.registerScreen(QStringLiteral("preloading"), [s] {
        return std::make_unique<PreloadingModel>(s.xtream, s.storage, s.errors, s.preloading);
    });
}
