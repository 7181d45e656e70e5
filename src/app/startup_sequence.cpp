#include "startup_sequence.h"

#include "app_context.h"
#include "data/legacy_v6_migration.h"
#include "mpv_library.h"

#include <QQuickWindow>
#include <QTimer>

#include <stdexcept>

void StartupSequence::log(const char *message)
{
    m_ctx.startupLog.log(QLatin1String(StartupLog::kStartupTag), QString::fromUtf8(message));
}

void StartupSequence::run()
{
    // 2. The player library.
    QString mpvError;
    if (!MpvLibrary::initialize(&mpvError))
        throw std::runtime_error(("libmpv: " + mpvError).toStdString());

    // 3. The audio player used by the radio.
    m_ctx.audioPlayer.setDefaultMediaTitle(QStringLiteral("Velkaran Player"));
    m_ctx.audioPlayer.registerMpvBackend();

    // 4. The desktop window.
    m_ctx.appWindow.init();

    // 5.
    log("main: toolkit and player library initialised");

    // 6.
    m_ctx.backgroundPlayback.start();
    log("main: BackgroundPlaybackController started");

    // 7.
    m_ctx.errorHandlers.install();
    log("main: error handlers installed");

    // 8.
    m_ctx.decoderPrefs.apply();
    m_ctx.avSyncPrefs.apply();

    // 9.
    LegacyV6Migration(m_ctx.storageService, m_ctx.dataFolder).run();

    // 10.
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
        throw;
    }

    // 11. A desktop window turns with the display; every orientation is allowed as it is.
    log("main: orientations allowed (portrait up/down, landscape left/right)");

    // 12.
    log("main: starting VelkaranApp");
    startApp();
    log("main: VelkaranApp start returned");
}

void StartupSequence::startApp()
{
    m_ctx.engine.addImportPath(QStringLiteral("qrc:/"));
    m_ctx.engine.setNetworkAccessManagerFactory(&m_ctx.imageLoader);
    m_ctx.engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&m_ctx.app)},
                                       {QStringLiteral("navigator"), QVariant::fromValue(&m_ctx.navigator)},
                                       {QStringLiteral("pinDialogs"), QVariant::fromValue(&m_ctx.pinDialogs)},
                                       {QStringLiteral("miniFrame"), QVariant::fromValue(&m_ctx.miniFrame)}});
    QObject::connect(&m_ctx.engine, &QQmlApplicationEngine::objectCreationFailed, &m_ctx.app, [this] {
        m_ctx.errorHandlers.toolkitError(QStringLiteral("the root window could not be created"),
                                         QStringLiteral("qml"), QStringLiteral("VelkaranApp"));
    });
    m_ctx.engine.load(QUrl(QStringLiteral("qrc:/Velkaran/App/Main.qml")));
    const auto roots = m_ctx.engine.rootObjects();
    if (!roots.isEmpty())
        m_ctx.windowPort.attach(qobject_cast<QWindow *>(roots.first()));
    // The first screen.
    m_ctx.navigator.pushNamed(QStringLiteral("splash"));
    // The root is built on the next turn of the event loop, as a toolkit would on its first frame.
    QTimer::singleShot(0, &m_ctx.app, [this] { m_ctx.app.build(); });
}
