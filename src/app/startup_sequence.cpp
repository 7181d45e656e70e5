/*
 * Runs the start-up steps in a fixed order on one shared context, logging progress under the
 * start-up tag. run calls each private step in turn. The player library, audio player and window
 * come first. Then background playback, error handlers, player preferences, the data migration and
 * device info are set up. The QML engine is loaded last. Any exception stops run at its step, so
 * later steps, startApp included, never run. The root object's build is put off until the next
 * event-loop turn.
 */
#include "startup_sequence.h"

#include "app_context.h"
#include "data/legacy_v6_migration.h"
#include "focus_guard.h"
#include "focus_trace.h"
#include "frame_trace.h"
#include "mpv_library.h"

#include <QQuickWindow>
#include <QTimer>

#include <stdexcept>

// Converts the UTF-8 message and logs it under StartupLog::kStartupTag, so every step's line
// carries the same tag.
void StartupSequence::log(const char *message)
{
    m_ctx.startupLog.log(QLatin1String(StartupLog::kStartupTag), QString::fromUtf8(message));
}

// Each step starts only after the one before it returns. A throw from any step leaves every later
// step, including startApp, undone.
void StartupSequence::run()
{
    initialisePlayerLibrary();
    prepareAudioPlayer();
    m_ctx.appWindow.init();
    log("main: toolkit and player library initialised");
    startBackgroundPlayback();
    installErrorHandlers();
    loadPlayerPreferences();
    // The migration object is a temporary: it is built, run and destroyed on this one line.
    LegacyV6Migration(m_ctx.storageService, m_ctx.dataFolder).run();
    initialiseDeviceInfo();
    allowAllOrientations();
    log("main: starting VelkaranApp");
    startApp();
    log("main: VelkaranApp start returned");
}

void StartupSequence::initialisePlayerLibrary()
{
    MpvLibrary::prepare();
}

// The audio player plays the radio stations.
void StartupSequence::prepareAudioPlayer()
{
    m_ctx.audioPlayer.setDefaultMediaTitle(QStringLiteral("Velkaran Player"));
    m_ctx.audioPlayer.registerMpvBackend();
}

void StartupSequence::startBackgroundPlayback()
{
    m_ctx.backgroundPlayback.start();
    log("main: BackgroundPlaybackController started");
}

void StartupSequence::installErrorHandlers()
{
    m_ctx.errorHandlers.install();
    log("main: error handlers installed");
}

void StartupSequence::loadPlayerPreferences()
{
    m_ctx.decoderPrefs.apply();
    m_ctx.avSyncPrefs.apply();
}

void StartupSequence::initialiseDeviceInfo()
{
    // On success both flags are logged as "true"/"false". On a std::exception, what() and the
    // current stack trace are logged first, and then the same exception is rethrown.
    try {
        m_ctx.deviceInfo.initialize();
        m_ctx.startupLog.log(QLatin1String(StartupLog::kStartupTag),
                             QStringLiteral("main: DeviceInfoService init ok (isTV=%1, needsConfirmation=%2)")
                                 .arg(m_ctx.deviceInfo.isTV() ? "true" : "false",
                                      m_ctx.deviceInfo.needsConfirmation() ? "true" : "false"));
    } catch (const std::exception &error) {
        m_ctx.startupLog.log(QLatin1String(StartupLog::kStartupTag),
                             QStringLiteral("main: DeviceInfoService FAILED: ") + QString::fromUtf8(error.what())
                                 + QLatin1Char('\n') + ErrorHandlers::currentStackTrace());
        // Rethrowing instead of swallowing is what makes a device-info failure stop run before the
        // app starts.
        throw;
    }
}

// A desktop window turns with the display; every orientation is allowed as it is.
void StartupSequence::allowAllOrientations()
{
    log("main: orientations allowed (portrait up/down, landscape left/right)");
}

void StartupSequence::startApp()
{
    m_ctx.engine.addImportPath(QStringLiteral("qrc:/"));
    m_ctx.engine.setNetworkAccessManagerFactory(&m_ctx.imageLoader);
    // Initial properties are given before load so the root object receives them when it is
    // created. Each property carries a pointer to a context member, not a copy of it.
    m_ctx.engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&m_ctx.app)},
                                       {QStringLiteral("navigator"), QVariant::fromValue(&m_ctx.navigator)},
                                       {QStringLiteral("pinDialogs"), QVariant::fromValue(&m_ctx.pinDialogs)},
                                       {QStringLiteral("miniFrame"), QVariant::fromValue(&m_ctx.miniFrame)}});
    // Connected before load so that a failed root creation during load reaches the error handlers.
    // With &m_ctx.app as the context object, the connection ends if the app object is destroyed.
    QObject::connect(&m_ctx.engine, &QQmlApplicationEngine::objectCreationFailed, &m_ctx.app, [this] {
        m_ctx.errorHandlers.toolkitError(QStringLiteral("the root window could not be created"),
                                         QStringLiteral("qml"), QStringLiteral("VelkaranApp"));
    });
    m_ctx.engine.load(QUrl(QStringLiteral("qrc:/Velkaran/App/Main.qml")));
    const auto roots = m_ctx.engine.rootObjects();
    // With no root object, the window port, the traces and the focus guard are all skipped, yet
    // the splash route is still pushed and build is still scheduled.
    if (!roots.isEmpty()) {
        // qobject_cast yields null when the first root is not a QWindow (or QQuickWindow), and
        // that null is what these calls then receive.
        m_ctx.windowPort.attach(qobject_cast<QWindow *>(roots.first()));
        traceFocusIfAsked(qobject_cast<QWindow *>(roots.first()));
        traceFramesIfAsked(qobject_cast<QWindow *>(roots.first()));
        FocusGuard::install(qobject_cast<QQuickWindow *>(roots.first()), [this](const QString &message) {
            m_ctx.startupLog.log(QStringLiteral("FOCUS-LOST"), message);
        });
    }
    // The first screen.
    m_ctx.navigator.pushNamed(QStringLiteral("splash"));
    // The root is built on the next turn of the event loop, as a toolkit would on its first frame.
    QTimer::singleShot(0, &m_ctx.app, [this] { m_ctx.app.build(); });
}
