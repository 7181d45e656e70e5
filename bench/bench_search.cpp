// The global search per keystroke over a big provider: 250,000 movies, 35,000 series and 50,000
// channels, the three searches one keystroke runs (first 50 lower-case substring matches in each
// list, with the matched records copied out), for a query that matches nothing (the whole scan) and
// for a common one (each list stops at 50), next to one plain pass over the same names (a
// case-sensitive contains of the query) in the same run. Budget: one 60 Hz frame (16.7 ms).
#include "api/records.h"
#include "search/title_index.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Builds a synthetic catalogue of movies, series and channels, indexes each list once with
// TitleIndex, and then times one keystroke against a plain case-sensitive contains over the same
// names. It does this for a query with no match and for a common one. Each figure is the median of
// 31 rounds, and the keystroke median is compared with one 60 Hz frame.
constexpr int kMovies = 250000;
constexpr int kSeries = 35000;
constexpr int kChannels = 50000;
constexpr int kMaxResults = 50;
constexpr int kRounds = 31;

// Every generated name is built from these words plus fixed parts. None of them holds a 'z', so
// "zzq" matches nothing. Only "Casa" holds "ca", and only once lower-cased.
const char *const kWords[] = {"Amor", "Noite", "Guerra", "Cidade", "Sombra", "Mar", "Fogo", "Ação", "Última",
                              "Casa", "Estrada", "Segredo", "Reino", "Lua", "Inverno", "Verão", "Família",
                              "Coração", "Dragão", "Herói"};

QString title(int i, const char *kind)
{
    // The trailing index makes each name unique. For example, i = 21 with "HD" gives "Noite Noite
    // HD (1971) 21".
    return QStringLiteral("%1 %2 %3 (%4) %5")
        .arg(QString::fromUtf8(kWords[i % 20]), QString::fromUtf8(kWords[(i / 20) % 20]), QString::fromLatin1(kind))
        .arg(1950 + i % 75)
        .arg(i);
}

// Taken by value, so sorting leaves the caller's list of times in round order.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Counts every hit with no cap, so it always scans the whole list. Being case-sensitive, it finds
// none for "ca", where the lower-case search matches "Casa".
template<typename Record>
int plainPass(const QList<Record> &records, const QString &query)
{
    int n = 0;
    for (const Record &r : records)
        n += r.name.contains(query) ? 1 : 0;
    return n;
}
} // namespace

int main()
{
    QList<VodStream> movies;
    QList<SeriesStream> series;
    QList<LiveChannel> channels;
    movies.reserve(kMovies);
    for (int i = 0; i < kMovies; ++i) {
        VodStream m;
        m.stream_id = i + 1;
        m.name = title(i, "HD");
        movies << m;
    }
    for (int i = 0; i < kSeries; ++i) {
        SeriesStream s;
        s.series_id = i + 1;
        // Stepping by 7 gives series names a different word pattern from the movies'.
        s.name = title(i * 7, "Série");
        series << s;
    }
    for (int i = 0; i < kChannels; ++i) {
        LiveChannel c;
        c.stream_id = i + 1;
        c.name = QStringLiteral("PT: %1 TV %2").arg(QString::fromUtf8(kWords[i % 20])).arg(i);
        channels << c;
    }

    // One timer serves both the index build and every timed round, which restart it first.
    QElapsedTimer clock;
    clock.start();
    const TitleIndex movieIndex = TitleIndex::of(movies);
    const TitleIndex seriesIndex = TitleIndex::of(series);
    const TitleIndex channelIndex = TitleIndex::of(channels);
    std::printf("catalogue: %d movies, %d series, %d channels; names lower-cased once in %lld ms\n", kMovies, kSeries,
                kChannels, clock.elapsed());

    // Returns how many records were copied out, at most three times kMaxResults.
    auto keystroke = [&](const QString &query) {
        QList<VodStream> m;
        QList<SeriesStream> s;
        QList<LiveChannel> c;
        for (int i : movieIndex.firstMatches(query, kMaxResults))
            m << movies.at(i);
        for (int i : seriesIndex.firstMatches(query, kMaxResults))
            s << series.at(i);
        for (int i : channelIndex.firstMatches(query, kMaxResults))
            c << channels.at(i);
        return int(m.size() + s.size() + c.size());
    };

    const struct
    {
        const char *what;
        QString query;
    } cases[] = {{"query matching nothing", QStringLiteral("zzq")}, {"common query", QStringLiteral("ca")}};
    for (const auto &k : cases) {
        std::vector<double> search, plain;
        int found = 0;
        int plainFound = 0;
        for (int r = 0; r < kRounds; ++r) {
            clock.restart();
            found = keystroke(k.query);
            search.push_back(clock.nsecsElapsed() / 1e6);
            clock.restart();
            plainFound = plainPass(movies, k.query) + plainPass(series, k.query) + plainPass(channels, k.query);
            plain.push_back(clock.nsecsElapsed() / 1e6);
        }
        const double ks = median(search);
        const double p = median(plain);
        std::printf("%s \"%s\": keystroke (median of %d) %.2f ms for %d results; plain pass over the names %.2f ms "
                    "(%d hits); ratio %.2fx; one 60 Hz frame (16.7 ms): %s\n",
                    k.what, qPrintable(k.query), kRounds, ks, found, p, plainFound, p > 0 ? ks / p : 0.0,
                    ks <= 16.7 ? "within" : "OVER");
    }
    // Prints only; the budget verdict does not change the exit status.
    return 0;
}
