// The real binary against a demo catalogue on loopback, real libmpv, keys only through the X server:
// sign in, open "Filmes", a movie, "Reproduzir", full screen, seek, Back; the movie then offers to
// continue where it was left.
#include "support/e2e_run.h"
#include "support/key_driver.h"
#include "support/fake_provider.h"
#include "support/x_driver.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace XDriver;

class TestMoviesE2e : public QObject
{
    Q_OBJECT

private slots:
    void watchSeekLeaveAndResume()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        E2eRun client;
        const QString problem = client.prepare(20, 40, 5);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        FakeProvider &provider = client.provider;
        QFile feature(QDir(FakeProvider::mediaDir()).filePath(QStringLiteral("feature.ts")));
        QVERIFY(feature.open(QIODevice::ReadOnly));
        provider.setOverride(QStringLiteral("/movie/"), {.body = feature.readAll(), .contentType = "video/mp2t"});

        QVERIFY(client.start());
        AppProcess &app = client.app;
        // A screenshot once screen transitions have settled: two shots in a row alike.
        auto settledScreen = [&](const QString &name) {
            QImage last;
            return QTest::qWaitFor([&] {
                const QImage now = screen(name);
                const bool same = !last.isNull() && now == last;
                last = now;
                return same;
            }, 10000);
        };
        const KeyDriver keys{app};
        // A key that met no focus yet (the window still settling) is pressed again while the focus stays put.
        auto press = [&](const char *keyName, const char *then) {
            const QByteArray before = app.focused();
            for (int attempt = 0; attempt < 3; ++attempt) {
                if (!key(QString::fromLatin1(keyName)))
                    return false;
                if (QTest::qWaitFor([&] { return app.focused() != before; }, 5000))
                    break;
            }
            return keys.focusIs(then);
        };

        QVERIFY2(keys.signIn(provider.username(), provider.password()), app.out.constData());

