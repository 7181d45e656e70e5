// The kids home without a window: what it picks from a catalogue served over loopback HTTP, the
// history and the parental settings in a real store, and where its tiles lead.
#include "kids_fixture.h"

#include "log/console.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>

using namespace KidsTest;

class TestKidsHome : public QObject
{
    Q_OBJECT

private slots:
    void channelsByNameAndLanguage_data()
    {
        QTest::addColumn<QString>("categoryName");
        QTest::addColumn<QString>("channelName");
        QTest::addColumn<QStringList>("languages"); // empty: the stored default
        QTest::addColumn<bool>("listed");

        QTest::newRow("pt by the channel") << "Infantil" << "PT: Panda Kids" << QStringList() << true;
        QTest::newRow("br by the channel") << "Infantil" << "BR: Cartoon Network" << QStringList() << true;
        QTest::newRow("pt by the category") << "PT | Infantil" << "Canal Panda" << QStringList() << true;
        QTest::newRow("en not allowed by default") << "Infantil" << "UK: Nick Jr" << QStringList() << false;
        QTest::newRow("en when allowed") << "Infantil" << "UK: Nick Jr" << QStringList{"en"} << true;
        QTest::newRow("other not allowed") << "Infantil" << "Canal Panda" << QStringList() << false;
        QTest::newRow("other when allowed") << "Infantil" << "Canal Panda" << QStringList{"pt", "other"} << true;
        QTest::newRow("pt but not a children's name") << "Infantil" << "PT: Notícias 24" << QStringList() << false;
        QTest::newRow("no such category") << "" << "BR: Discovery Kids" << QStringList() << true;
    }
    void channelsByNameAndLanguage()
    {
        QFETCH(QString, categoryName);
        QFETCH(QString, channelName);
        QFETCH(QStringList, languages);
        QFETCH(bool, listed);
        FakeCatalogue c;
        if (!categoryName.isEmpty())
            c.liveCategories = {category(QStringLiteral("1"), categoryName)};
        c.liveStreams = {channel(101, channelName, QStringLiteral("1"))};
        Fixture f(c);
        QVERIFY(f.start());
        if (!languages.isEmpty())
            f.parental.setAllowedKidLanguages(QSet<QString>(languages.begin(), languages.end()));

        const auto &content = f.open().content();
        QCOMPARE(content.channels.size(), listed ? 1 : 0);
        QCOMPARE(f.screen->rows().size(), listed ? 1 : 0);
    }

    // Kid movies and series come from kid-allowed categories only, newest first, ten of each.
    void moviesAndSeriesNewestFirstTenEach()
    {
        FakeCatalogue c = kidsCatalogue();
        c.vodStreams = {};
        c.series = {};
        // Eleven kid movies in scrambled order of date, and a newer one that is not for children.
        const QList<int> order{4, 9, 0, 10, 2, 7, 5, 1, 8, 3, 6};
        for (int i : order)
            c.vodStreams.append(movie(500 + i, QStringLiteral("Filme %1").arg(i), QStringLiteral("10"), 1700000000 + i * 60));
        c.vodStreams.append(movie(600, QStringLiteral("Kids Party"), QStringLiteral("11"), 1800000000));
        for (int i : order)
            c.series.append(series(700 + i, QStringLiteral("Série %1").arg(i), QStringLiteral("20"), 1700000000 + i * 60));
        // A category switched on for children by the user counts; a children's one switched off does not.
        c.seriesCategories.append(category(QStringLiteral("22"), QStringLiteral("Natureza")));
        c.series.append(series(800, QStringLiteral("Planeta Azul"), QStringLiteral("22"), 1800000000));
        c.vodCategories.append(category(QStringLiteral("12"), QStringLiteral("Família")));
        c.vodStreams.append(movie(900, QStringLiteral("Casamento"), QStringLiteral("12"), 1800000000));
        Fixture f(c);
        QVERIFY(f.start());
        f.parental.setKidAllowed(true, QStringLiteral("22"), QStringLiteral("Natureza"));
        f.parental.setKidAllowed(false, QStringLiteral("12"), QStringLiteral("Família"));

        const auto &content = f.open().content();
        QCOMPARE(idsOf(content.movies, [](const VodStream &m) { return m.stream_id; }),
                 (QList<qint64>{510, 509, 508, 507, 506, 505, 504, 503, 502, 501}));
        QCOMPARE(idsOf(content.series, [](const SeriesStream &s) { return s.series_id; }),
                 (QList<qint64>{800, 710, 709, 708, 707, 706, 705, 704, 703, 702}));
    }

