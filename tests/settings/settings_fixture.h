/*
 * Builds the settings section over real services for tests: a store in a temporary folder, a fake
 * provider as the line's server and update server, a manual clock and a recording launcher.
 * Members are built in declaration order, and each takes references to members declared above it.
 * Construction only sets the message time and registers two marker screens. start() must succeed
 * before services() or open(), since it starts the provider, stores its line and only then creates
 * the update and latency services that services() dereferences. open() builds a fresh section, and
 * item() and enterPin() act on it and on the PIN host.
 */
#pragma once

#include "support/fake_provider.h"
#include "support/recording_launcher.h"
#include "support/temp_store.h"

#include "api/xtream_service.h"
#include "data/parental_service.h"
#include "data/player_prefs.h"
#include "maintenance/latency_service.h"
#include "maintenance/update_service.h"
#include "pin_dialog_host.h"
#include "platform/clock.h"
#include "screen_navigator.h"
#include "settings_section.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QNetworkAccessManager>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace SettingsTest {

// A screen that only marks where the navigator is.
class MarkerScreen : public ScreenModel
{
public:
    // Keeps the route name so a test can see which registered screen the navigator built.
    explicit MarkerScreen(QString name) : ScreenModel(QUrl()), name(std::move(name)) {}
    QString name;
};

// The settings over real services: a real store in a temporary folder, the fake provider as the
// line's server and the update server, latency probes against it too.
struct Fixture
{
    FakeProvider provider;
    TempStore temp;
    // The plain settings store and the secure helper share one temporary storage, so values
    // written through either are seen by the services built on them.
    StorageService settings{*temp.storage};
    SecureStorageHelper helper{*temp.storage};
    DecoderPrefs decoder{helper};
    VodPlayerPrefs vodPrefs{helper};
    // Takes the decoder prefs too, which is why those are declared first.
    LivePlayerPrefs livePrefs{helper, decoder};
    CompatibilityModePrefs compat{helper};
    ReconnectAttempts reconnect{settings};
    TrackLanguagePrefs trackLanguages{helper};
    ParentalService parental{settings, helper, QStringLiteral("8517")};
    PinDialogHost pin{parental};
    ManualClock clock;
    XtreamService xtream{settings, clock};
    QNetworkAccessManager network;
    QTemporaryDir updateFolder;
    RecordingLauncher launcher;
    // Stays null until start() succeeds; services() dereferences both, so it must not run before
    // that.
    std::unique_ptr<UpdateService> updates;
    std::unique_ptr<LatencyService> latency;
    ScreenNavigator navigator;
    SettingsTimings timings;
    std::unique_ptr<SettingsSection> section;

    Fixture()
    {
        // A minute keeps any shown message up for the whole of a test step.
        timings.messageMs = 60000;
        navigator.registerScreen(QStringLiteral("login"), [] { return std::make_unique<MarkerScreen>(QStringLiteral("login")); });
        navigator.registerScreen(QStringLiteral("home"), [] { return std::make_unique<MarkerScreen>(QStringLiteral("home")); });
    }

    bool start()
    {
        // If the provider cannot listen, nothing after it is built and the caller's QVERIFY fails.
        if (!provider.start())
            return false;
        provider.storeLine(settings);
        // The update service asks the provider's base URL, reports itself as running "7.0.0" build
        // "700", and downloads into the temporary folder.
        updates = std::make_unique<UpdateService>(network, clock, provider.baseUrl(),
                                                  UpdateService::Running{QStringLiteral("7.0.0"), QStringLiteral("700")},
                                                  updateFolder.path());
        latency = std::make_unique<LatencyService>(
            QList<LatencyService::Endpoint>{{QStringLiteral("Akamai Amsterdam"), provider.baseUrl()}});
        return true;
    }

    SettingsServices services()
    {
        // Passes the services by reference; the speed test reads a file from the provider, and the
        // track-language prefs are passed by pointer.
        return SettingsServices{settings, xtream, parental, pin, decoder, vodPrefs, livePrefs, compat, reconnect,
                                *updates, launcher, *latency, navigator, clock, QStringLiteral("7.0.0"),
                                QStringLiteral("https://velkaran.tv/privacidade"),
                                {QUrl(provider.baseUrl() + QStringLiteral("/speedtest.bin"))}, &trackLanguages};
    }

    SettingsSection &open()
    {
        // The new section is built before the old one is released, so the previous section lives
        // until the assignment.
        section = std::make_unique<SettingsSection>(services(), timings);
        return *section;
    }

    // The item of the shown section with that id.
    SettingsItem item(const QString &id) const { return section->items()->find(id); }

    // Types a PIN into the open PIN dialog; its 4th character submits it.
    bool enterPin(const QString &pinText)
    {
        // Waits up to five seconds for the host to show a dialog; false means no dialog appeared
        // and nothing was typed.
        if (!QTest::qWaitFor([&] { return pin.current() != nullptr; }, 5000))
            return false;
        pin.current()->setText(pinText);
        return true;
    }
};

} // namespace SettingsTest
