#include "api/xtream_service.h"
#include "auth_fixture.h"
#include "platform/clock.h"
#include "preloading_model.h"
#include "support/fake_provider.h"
#include "support/silent_port.h"

#include <QtQml/qqmlextensionplugin.h>

#include <stdexcept>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_AuthPlugin)

namespace {

QList<PreloadingModel::LoadStatus> statuses(const PreloadingModel &m)
{
    QList<PreloadingModel::LoadStatus> out;
    for (int i = 0; i < 5; ++i)
        out << m.status(i);
    return out;
}

using S = PreloadingModel::LoadStatus;

} // namespace

class TestPreloading : public QObject
{
    Q_OBJECT

    struct Rig
    {
        FakeProvider provider;
        AuthFixture f;
        SystemClock clock;
        std::unique_ptr<XtreamService> xtream;
        PreloadingModel *model = nullptr;

        bool start(PreloadingTimings timings = {.stepLimitMs = 1500, .finishDelayMs = 50},
                   XtreamService::Limits limits = {})
        {
            if (!provider.start())
                return false;
            provider.storeLine(f.storage);
            xtream = std::make_unique<XtreamService>(f.storage, clock, limits);
            f.navigator.registerScreen(QStringLiteral("preloading"), [this, timings] {
                auto m = std::make_unique<PreloadingModel>(*xtream, f.storage, f.errors, timings);
                model = m.get();
                return m;
            });
            return f.showWindow();
        }
        void open() { f.navigator.pushNamed(QStringLiteral("preloading")); }
    };

private slots:
    void everythingLoads_data()
    {
        QTest::addColumn<bool>("emptyLists");
        QTest::newRow("catalogue") << false;
        QTest::newRow("every list empty") << true;
    }
    void everythingLoads()
    {
        QFETCH(bool, emptyLists);
        Rig rig;
        QVERIFY(rig.start());
        if (emptyLists)
            for (const char *action : {"get_live_streams", "get_vod_streams", "get_series", "get_live_categories"})
                rig.provider.setOverride(QString::fromLatin1(action), {.body = QByteArray("[]")});
        rig.open();
        QTRY_COMPARE_WITH_TIMEOUT(rig.f.currentName(), QStringLiteral("standIn:home"), 15000);
    }

    // A slow live list: "Erro" for it, the others load, retry appears and is focused; Enter on it
    // after the slow request ended finds the list in the cache.
    void slowStepAndRetry()
    {
        Rig rig;
        QVERIFY(rig.start({.stepLimitMs = 700, .finishDelayMs = 50}));
        rig.provider.setOverride(QStringLiteral("get_live_streams"), {.delayMs = 1500});
        rig.open();
        QTRY_COMPARE_WITH_TIMEOUT(statuses(*rig.model), (QList<S>{S::Error, S::Done, S::Done, S::Done, S::Done}), 15000);
        QVERIFY(rig.model->hasError());
        QTRY_COMPARE(rig.f.ui.focusedName(), QStringLiteral("retryButton"));
        rig.f.ui.screenshot(QStringLiteral("preloading_error"));
        QCOMPARE(rig.f.currentName(), QString()); // stays
        // The slow request ends in the background and fills the cache.
        QTRY_VERIFY_WITH_TIMEOUT(rig.xtream->hasCachedList(QStringLiteral("get_live_streams")), 15000);
        rig.provider.resetCounts();
        QTest::keyClick(rig.f.ui.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(rig.f.currentName(), QStringLiteral("standIn:home"), 15000);
        QCOMPARE(rig.provider.requestCount(QStringLiteral("get_live_streams")), 0);
    }

    // The next list is asked for while the one before is still on its way (one ahead, no more); the
    // checklist still moves one item at a time.
    void nextListAskedWhileOneArrives()
    {
        Rig rig;
        QVERIFY(rig.start({.stepLimitMs = 20000, .finishDelayMs = 50}));
        rig.provider.setOverride(QStringLiteral("get_live_streams"), {.delayMs = 3000});
        rig.open();
        QTRY_COMPARE_WITH_TIMEOUT(rig.provider.requestCount(QStringLiteral("get_vod_streams")), 1, 10000);
        QCOMPARE(statuses(*rig.model), (QList<S>{S::Loading, S::Waiting, S::Waiting, S::Waiting, S::Waiting}));
        QCOMPARE(rig.provider.requestCount(QStringLiteral("get_series")), 0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.f.currentName(), QStringLiteral("standIn:home"), 15000);
        QCOMPARE(statuses(*rig.model), (QList<S>{S::Done, S::Done, S::Done, S::Done, S::Done}));
    }

    // Something throwing inside the loading run (here the home shell failing to build) is reported to
    // the platform-error handler and leaves the screen with its retry button, not stuck.
    void failureInsideTheRunShowsRetry()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.f.navigator.registerScreen(QStringLiteral("home"), []() -> std::unique_ptr<ScreenModel> {
            throw std::runtime_error("home shell failed to build");
        });
        rig.open();
        QTRY_VERIFY_WITH_TIMEOUT(rig.model && rig.model->hasError(), 15000);
        QVERIFY(rig.f.logged(QStringLiteral("PlatformError|home shell failed to build")));
        QTRY_VERIFY(rig.f.ui.find(QStringLiteral("retryButton"))->isVisible());
    }