    // Movies by their address among all kid movies; other items by a children's name in the title
    // or subtitle; history order kept.
    void continueWatching_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain credentials") << QString();
        // The stored addresses escape such a password; the rule must still recognise them.
        QTest::newRow("password needing escapes") << QStringLiteral("p@ss/wörd 1");
    }
    void continueWatching()
    {
        QFETCH(QString, password);
        FakeCatalogue c = kidsCatalogue();
        // Eleven newer kid movies push 301 out of the row of ten; its history item still counts.
        for (int i = 0; i < 11; ++i)
            c.vodStreams.append(movie(310 + i, QStringLiteral("Novo %1").arg(i), QStringLiteral("10"), 1710000000 + i));
        Fixture f(c);
        if (!password.isEmpty())
            f.provider.setCredentials(QString::fromLatin1(FakeProvider::kUsername), password);
        QVERIFY(f.start());
        f.watchedMovie(301, QStringLiteral("O Leão Pequeno"));
        f.watchedEpisode(QStringLiteral("9_1_1"), QStringLiteral("Crimes do Porto"), QStringLiteral("T1 E1"));
        f.watchedMovie(303, QStringLiteral("Kids Party")); // harmless title, grown-up category
        f.watchedEpisode(QStringLiteral("5_1_2"), QStringLiteral("As Aventuras"), QStringLiteral("Disney Junior"));
        f.watchedMovie(302, QStringLiteral("Robôs Amigos"), 5500);
        f.watchedEpisode(QStringLiteral("6_2_1"), QStringLiteral("Panda Kids"), QStringLiteral("T2 E1"));
        // The same movie id under another line's address is not this line's movie.
        f.history.saveProgress(QStringLiteral("m_other"), QStringLiteral("Robôs"), {}, {}, 10, 100, WatchItemType::movie,
                               QStringLiteral("http://other/movie/someone/else/302.mp4"));

        const auto &content = f.open().content();
        QStringList ids;
        for (const WatchHistoryItem &i : content.continueWatching)
            ids << i.id;
        QCOMPARE(ids, (QStringList{"6_2_1", "m302", "5_1_2", "m301"}));
        QCOMPARE(f.screen->rows().first()->kind(), int(KidsRow::ContinueWatching));
        auto *tiles = f.screen->rows().first()->tiles();
        QCOMPARE(tiles->data(tiles->index(1), KidsTileModel::SecondLineRole).toString(), QStringLiteral("92% visto"));
        QCOMPARE(tiles->data(tiles->index(3), KidsTileModel::SecondLineRole).toString(), QStringLiteral("10% visto"));
    }

    void greetingByLocalHour_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("midnight") << QTime(0, 0) << "Bom dia!";
        QTest::newRow("11:59") << QTime(11, 59) << "Bom dia!";
        QTest::newRow("12:00") << QTime(12, 0) << "Boa tarde!";
        QTest::newRow("18:59") << QTime(18, 59) << "Boa tarde!";
        QTest::newRow("19:00") << QTime(19, 0) << "Boa noite!";
        QTest::newRow("23:59") << QTime(23, 59) << "Boa noite!";
    }
    // With every list failing (no provider answers) only the greeting is left.
    void greetingByLocalHour()
    {
        QFETCH(QTime, time);
        QFETCH(QString, greeting);
        Fixture f;
        f.settings.saveCredentials(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("u"), QStringLiteral("p"));
        f.clock.set(QDateTime(QDate(2026, 3, 14), time));
        f.open();
        QVERIFY(!f.screen->loading());
        QCOMPARE(f.screen->greeting(), greeting);
        QVERIFY(f.screen->rows().isEmpty());
    }

    void tilesLeadWhereTheySay()
    {
        Fixture f;
        QVERIFY(f.start());
        f.watchedMovie(302, QStringLiteral("Robôs Amigos"));
        auto &screen = f.open();
        QStringList titles;
        for (KidsRow *row : screen.rows())
            titles << row->title();
        QCOMPARE(titles, (QStringList{"Continuar a Ver", "Canais Infantis", "Filmes para ti", "Séries para ti"}));

        screen.activate(KidsRow::Movies, 1);
        QCOMPARE(f.opened.movies, QList<qint64>{302});
        QCOMPARE(f.opened.movieAddresses,
                 QStringList{f.provider.baseUrl() + QStringLiteral("/movie/tester/s3cret/302.mp4")});

        // Every channel tile opens the Live TV section, whichever channel it shows.
        screen.activate(KidsRow::Channels, 0);
        screen.activate(KidsRow::Channels, 1);
        QCOMPARE(f.opened.liveTv, 2);

        screen.activate(KidsRow::ContinueWatching, 0);
        QCOMPARE(f.opened.played, QStringList{"m302"});

        screen.activate(KidsRow::Series, 0);
        auto *notice = qobject_cast<_SeriesPlaceholder *>(f.opened.page.get());
        QVERIFY(notice);
        QCOMPARE(notice->seriesName(), QStringLiteral("Aventuras no Mar"));
        QCOMPARE(notice->notice(),
                 QStringLiteral("Volta atrás e abre na secção \"Séries\" para ver os episódios desta série."));

        // Out of range asks for nothing.
        screen.activate(KidsRow::Movies, 2);
        screen.activate(KidsRow::Channels, -1);
        QCOMPARE(f.opened.movies.size(), 1);
        QCOMPARE(f.opened.liveTv, 2);
    }

    void tileColoursCycleByPosition()
    {
        const QList<QColor> expected{QColor("#4CAF50"), QColor("#FFB300"), QColor("#42A5F5"), QColor("#E91E63"),
                                     QColor("#AB47BC"), QColor("#4CAF50")};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(KidsTileModel::tileColour(i), expected[i]);
    }

    // A screen that goes while its lists are on their way drops them: the one that stays reports its
    // rows, the one that went never does.
    void goneWhileLoading()
    {
        QStringList printed;
        ConsoleTap tap([&](const QString &line) { printed << line; });
        auto loadedLines = [&] { return printed.filter(QStringLiteral("[KIDS] loaded:")).size(); };
        Fixture f;
        QVERIFY(f.start());
        f.provider.setOverride(QStringLiteral("get_live_streams"), {.delayMs = 300});
        auto services = KidsServices{f.xtream, f.parental, f.history, f.clock};
        auto staying = std::make_unique<KidsHomeScreen>(services, f.opener());
        QTRY_COMPARE_WITH_TIMEOUT(loadedLines(), 1, 20000);
        staying.reset();
        f.xtream.clearCache();

        f.screen = std::make_unique<KidsHomeScreen>(services, f.opener());
        QVERIFY(f.screen->loading());
        f.screen.reset();
        QTRY_VERIFY_WITH_TIMEOUT(f.xtream.hasCachedList(QStringLiteral("get_live_streams")), 20000);
        QTest::qWait(0);
        QCOMPARE(loadedLines(), 1);
        QVERIFY(f.opened.movies.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestKidsHome)
#include "test_kids_home.moc"