        // "Filmes" is the third button; Down enters the section on "Todos", Right reaches the grid.
        QVERIFY(keys.focusIs("tab_0"));
        QVERIFY(press("Right", "tab_1"));
        QVERIFY(press("Right", "tab_2"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[MOVIES] catalogue: 40 movies", 20000), app.out.constData());
        QVERIFY(press("Down", "movies_first_category"));
        screen(QStringLiteral("e2e_movies_browser"));
        QVERIFY(key(QStringLiteral("Right")));
        QVERIFY(QTest::qWaitFor([&] { return app.focused().startsWith("movie_"); }, 20000));
        const QByteArray tile = app.focused();
        const QByteArray id = tile.mid(6);

        // OK opens the details; "Reproduzir" takes the focus once they have loaded.
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[MOVIES] open " + id, 10000), app.out.constData());
        QVERIFY(keys.focusIs("playButton"));
        QVERIFY(settledScreen(QStringLiteral("e2e_movie_details")));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[MOVIES] play from 0 s", 10000), app.out.constData());

        // Inline controls: from play/pause to the full-screen button of the top row.
        QVERIFY(keys.focusIs("inlinePlayPause"));
        QVERIFY(press("Right", "inlineForward10"));
        QVERIFY(press("Up", "inlineMini"));
        QVERIFY(press("Right", "inlineFullscreen"));
        screen(QStringLiteral("e2e_movie_inline"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[MOVIES] full screen on", 10000), app.out.constData());
        QVERIFY(keys.focusIs("movie_fullscreen_keyboard"));
        QVERIFY(QTest::qWaitFor([&] { return windowOf(app.process.processId()).size() == QSize(1920, 1080); }, 10000));

        // Three presses of Right: 10 s each.
        QVERIFY2(app.waitFor("[MOVIES] progress saved", 20000), app.out.constData());
        for (int i = 0; i < 3; ++i)
            QVERIFY(key(QStringLiteral("Right")));
        QVERIFY2(app.waitFor("[MOVIES] seek to", 10000), app.out.constData());
        const QRect win = windowOf(app.process.processId());
        QImage shot;
        QVERIFY(QTest::qWaitFor([&] {
            shot = screen(QStringLiteral("e2e_movie_fullscreen"));
            return litShare(shot, QRect(win.x() + win.width() / 4, win.y() + win.height() / 3, win.width() / 2,
                                        win.height() / 3)) > 0.3;
        }, 20000));

        // Back leaves full screen, Back again leaves the details, saving the position.
        const qsizetype beforeBack = app.read().size();
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY2(app.waitFor("[MOVIES] full screen off", 10000), app.out.constData());
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY(keys.focusIs(tile.constData()));
        const QByteArray after = app.read().mid(beforeBack);
        const QRegularExpression saved(QStringLiteral("progress saved (\\d+)/\\d+ s"));
        auto match = saved.globalMatch(QString::fromUtf8(after));
        qint64 last = -1;
        while (match.hasNext())
            last = match.next().captured(1).toLongLong();
        QVERIFY2(last >= 30, after.constData());

        // Reopened: the play block offers to continue.
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(keys.focusIs("resumeButton"));
        QVERIFY2(app.waitFor("Continuar a ver — ", 10000), app.out.constData());
        QVERIFY(settledScreen(QStringLiteral("e2e_movie_resume")));
        QVERIFY(!app.read().contains(provider.password().toUtf8()));
    }

    // A movie with two audio tracks: in full screen, L opens the panel, Down and OK switch to the
    // second track and libmpv reports it playing; Back closes the panel.
    void switchAudioTrackWithKeys()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        E2eRun client;
        const QString problem = client.prepare(20, 40, 5);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        FakeProvider &provider = client.provider;
        QFile tracks(QDir(FakeProvider::mediaDir()).filePath(QStringLiteral("tracks.mkv")));
        QVERIFY(tracks.open(QIODevice::ReadOnly));
        provider.setOverride(QStringLiteral("/movie/"), {.body = tracks.readAll(), .contentType = "video/x-matroska"});
        // A machine with no sound device plays no audio track at all; SDL's silent device stands in.
        client.env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));

        QVERIFY(client.start());
        AppProcess &app = client.app;
        const KeyDriver keys{app};
        auto press = [&](const char *keyName, const char *then) {
            const QByteArray before = app.focused();
            for (int attempt = 0; attempt < 3; ++attempt) {
                if (!key(QString::fromLatin1(keyName)))
                    return false;
                if (QTest::qWaitFor([&] { return app.focused() != before; }, 5000))
                    break;
            }
            return keys.focusIs(then);
        };

        QVERIFY2(keys.signIn(provider.username(), provider.password()), app.out.constData());
        QVERIFY(keys.focusIs("tab_0"));
        QVERIFY(press("Right", "tab_1"));
        QVERIFY(press("Right", "tab_2"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[MOVIES] catalogue: 40 movies", 20000), app.out.constData());
        QVERIFY(press("Down", "movies_first_category"));
        QVERIFY(key(QStringLiteral("Right")));
        QVERIFY(QTest::qWaitFor([&] { return app.focused().startsWith("movie_"); }, 20000));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(keys.focusIs("playButton"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[MOVIES] play from 0 s", 10000), app.out.constData());
        QVERIFY(keys.focusIs("inlinePlayPause"));
        QVERIFY(press("Right", "inlineForward10"));
        QVERIFY(press("Up", "inlineMini"));
        QVERIFY(press("Right", "inlineFullscreen"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[MOVIES] full screen on", 10000), app.out.constData());
        QVERIFY(keys.focusIs("movie_fullscreen_keyboard"));
        // The first track has played since the start, whichever step the engine reported it in.
        QVERIFY2(QTest::qWaitFor([&] { return app.read().contains("[WIN-PLAYER] audio track 1"); }, 20000),
                 app.out.constData());

        QVERIFY(press("l", "audioRow_0"));
        QVERIFY(press("Down", "audioRow_1"));
        const qsizetype before = app.read().size();
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(QTest::qWaitFor([&] { return app.read().mid(before).contains("[WIN-PLAYER] audio track 2"); }, 10000));
        screen(QStringLiteral("e2e_tracks_panel"));
        QVERIFY(press("Escape", "movie_fullscreen_keyboard"));
        QVERIFY2(app.problems().isEmpty(), qPrintable(app.problems().join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestMoviesE2e)
#include "test_movies_e2e.moc"
