// recommend over a 100,000-movie catalogue with a full watch history, against one plain copy of the
// catalogue list measured in the same run. Budget: at most 3 times the copy.
#include "support/temp_store.h"

#include "data/recommendations_service.h"
#include "data/watch_history_service.h"
#include "platform/clock.h"
#include "storage/secure_storage_helper.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Times recommend over a 100,000-movie catalogue with a full watch history, next to one deep copy
// of the same list, and prints each as a median of repeated rounds. The catalogue and history are
// built once and shared by all three timed lambdas, so each measures only its own work. The sink
// sum keeps every result in use, and the exit status is nonzero if it stays zero.
constexpr int kMovies = 100000;
// Odd, so the sorted times have one middle value: index 10 of 21.
constexpr int kRounds = 21;

template<typename Fn>
double medianMs(Fn fn)
{
    // Each round's time is in milliseconds; only the middle one is returned, so a slow first round
    // or a stray stall does not move the figure.
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        fn();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    QList<VodStream> catalogue;
    catalogue.reserve(kMovies);
    for (int i = 0; i < kMovies; ++i) {
        VodStream movie;
        movie.stream_id = 1000 + i;
        movie.name = QStringLiteral("Filme número %1").arg(i);
        movie.stream_icon = QStringLiteral("http://provider.example/images/poster/%1.jpg").arg(i);
        movie.category_id = QString::number(i % 40);
        // 7919 shares no factor with 100,000, so i * 7919 % 100000 visits every value from 0 to
        // 99,999 once: each movie gets a distinct added time, scattered rather than in id order.
        // The largest product, 99,999 * 7919, still fits in an int.
        movie.added = 1'600'000'000 + qint64(i * 7919 % kMovies) * 60;
        catalogue.append(movie);
    }
    // Index 50,000 falls in category 50000 % 40 = 0.
    const VodStream current = catalogue.at(kMovies / 2);

    TempStore temp;
    SecureStorageHelper store(*temp.storage);
    ManualClock clock;
    WatchHistoryService history(store, clock, [](const QString &) {});
    // A full history: 50 movies, some of them of the current movie's category.
    for (int i = 0; i < WatchHistoryService::kMaxEntries; ++i) {
        // When i % 3 == 0 the offset is 50000 % 40 = 0, a movie of the current movie's category.
        // Otherwise it is 1, another category. For example, i = 3 picks movie 120 (category 0),
        // and i = 4 picks movie 161 (category 1).
        const VodStream &movie = catalogue.at(i * 40 + (i % 3 == 0 ? kMovies / 2 % 40 : 1));
        history.saveProgress(QString::number(movie.stream_id), movie.name, {}, movie.stream_icon, 60 * (i + 1),
                             7200, WatchItemType::movie, {});
        // Moving the clock gives each entry its own save time.
        clock.advanceMs(1000);
    }
    RecommendationsService service(history);

    // Summing every result's size keeps the timed work from being thrown away. main returns 1 if
    // nothing was ever produced.
    qsizetype sink = 0;
    const double copyMs = medianMs([&] {
        QList<VodStream> copy = catalogue;
        copy.detach(); // a real copy of every record, not a shared reference
        sink += copy.size();
    });
    const double recommendMs = medianMs([&] { sink += service.recommend(catalogue, current).size(); });
    VodStream uncategorised = current;
    uncategorised.category_id.clear(); // no positive score: the newest-movies fallback decides
    const double fallbackMs = medianMs([&] { sink += service.recommend(catalogue, uncategorised).size(); });

    std::printf("bench_recommend: %d movies, %d history entries\n", kMovies, int(history.getHistory().size()));
    std::printf("  plain copy of the catalogue list: %.3f ms (median of %d)\n", copyMs, kRounds);
    std::printf("  recommend:                        %.3f ms (median of %d)\n", recommendMs, kRounds);
    std::printf("  recommend, fallback path:         %.3f ms (median of %d)\n", fallbackMs, kRounds);
    // Only the slower of the two recommend paths is checked against three copies.
    const double worst = std::max(recommendMs, fallbackMs);
    std::printf("  ratio recommend / copy: %.2f, fallback / copy: %.2f (budget <= 3.00) %s\n",
                recommendMs / copyMs, fallbackMs / copyMs, worst <= 3 * copyMs ? "within budget" : "OVER BUDGET");
    return sink == 0 ? 1 : 0;
}
