// The live channel search per keystroke over a provider of 50,000 channels in 400 categories, through
// the live TV screen model (fold of the query, pool of free categories, all-words match, list reset),
// next to one plain pass over the same names (a case-sensitive contains of the same word) in the same
// run. Budget: 2 ms per keystroke (the median) on this machine.
#include "support/fake_provider.h"
#include "support/fake_window_port.h"
#include "support/temp_store.h"

#include "api/xtream_service.h"
#include "data/desktop_audio.h"
#include "data/favorites_service.h"
#include "data/parental_service.h"
#include "pin_dialog_host.h"
#include "data/player_prefs.h"
#include "live/channel_search.h"
#include "live_tv_controller.h"
#include "live_tv_section.h"
#include "platform/clock.h"
#include "platform/device_info_service.h"
#include "platform/host_channels.h"
#include "platform/keep_awake.h"
#include "player_context.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"
#include "window/app_window.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// i % kCategories + 1 puts 125 channels in each category.
constexpr int kChannels = 50000;
constexpr int kCategories = 400;

// Twenty words, some of them accented. The typed queries "sao" and "acao" leave the accents out,
// so the model's fold of the query and names is exercised.
const char *const kWords[] = {"sport", "news", "kids", "movie", "hd", "série", "música", "canal", "tv", "são",
                              "cinema", "doc", "fox", "live", "premium", "ação", "football", "rtp", "sic", "info"};

// Category ids run from "1" to "400". Each name is made of the word i % 20 in upper case, the word
// (i / 20) % 20, then i, then "FHD" on every third channel or an accented word on the others.
// Stream ids run from 1 to 50,000.
FakeCatalogue bigCatalogue()
{
    FakeCatalogue c;
    for (int i = 0; i < kCategories; ++i)
        c.liveCategories.append(QJsonObject{{"category_id", QString::number(i + 1)},
                                            {"category_name", QStringLiteral("Categoria %1").arg(i + 1)}});
    for (int i = 0; i < kChannels; ++i) {
        const QString name = QStringLiteral("%1 %2 %3 %4")
                                 .arg(QString::fromUtf8(kWords[i % 20]).toUpper(), QString::fromUtf8(kWords[(i / 20) % 20]))
                                 .arg(i)
                                 .arg(i % 3 == 0 ? QStringLiteral("FHD") : QStringLiteral("Ação"));
        c.liveStreams.append(QJsonObject{{"stream_id", i + 1},
                                         {"name", name},
                                         {"stream_icon", ""},
                                         {"category_id", QString::number(i % kCategories + 1)}});
    }
    return c;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Returns the upper middle element of a sorted copy; for 60 samples that is index 30. The
    // vector must not be empty.
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    // Unlike a check that only fills an empty value, this overrides any QT_QPA_PLATFORM that is
    // already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    FakeProvider provider(bigCatalogue());
    if (!provider.start())
        return 1;
    {
        // Opens one connection to the provider's port, waiting up to 5 s, and closes it when the
        // block ends. The result is not checked.
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), provider.port());
        s.waitForConnected(5000);
    }
    TempStore store;
    StorageService settings(*store.storage);
    SecureStorageHelper helper(*store.storage);
    // Stores the provider's line in settings so that xtream sends its requests there.
    provider.storeLine(settings);
    SystemClock clock;
    XtreamService xtream(settings, clock);
    FavoritesService favorites(helper);
    ParentalService parental(settings, helper, QStringLiteral("0000"));
    PinDialogHost pin(parental);
    LiveTvController controller;
    DesktopAudio audio(settings);
    FakeWindowPort port;
    AppWindow window(port, settings, audio);
    DecoderPrefs decoder(helper);
    VodPlayerPrefs vodPrefs(helper);
    LivePlayerPrefs livePrefs(helper, decoder);
    CompatibilityModePrefs compat(helper);
    FakeKeepAwake keepAwake;
    PlayerContext player{audio, decoder, vodPrefs, livePrefs, compat, keepAwake};
    HostChannels channels;
    DeviceInfoService deviceInfo;

    {
        QElapsedTimer fetch;
        fetch.start();
        // The list is fetched and decoded once here, outside any keystroke timing.
        auto task = xtream.getLiveChannels();
        const auto list = QCoro::waitFor(std::move(task));
        std::printf("fetch and decode of the channel list: %d channels in %lld ms (cached for the screen)\n",
                    int(list.size()), fetch.elapsed());
    }
    LiveTvSection section(LiveTvServices{xtream, settings, favorites, parental, pin, controller, window, player,
                                         channels, deviceInfo, clock});
    LiveChannelBrowser &model = *section.browser();
    QElapsedTimer load;
    load.start();
    // Runs the event loop until the model stops loading, for at most 120 s. Exit code 2 marks a
    // timeout, apart from 1 for a provider that fails to start.
    while (model.loading() && load.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (model.loading())
        return 2;
    std::printf("catalogue: %d channels in %d categories, screen ready after %lld ms\n", int(model.allChannels().size()),
                kCategories, load.elapsed());

    // 20 typical keystrokes: five queries typed letter by letter.
    const QStringList typed{QStringLiteral("s"),     QStringLiteral("sp"),   QStringLiteral("spo"),   QStringLiteral("spor"),
                            QStringLiteral("sport"), QStringLiteral("sao"),  QStringLiteral("sao "),  QStringLiteral("sao 1"),
                            QStringLiteral("sao 12"), QStringLiteral("n"),   QStringLiteral("ne"),    QStringLiteral("new"),
                            QStringLiteral("news"),  QStringLiteral("news h"), QStringLiteral("news hd"), QStringLiteral("a"),
                            QStringLiteral("ac"),    QStringLiteral("aca"), QStringLiteral("acao"),  QStringLiteral("acao 9")};
    std::vector<double> keystrokes;
    std::vector<double> plain;
    const QList<LiveChannel> &all = model.allChannels();
    // volatile keeps the plain loop's hit counts from being optimised away.
    volatile int sink = 0;
    // 3 rounds of 20 keystrokes give 60 samples for each median.
    for (int round = 0; round < 3; ++round) {
        for (const QString &text : typed) {
            QElapsedTimer t;
            t.start();
            model.searchEdited(text);
            keystrokes.push_back(double(t.nsecsElapsed()) / 1e6);

            // Only the first word is used, and matched case-sensitively: "news hd" becomes "news".
            // First words in names are upper case and "sao" has no accent, so its hit counts
            // differ from the model's. It serves only as a time baseline.
            const QString word = text.split(QLatin1Char(' ')).first();
            t.restart();
            int hits = 0;
            for (const LiveChannel &c : all)
                hits += c.name.contains(word) ? 1 : 0;
            plain.push_back(double(t.nsecsElapsed()) / 1e6);
            sink = sink + hits;
        }
        // Clears the query, untimed, so each round starts from the full list.
        model.searchEdited(QString());
    }
    const double k = median(keystrokes);
    const double p = median(plain);
    std::printf("search per keystroke (median of %zu): %.2f ms; plain pass over the names: %.2f ms; ratio %.1fx\n",
                keystrokes.size(), k, p, k / p);
    // For example, a median of 1 ms prints 0.50x.
    std::printf("search per keystroke / 2 ms = %.2fx (budget 1.0x)\n", k / 2.0);
    return 0;
}
