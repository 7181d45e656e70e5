// An error thrown by an event handler after start-up is logged under "Zone" and the process goes on.
#include "guarded_application.h"
#include "log/console.h"
#include "log/startup_log.h"
#include "platform/host_channels.h"

#include <QTimer>

#include <cstdio>
#include <stdexcept>

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    HostChannels channels;
    StartupLog log(channels);
    ErrorHandlers handlers(log);
    // Handlers are wired before exec so the throwing timer below has somewhere to report.
    app.handlers = &handlers;

    QStringList lines;
    // Every console line is collected into lines for the check after the loop ends.
    ConsoleTap tap([&](const QString &line) { lines << line; });
    int after = 0;
    // Throw at 0 ms, a normal event at 10 ms that must still run, quit at 50 ms.
    QTimer::singleShot(0, &app, [] { throw std::runtime_error("handler failed"); });
    QTimer::singleShot(10, &app, [&] { ++after; });
    QTimer::singleShot(50, &app, [&] { app.quit(); });
    app.exec();

    // Passes only when both the UNCAUGHT marker and the exception text were logged and the later
    // timer ran exactly once.
    const bool logged = lines.join(QLatin1Char('\n')).contains(QStringLiteral("UNCAUGHT: ")) &&
                        lines.join(QLatin1Char('\n')).contains(QStringLiteral("handler failed"));
    if (!logged || after != 1) {
        std::fprintf(stderr, "FAIL: logged=%d, later events=%d\n%s\n", logged, after,
                     qPrintable(lines.join(QLatin1Char('\n'))));
        return 1;
    }
    std::printf("PASS: an error in an event handler is logged and the process goes on\n");
    return 0;
}