    // The line check fails: an error status, or a server that drops packets and meets the connect limit.
    void unreachableServer_data()
    {
        QTest::addColumn<bool>("dropsPackets");
        QTest::newRow("error status") << false;
        QTest::newRow("drops packets") << true;
    }
    void unreachableServer()
    {
        QFETCH(bool, dropsPackets);
        std::optional<SilentLocalServer> silent;
        XtreamService::Limits limits;
        limits.connect = std::chrono::milliseconds(300);
        Rig rig;
        QVERIFY(rig.start({.stepLimitMs = 1500, .finishDelayMs = 50}, limits));
        if (dropsPackets) {
            QVERIFY(silent.emplace().ready());
            rig.f.storage.saveCredentials(silent->address(), rig.provider.username(), rig.provider.password());
        } else {
            rig.provider.setOverride(QString(), {.status = 503});
        }
        rig.open();
        QTRY_COMPARE_WITH_TIMEOUT(statuses(*rig.model), (QList<S>{S::Error, S::Waiting, S::Waiting, S::Waiting, S::Waiting}), 20000);
        QVERIFY(rig.model->hasError());
        QVERIFY(rig.f.ui.find(QStringLiteral("retryButton"))->isVisible());
    }

    // A rejected stored line (often an expired subscription) returns to the login having forgotten the
    // sign-in only: the user's data, the parental PIN and the settings wait for the next sign-in.
    void rejectedLineKeepsTheUsersData()
    {
        Rig rig;
        QVERIFY(rig.start());
        const QMap<QString, QString> userData{{"velkaran_favorites", "[1,2]"},
                                              {"velkaran_watch_history", R"([{"id":"7","positionSeconds":60}])"},
                                              {"velkaran_following", "[30]"},
                                              {"parental_pin", "1234"},
                                              {"kid_excluded_ids", R"(["9"])"}};
        for (auto it = userData.begin(); it != userData.end(); ++it)
            rig.f.secure.safeWrite(it.key(), it.value());
        const QMap<QString, QString> settings{{"kid_mode", "true"}, {"parental_control", "true"}, {"reconnect_attempts", "5"}};
        for (auto it = settings.begin(); it != settings.end(); ++it)
            rig.f.storage.writeSetting(it.key(), it.value());
        rig.provider.setCredentials(QStringLiteral("someone"), QStringLiteral("else"));
        rig.open();
        QTRY_COMPARE_WITH_TIMEOUT(rig.f.currentName(), QStringLiteral("standIn:login"), 15000);
        QVERIFY(!rig.f.storage.isActivated().value);
        QCOMPARE(rig.f.storage.getCredentials().value.value(QStringLiteral("username")), QString());

        rig.f.store.reopen(); // the next start
        StorageService nextSettings(*rig.f.store.storage);
        SecureStorageHelper nextData(*rig.f.store.storage);
        QVERIFY(!nextSettings.isActivated().value);
        for (const char *key : {"s_url", "s_usr", "s_pwd", "activated"})
            QCOMPARE(rig.f.store.file->read(QLatin1String(key)), std::nullopt);
        for (auto it = userData.begin(); it != userData.end(); ++it)
            QCOMPARE(nextData.safeRead(it.key()).value, std::optional<QString>(it.value()));
        for (auto it = settings.begin(); it != settings.end(); ++it)
            QCOMPARE(nextSettings.readSetting(it.key()).value, std::optional<QString>(it.value()));
    }

    // Without its pictures the screen shows the plain background and the drawn logo instead.
    void missingPictures()
    {
        Rig rig;
        QVERIFY(rig.start({.stepLimitMs = 20000, .finishDelayMs = 60000}));
        rig.provider.setOverride(QStringLiteral("get_series"), {.delayMs = 60000});
        rig.open();
        QTRY_VERIFY(rig.f.currentView());
        for (const bool missing : {false, true}) {
            const QString wrong = checkPictures(rig.f.currentView(), missing);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->status(2), S::Loading, 15000);
        rig.f.ui.screenshot(QStringLiteral("preloading_loading_no_pictures"));
        rig.provider.stop();
    }
};

QTEST_MAIN(TestPreloading)
#include "test_preloading.moc"
