/*
 * Builds the home shell on real storage, parental, PIN and live-TV services over a temporary
 * store, with a manual clock, a recording launcher and a temporary folder for the update service.
 * The members are declared so that each one can take references to those above it, and they are
 * built in that order. build must run before updates or shell is used. It creates the update
 * service for the given server first, then the shell that takes it along with the chosen
 * update-check delay.
 */
#pragma once

#include "support/recording_launcher.h"
#include "support/temp_store.h"

#include "data/parental_service.h"
#include "pin_dialog_host.h"
#include "home_shell_model.h"
#include "live_tv_controller.h"
#include "maintenance/update_service.h"
#include "platform/clock.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <memory>

// The home shell over real services in a temporary store; the update server and the delay of its
// check are the test's.
struct HomeParts
{
    TempStore temp;
    StorageService settings{*temp.storage};
    SecureStorageHelper helper{*temp.storage};
    // 8517 is the PIN the home screen tests type as the correct one; other entries are refused.
    ParentalService parental{settings, helper, QStringLiteral("8517")};
    PinDialogHost pin{parental};
    LiveTvController live;
    QNetworkAccessManager network;
    ManualClock clock;
    QTemporaryDir folder;
    RecordingLauncher launcher;
    // Left empty by the constructor and filled by build, so that a test can choose the update
    // server and the delay.
    std::unique_ptr<UpdateService> updates;
    std::unique_ptr<HomeShellModel> shell;

    void build(const QString &updateServer, int updateDelayMs)
    {
        updates = std::make_unique<UpdateService>(network, clock, updateServer,
                                                  UpdateService::Running{QStringLiteral("7.0.0"), QStringLiteral("700")},
                                                  folder.path());
        HomeShellTimings timings;
        timings.updateCheckDelayMs = updateDelayMs;
        shell = std::make_unique<HomeShellModel>(parental, settings, pin, live, *updates, launcher, clock, timings);
    }
};
