// A person with a remote and no plan: the real binary against the demo catalogue, each section entered
// from the bar, then pseudo-random arrows and OK, then Back until the focus is on the bar again. The
// walk fails on the client ending, a lost focus, a QML error, a focus left on the window's root and a
// Back that never reaches the bar. The seed is printed; VELKARAN_EXPLORER_SEED replays a walk.
#include "support/e2e_run.h"
#include "support/key_driver.h"
#include "support/x_driver.h"

#include <QRandomGenerator>
#include <QTest>

#include <deque>

namespace {

constexpr int kSections = 8;
constexpr int kKeysPerSection = 16;
constexpr int kMaxBacks = 8;

bool onBar(const QByteArray &focus)
{
    return focus.startsWith("tab_") || focus == "kid_mode_toggle";
}

// Nothing focused: the window's own items.
bool onRoot(const QByteArray &focus)
{
    return focus.isEmpty() || focus == "rootContent" || focus == "navigatorView" || focus.startsWith("QQuickRootItem");
}

// Buttons that would end the session or the client: the walk never presses OK on them.
bool forbiddenToConfirm(const QByteArray &focus)
{
    return focus == "exitQuit" || focus == "signOutConfirm";
}

} // namespace

class TestExplorer : public QObject
{
    Q_OBJECT

    struct Walk
    {
        AppProcess &app;
        quint32 seed;
        QString section;
        std::deque<QByteArray> recent; // "key -> focus"
        int keyLines = 0;
        qsizetype seen = 0; // problem lines already accounted for

        // Sends one key and waits until the window has received it, so every key lands in order.
        bool press(const char *name)
        {
            const int before = int(app.read().count("[KEY] "));
            if (!XDriver::key(QString::fromLatin1(name)))
                return false;
            const bool arrived = QTest::qWaitFor(
                [&] { return app.read().count("[KEY] ") > before || app.process.state() == QProcess::NotRunning; },
                10000);
            // A key sent while a section loads is sometimes never echoed: noted, not fatal.
            recent.push_back(QByteArray(name) + " -> " + app.focused() + (arrived ? "" : " (no echo)"));
            if (recent.size() > 20)
                recent.pop_front();
            return app.process.state() == QProcess::Running;
        }

        // What a failure needs to be replayed and understood.
        QByteArray story(const QString &what) const
        {
            QByteArray text = what.toUtf8() + " in " + section.toUtf8() + " (seed " + QByteArray::number(seed)
                              + "); last keys and the focus after each:";
            for (const QByteArray &line : recent)
                text += "\n  " + line;
            const QStringList problems = const_cast<AppProcess &>(app).problems();
            for (const QString &p : problems)
                text += "\n  " + p.toUtf8();
            return text;
        }

        // Nothing wrong so far: the client runs and printed no lost focus and no QML error.
        QString trouble()
        {
            if (app.process.state() != QProcess::Running)
                return QStringLiteral("the client ended");
            if (app.problems().size() > seen)
                return QStringLiteral("a lost focus or a QML error");
            return {};
        }
    };

private slots:
    void walkEverySection()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        E2eRun client;
        const QString problem = client.prepare(20, 40, 5);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(client.start());
        AppProcess &app = client.app;
        const KeyDriver keys{app};
        QVERIFY2(keys.signIn(client.provider.username(), client.provider.password()), app.out.constData());
        QVERIFY(keys.focusIs("tab_0"));

        bool ok = false;
        const quint32 seed = qEnvironmentVariableIntValue("VELKARAN_EXPLORER_SEED", &ok);
        Walk walk{app, ok ? seed : 20261217u, {}, {}, 0, 0};
        // Traps met on the way back to the bar, each with the section and what was printed.
        QStringList backTraps;
        qInfo("explorer seed %u", walk.seed);
        QRandomGenerator random(walk.seed);
        // "g" opens the programme grid in Live TV and is nothing elsewhere (a letter in a text field).
        static const char *const moves[] = {"Up", "Down", "Left", "Right", "Return", "g"};

        for (int section = 0; section < kSections; ++section) {
            walk.section = QStringLiteral("tab_%1").arg(section);
            walk.recent.clear();
            // Along the bar to the section's button, OK, and Down into the section.
            for (int step = 0; step < 2 * kSections && app.focused() != walk.section.toUtf8(); ++step) {
                const QByteArray before = app.focused();
                const int at = before.startsWith("tab_") ? before.mid(4).toInt() : kSections;
                QVERIFY2(walk.press(at < section ? "Right" : "Left"), walk.story(walk.trouble()).constData());
                QTest::qWaitFor([&] { return app.focused() != before; }, 5000);
            }
            QVERIFY2(app.focused() == walk.section.toUtf8(), walk.story(QStringLiteral("the bar did not reach it")).constData());
            QVERIFY2(walk.press("Return"), walk.story(walk.trouble()).constData());
            // A section that takes the focus itself once loaded may swallow this Down: no echo needed.
            if (onBar(app.focused()))
                QVERIFY(XDriver::key(QStringLiteral("Down")));
            QTest::qWaitFor([&] { return !onBar(app.focused()); }, 5000);

            for (int n = 0; n < kKeysPerSection; ++n) {
                const QByteArray focus = app.focused();
                // The bar is reached with Up; the walk stays in the section and never acts on the bar.
                const char *key = onBar(focus) ? "Down" : moves[random.bounded(int(std::size(moves)))];
                if (forbiddenToConfirm(focus) && qstrcmp(key, "Return") == 0)
                    key = "Left";
                QVERIFY2(walk.press(key), walk.story(walk.trouble()).constData());
                const QString wrong = walk.trouble();
                QVERIFY2(wrong.isEmpty(), walk.story(wrong).constData());
            }
            QVERIFY2(!onRoot(app.focused()), walk.story(QStringLiteral("the focus stayed on the root")).constData());

            // Back until the bar. Back in the start section asks whether to leave: "Cancelar" answers
            // that (never "Sair"), and Up goes on to the bar.
            int backs = 0;
            bool answeredExit = false;
            while (!onBar(app.focused()) && backs < kMaxBacks) {
                const QByteArray focus = app.focused();
                const char *key = focus == "exitCancel" ? "Return" : focus == "exitQuit" ? "Right" : answeredExit ? "Up" : "Escape";
                answeredExit = answeredExit || focus == "exitCancel";
                QVERIFY2(walk.press(key), walk.story(walk.trouble()).constData());
                ++backs;
                QTest::qWaitFor([&] { return onBar(app.focused()) || app.focused().startsWith("exit"); }, 1500);
            }
            if (const QString wrong = walk.trouble(); !wrong.isEmpty() || !onBar(app.focused()))
                backTraps << QString::fromUtf8(walk.story(wrong.isEmpty() ? QStringLiteral("Back never reached the bar") : wrong));
            walk.seen = app.problems().size();
            if (!onBar(app.focused()))
                break;
            XDriver::screen(QStringLiteral("e2e_explorer_") + walk.section);
        }
        QVERIFY2(backTraps.isEmpty(), qPrintable(backTraps.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(TestExplorer)
#include "test_explorer.moc"
