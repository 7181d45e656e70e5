#include "app_context.h"
#include "app_theme.h"
#include "command_line.h"
#include "guarded_application.h"
#include "log/error_handlers.h"
#include "log/console.h"
#include "log/log_file_receiver.h"
#include "mpv_client.h"
#include "platform/single_instance.h"
#include "platform/allocator_policy.h"
#include "startup_sequence.h"

#include <QFont>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>
#include <QQuickWindow>
#include <QWindow>
#include <QSGRendererInterface>

#include "build_settings.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_AuthPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_HomePlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_LiveTvPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_CatchupPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_MoviesPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_RadioPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_KidsPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_SeriesPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_DiscoverPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_AppPlugin)

namespace {
constexpr int kAtlasSide = 512;
// Players end on a thread of their own; one stuck on a stream that will not stop may not hold the exit.
constexpr int kPlayerTeardownWaitMs = 3000;

void bringToFront()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible())
            continue;
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->raise();
        window->requestActivate();
    }
}
} // namespace


int main(int argc, char *argv[])
{
    // Answered before anything needs a display, so it works on a machine without one.
    if (const std::optional<int> done = answerCommandLine(argc, argv))
        return *done;
    applyAllocatorPolicy();
    // The video surface renders libmpv through OpenGL, so Qt Quick uses it on every platform.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // Small pictures share one texture atlas, allocated whole at its full size on first use. Ours are
    // a few icons; the default atlas costs 16 MiB where OpenGL is rendered in software.
    for (const char *side : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"})
        if (!qEnvironmentVariableIsSet(side))
            qputenv(side, QByteArray::number(kAtlasSide));

    GuardedApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("velkaran"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velkaran Player"));
    QGuiApplication::setApplicationVersion(QString::fromLatin1(BuildSettings::kAppVersion));
    // The window's app id and the desktop entry that describes it.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(BuildSettings::kAppId));
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setFont(QFont(AppTheme().fontFamily));

    const QString dataFolder = AppContext::defaultDataFolder();
    // Settled before the store is opened: a second client must not touch it.
    const std::unique_ptr<SingleInstance> instance = makeSingleInstance(dataFolder);
    switch (instance->claim()) {
    case SingleInstance::Claim::running:
        consoleLine(QStringLiteral("[INSTANCE] ") + instance->reason() + QStringLiteral("; this start ends"));
        return 0;
    case SingleInstance::Claim::unknown:
        consoleLine(QStringLiteral("[INSTANCE] no check for another client: ") + instance->reason());
        break;
    case SingleInstance::Claim::claimed:
        consoleLine(QStringLiteral("[INSTANCE] ") + instance->reason());
        break;
    }
    QObject::connect(instance.get(), &SingleInstance::raiseRequested, &application, [] {
        consoleLine(QStringLiteral("[INSTANCE] a second start asked for this window: brought to the front"));
        bringToFront();
    });

    int rc = 0;
    {
        AppContext context(dataFolder, AppStorage::openDefault());
        application.handlers = &context.errorHandlers;

        // This desktop's host side of "velkaran/log": a capped log file beside the store.
        context.hostChannels.setReceiver(QString::fromLatin1(HostChannels::kLog),
                                         LogFileReceiver(dataFolder + QStringLiteral("/velkaran.log")));

        try {
            StartupSequence(context).run();
        } catch (...) {
            context.errorHandlers.uncaught(std::current_exception());
            return 1;
        }
        rc = application.exec();
        application.handlers = nullptr;
    }
    if (!MpvCore::finishTeardowns(kPlayerTeardownWaitMs)) {
        consoleLine(QStringLiteral("[WIN-PLAYER] a player did not end in time; leaving without waiting for it"));
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    return rc;
}
