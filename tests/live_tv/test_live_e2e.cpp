// The real binary against a demo catalogue on loopback, real libmpv, real key presses through the X
// server: sign in, open Live TV, open a category, play, full screen, zap, channel strip, mini player.
#include "support/app_process.h"
#include "support/fake_provider.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
bool run(const QString &program, const QStringList &arguments, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

bool keys(const QStringList &names)
{
    for (const QString &k : names) {
        if (!run(QStringLiteral("xdotool"), {QStringLiteral("key"), k}))
            return false;
        QTest::qWait(250);
    }
    return true;
}

// The rectangle on the screen of the visible window of that process (there is no window manager).
QRect windowOf(qint64 pid)
{
    QByteArray ids;
    if (!run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--pid", QString::number(pid)}, &ids))
        return {};
    const QByteArray id = ids.trimmed().split('\n').last();
    QByteArray out;
    if (!run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", QString::fromLatin1(id)}, &out))
        return {};
    QHash<QString, int> v;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> kv = line.split('=');
        if (kv.size() == 2)
            v.insert(QString::fromLatin1(kv[0]), kv[1].toInt());
    }
    return {v.value("X"), v.value("Y"), v.value("WIDTH"), v.value("HEIGHT")};
}

QImage screen(const QString &name)
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.mkpath(QStringLiteral("screenshots"));
    const QString xwd = dir.filePath(QStringLiteral("screenshots/") + name + QStringLiteral(".xwd"));
    const QString png = dir.filePath(QStringLiteral("screenshots/") + name + QStringLiteral(".png"));
    run(QStringLiteral("xwd"), {"-root", "-silent", "-out", xwd});
    run(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-i", xwd, png});
    QFile::remove(xwd);
    return QImage(png);
}

double litShare(const QImage &image, const QRect &r)
{
    int lit = 0, total = 0;
    for (int y = r.top(); y < r.bottom(); y += 6)
        for (int x = r.left(); x < r.right(); x += 6) {
            const QColor c = image.pixelColor(x, y);
            lit += (c.red() + c.green() + c.blue()) > 60 ? 1 : 0;
            ++total;
        }
    return total ? double(lit) / total : 0;
}
} // namespace

class TestLiveE2e : public QObject
{
    Q_OBJECT

private slots:
    void signInWatchZapAndFloat()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        FakeProvider provider;
        QVERIFY(provider.start());
        provider.setCatalogue(FakeCatalogue::demo(provider.baseUrl(), 60, 40, 10));
        QTemporaryDir home, profile;
        QProcessEnvironment env = AppProcess::environment(home, profile);
        AppProcess::pointAt(env, provider.baseUrl());

        AppProcess app;
        QVERIFY(app.start(QStringLiteral(VELKARAN_BINARY), env));
        auto cleanup = qScopeGuard([&] { app.stop(); });

        QVERIFY2(app.waitFor("[NAV] open login", 30000), app.out.constData());
        QTest::qWait(800);
        QVERIFY(run(QStringLiteral("xdotool"), {"type", "--delay", "40", provider.username()}));
        QVERIFY(keys({"Return"}));
        QVERIFY(run(QStringLiteral("xdotool"), {"type", "--delay", "40", provider.password()}));
        QVERIFY(keys({"Return"}));
        QVERIFY2(app.waitFor("[NAV] open home", 60000), app.out.constData());
        QTest::qWait(1500);

        // The bar has the focus on "Início": Right, OK opens Live TV.
        QVERIFY(keys({"Right", "Return"}));
        QVERIFY2(app.waitFor("initial engine: PlayerEngine.native", 10000), app.out.constData());
        QTest::qWait(1500);
        screen(QStringLiteral("e2e_live_categories"));

        // Down into the section (search field, then the category list), Down to the first server
        // category, OK opens it; OK on its first channel plays it.
        QVERIFY(keys({"Down", "Down", "Down", "Return"}));
        QTest::qWait(800);
        screen(QStringLiteral("e2e_live_channels"));
        QVERIFY(keys({"Return"}));
        QVERIFY2(app.waitFor("_selectChannel:", 10000), app.out.constData());
        const QRect win = windowOf(app.process.processId());
        QVERIFY(win.isValid());
        const QRect video(win.x() + int(win.width() * 0.26) + 20, win.y() + 60, int(win.width() * 0.74) - 40,
                          int(win.height() * 0.9 * 0.7) - 80);
        QImage shot;
        QVERIFY(QTest::qWaitFor(
            [&] {
                shot = screen(QStringLiteral("e2e_live_playing"));
                return litShare(shot, video) > 0.3;
            },
            20000));

        // OK again: full screen. Down zaps, Right opens the channel strip.
        QVERIFY(keys({"Return"}));
        QVERIFY2(app.waitFor("_enterFullscreen called", 5000), app.out.constData());
        QTest::qWait(1500);
        screen(QStringLiteral("e2e_live_fullscreen"));
        const qsizetype zapsBefore = app.out.count("_selectChannel:");
        QVERIFY(keys({"Down"}));
        QVERIFY(QTest::qWaitFor([&] { return app.read().count("_selectChannel:") > zapsBefore; }, 5000));
        screen(QStringLiteral("e2e_live_zap"));
        QVERIFY(keys({"Right"}));
        QTest::qWait(500);
        screen(QStringLiteral("e2e_live_strip"));
        QVERIFY(keys({"Escape"}));

        // The mini player: the picture-in-picture button of the full-screen top bar.
        QVERIFY(keys({"m"})); // any key shows the controls
        const QRect full = windowOf(app.process.processId());
        QVERIFY(run(QStringLiteral("xdotool"), {"mousemove", QString::number(full.right() - 36), QString::number(full.top() + 36),
                                                 "click", "1"}));
        QTest::qWait(2000);
        const QRect mini = windowOf(app.process.processId());
        screen(QStringLiteral("e2e_live_mini"));
        QVERIFY2(mini.width() < full.width(), qPrintable(QStringLiteral("%1 vs %2").arg(mini.width()).arg(full.width())));

        // Double click returns to the full window.
        QVERIFY(run(QStringLiteral("xdotool"), {"mousemove", QString::number(mini.center().x()), QString::number(mini.center().y()),
                                                 "click", "--repeat", "2", "--delay", "80", "1"}));
        QTest::qWait(1500);
        screen(QStringLiteral("e2e_live_back_from_mini"));
        QVERIFY(windowOf(app.process.processId()).width() > mini.width());
        QVERIFY(!app.read().contains(provider.password().toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TestLiveE2e)
#include "test_live_e2e.moc"
