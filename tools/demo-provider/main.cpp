// Serves a believable Xtream Codes catalogue on loopback for ./dev demo:
//   velkaran-demo-provider [--port N] [--user NAME] [--password PASSWORD]
// Prints VELKARAN_DEMO_URL=, VELKARAN_DEMO_USER= and VELKARAN_DEMO_PASSWORD= lines, then serves until
// SIGINT or SIGTERM.
#include "support/fake_provider.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMetaObject>

#include <csignal>
#include <cstdio>
#include <thread>

int main(int argc, char **argv)
{
    // Block the stop signals before any thread starts; one thread waits for them.
    sigset_t stopSignals;
    // Only SIGINT and SIGTERM are blocked; every later thread inherits this mask, so none of them
    // runs the default handler that would end the process before provider.stop() is reached.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: a free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("User name of the demo line."),
                                  QStringLiteral("name"), QStringLiteral("demo"));
    QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("Password of the demo line."),
                                      QStringLiteral("password"), QStringLiteral("velkaran"));
    parser.addOptions({portOption, userOption, passwordOption});
    parser.process(app);

    FakeProvider provider;
    // A port of 0 lets the provider pick a free one, and baseUrl() then reports the real port.
    if (!provider.start(quint16(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "velkaran-demo-provider: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    // The demo catalogue is built from baseUrl(), so it can only be set after start has fixed the
    // port.
    provider.setCatalogue(FakeCatalogue::demo(provider.baseUrl()));
    provider.setCredentials(parser.value(userOption), parser.value(passwordOption));

    std::printf("VELKARAN_DEMO_URL=%s\nVELKARAN_DEMO_USER=%s\nVELKARAN_DEMO_PASSWORD=%s\n", qPrintable(provider.baseUrl()),
                qPrintable(provider.username()), qPrintable(provider.password()));
    // Flushing matters because stdout may be a pipe, which is fully buffered, and whatever reads
    // these lines would otherwise wait.
    std::fflush(stdout);

    std::thread waiter([&app, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // quit is queued onto the application's own thread instead of being called from the waiter
        // thread.
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    // The thread is detached and never joined, so the process can end after exec returns.
    waiter.detach();
    const int code = app.exec();
    provider.stop();
    return code;
}
