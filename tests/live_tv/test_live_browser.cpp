/*
 * Exercises the live channel browser. The first tests run the search helpers directly: letter
 * folding, word splitting and a substring index over channel names. The rest each build their own
 * Fixture, call start(), change favourites or parental settings when needed, and then call open().
 * After that they drive the browser through openCategory, searchEdited and the key, press and
 * activation calls, and read what is listed through shownIds(). Settings are changed before open()
 * so the first category list already reflects them. Asynchronous steps such as PIN dialogs,
 * reopening a category and playback are awaited with QTRY.
 */
#include "live_fixture.h"

#include "live/channel_search.h"
#include "search/substring_index.h"

#include <QCoro/QCoroTask>

using namespace LiveTest;

namespace {
// The favourites category id as a QString, so openCategory can take it the same way it takes the
// numbered ids such as "2".
const QString kFav = QString::fromLatin1(LiveChannelBrowser::kFavoritesId);
const QString kKids = QString::fromLatin1(LiveChannelBrowser::kKidChannelsId);
} // namespace

class TestLiveBrowser : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs raw text with its folded form: accented Latin letters lose their marks and
    // everything is lowered.
    void folding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("accents") << QStringLiteral("SÃO João Ñandú Çà") << QStringLiteral("sao joao nandu ca");
        // These letters, the flag and the Hebrew keep their form. Only case changes, so Ø becomes
        // ø but is not turned into o.
        QTest::newRow("untouched") << QStringLiteral("ÿ Ø ß 🇵🇹 עברית") << QStringLiteral("ÿ ø ß 🇵🇹 עברית");
    }
    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(ChannelSearch::fold(text), folded);
    }

    // The names a search runs over, as one run: what it finds per name, by the whole run or one name.
    void substringIndex_data()
    {
        // The needles run over the six names built in substringIndex. `found` lists, in ascending
        // order, the positions of the names that contain the needle.
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QList<int>>("found");
        // "ab" followed by "cd" would read "abcd". This row checks that a match never spans the
        // boundary between two adjacent names.
        QTest::newRow("never across two names") << QStringLiteral("bc") << QList<int>{};
        // "abab" holds the needle twice but is still reported once, and the last name must not be
        // lost at the end of the run.
        QTest::newRow("twice in one name, and the last name") << QStringLiteral("ab") << QList<int>{0, 5};
        // ã is two bytes in UTF-8, so the match has to line up with byte offsets inside a
        // multi-byte letter.
        QTest::newRow("two-byte letters") << QStringLiteral("ão j") << QList<int>{2};
        QTest::newRow("four-byte characters") << QStringLiteral("🇵🇹") << QList<int>{4};
        QTest::newRow("a whole name") << QStringLiteral("cd") << QList<int>{1};
        // An empty needle matches every name, including the empty name at position 3.
        QTest::newRow("empty finds every name") << QString() << QList<int>{0, 1, 2, 3, 4, 5};
    }
    void substringIndex()
    {
        QFETCH(QString, needle);
        QFETCH(QList<int>, found);
        const std::vector<QString> names{QStringLiteral("ab"),    QStringLiteral("cd"), QStringLiteral("são joão"),
                                         QString(),               QStringLiteral("🇵🇹 tv"), QStringLiteral("abab")};
        // The index is queried two ways over the same names: mark() flags every matching name in
        // one pass, and contains() checks one name at a time. Both must give `found`.
        const SubstringIndex index(names);
        // One flag per name. mark() sets the entries of matching names to nonzero and leaves the
        // rest at 0.
        std::vector<char> hits(names.size(), 0);
        index.mark(needle.toUtf8(), hits);
        QList<int> marked, one;
        for (int i = 0; i < int(names.size()); ++i) {
            if (hits[size_t(i)])
                marked << i;
            if (index.contains(i, needle.toUtf8()))
                one << i;
            // QString::contains on the same name serves as an independent reference, so the index
            // can never disagree with a plain search for any name.
            QCOMPARE(index.contains(i, needle.toUtf8()), names[size_t(i)].contains(needle));
        }
        QCOMPARE(marked, found);
        QCOMPARE(one, found);
    }

    void wordsSplitAtRunsOfSpace()
    {
        // Runs of spaces and tabs count as one separator, and leading or trailing blanks give no
        // empty words. Each word is also folded, so "Spórt" becomes "sport".
        QCOMPARE(ChannelSearch::words(QStringLiteral("  tv \t  Spórt ")), (QStringList{"tv", "sport"}));
        QVERIFY(ChannelSearch::words(QStringLiteral("    ")).isEmpty());
    }

    void loadsCategoriesWithCountsAndLocks()
    {
        Fixture f;
        QVERIFY(f.start());
        f.favorites.toggleFavorite(201);
        // The favourites subtitle counts stored ids, so it says "2 canais" even though only 201 is
        // listed below.
        f.favorites.toggleFavorite(999999); // no such channel: counted, not shown
        // With parental control on, the adult category is flagged as locked in the category rows.
        f.parental.setParentalEnabled(true);
        f.open();
        auto &m = f.browser();

        QStringList names;
        for (const LiveCategory &c : m.categoryList())
            names << c.category_name;
        // Favourites comes first, then the catalogue's categories; the empty one is still listed.
        QCOMPARE(names, (QStringList{"⭐ Favoritos", "Portugal", "Desporto", "Adultos XXX", "Vazia", "Infantil"}));
        QCOMPARE(m.headerTitle(), QStringLiteral("Live TV"));
        // The header counts categories here, all six rows.
        QCOMPARE(m.headerCount(), 6);

        auto *rows = m.categoryRows();
        auto at = [&](int row, int role) { return rows->data(rows->index(row), role); };
        QCOMPARE(at(0, CategoryListModel::SubtitleRole).toString(), QStringLiteral("2 canais"));
        QCOMPARE(at(1, CategoryListModel::SubtitleRole).toString(), QStringLiteral("3 canais"));
        QCOMPARE(at(4, CategoryListModel::SubtitleRole).toString(), QStringLiteral("0 canais"));
        QCOMPARE(at(3, CategoryListModel::LockedRole).toBool(), true);
        QCOMPARE(at(1, CategoryListModel::LockedRole).toBool(), false);
        QCOMPARE(at(0, CategoryListModel::KindRole).toString(), QStringLiteral("favorites"));

        f.openCategory(kFav);
        QCOMPARE(f.shownIds(), (QList<qint64>{201}));
        QCOMPARE(m.headerTitle(), QStringLiteral("⭐ Favoritos"));
        QCOMPARE(m.headerCount(), 1);

        // This category has no channels, so the list is empty and emptyText takes the generic
        // message.
        f.openCategory(QStringLiteral("4"));
        QVERIFY(f.shownIds().isEmpty());
        QCOMPARE(m.emptyText(), QStringLiteral("Sem canais"));
    }

    void kidModeListsAndSearchPool()
    {
        Fixture f;
        QVERIFY(f.start());
        f.parental.setAllowedKidLanguages({QStringLiteral("pt"), QStringLiteral("br")});
        f.parental.setKidModeEnabled(true);
        // A favourite stays reachable in kid mode even though it is not a children's channel.
        f.favorites.toggleFavorite(201); // not a children's channel, but a favourite
        f.open();
        auto &m = f.browser();

        // Kid mode cuts the category list down to favourites and one synthetic children's
        // category.
        QCOMPARE(m.categoryList().size(), 2);
        QCOMPARE(m.categoryList().at(0).category_name, QStringLiteral("⭐ Favoritos"));
        QCOMPARE(m.categoryList().at(1).category_name, QStringLiteral("👶 Canais Infantis"));
        QCOMPARE(m.categoryCount(m.categoryList().at(1)), 4);

        f.openCategory(kKids);
        // The children's channels are grouped by the allowed languages in the order set (pt, then
        // br). Each group shows its header only on its first row, so rows 1 and 3 have none.
        QCOMPARE(f.shownIds(), (QList<qint64>{503, 501, 504, 502}));
        QCOMPARE(m.rowHeader(0), QStringLiteral("🇵🇹 Português"));
        QCOMPARE(m.rowHeader(1), QString());
        QCOMPARE(m.rowHeader(2), QStringLiteral("🇧🇷 Brasileiros"));
        QCOMPARE(m.rowHeader(3), QString());

        // The search covers every favourite and the children's channels, nothing else.
        m.searchEdited(QStringLiteral("sport"));
        QCOMPARE(f.shownIds(), (QList<qint64>{201}));
        m.searchEdited(QStringLiteral("t"));
        // Ids 501–503 contain "t" and 504 does not. This pool is listed in a different order from
        // the grouped children's list above.
        QCOMPARE(f.shownIds(), (QList<qint64>{201, 501, 502, 503}));
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("found");
        // Every row runs with parental control on, so the locked category's channel is left out of
        // the results.
        QTest::newRow("accent folded") << QStringLiteral("sao") << QList<qint64>{103};
        QTest::newRow("all words any order") << QStringLiteral("tv sport") << QList<qint64>{201};
        QTest::newRow("capitals and accents in the query") << QStringLiteral("  SÃO   paulo ") << QList<qint64>{103};
        // A channel whose category is not in the catalogue is never searched.
        QTest::newRow("channel of no known category") << QStringLiteral("orphan") << QList<qint64>{};
        QTest::newRow("locked category") << QStringLiteral("hot night") << QList<qint64>{};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, found);
        Fixture f;
        QVERIFY(f.start());
        f.parental.setParentalEnabled(true);
        f.open();
        auto &m = f.browser();
        m.searchEdited(text);
        QCOMPARE(f.shownIds(), found);
        QVERIFY(m.showingChannels());
        // Results are shown as a synthetic category with the id "__search__", named after the
        // trimmed query.
        QCOMPARE(m.openCategory()->category_id, QStringLiteral("__search__"));
        QCOMPARE(m.openCategory()->category_name, QStringLiteral("🔍 \"") + text.trimmed() + QStringLiteral("\""));
        if (found.isEmpty())
            QCOMPARE(m.emptyText(), QStringLiteral("Sem canais para \"") + text.trimmed() + QStringLiteral("\""));
    }

    // Each keystroke searches only the last results when the query goes on from the last one; every
    // step must find what a search from scratch finds, going back included.
    void typingMatchesASearchFromScratch()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        auto &m = f.browser();
        // The sequence grows, adds a trailing space and then shrinks back ("tv sport" to "tv" to
        // "s"). This covers both the incremental path and the path back to a full search.
        for (const QString &text : {QStringLiteral("t"), QStringLiteral("tv"), QStringLiteral("tv "), QStringLiteral("tv s"),
                                    QStringLiteral("tv sport"), QStringLiteral("tv"), QStringLiteral("s"), QStringLiteral("sa")}) {
            m.searchEdited(text);
            // After each incremental step the query is cleared and typed again in one go. The
            // second list is the from-scratch reference the first must equal.
            const QList<qint64> typed = f.shownIds();
            m.searchEdited(QString());
            m.searchEdited(text);
            QCOMPARE(typed, f.shownIds());
        }
        // The last query, "sa", leaves only channel 103 ("são" folded).
        QCOMPARE(f.shownIds(), (QList<qint64>{103}));
    }

    void spacesOnlyAndClearingTheSearch()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        auto &m = f.browser();

        // With no category open, clearing returns to the category list.
        m.searchEdited(QStringLiteral("sic"));
        QCOMPARE(f.shownIds(), (QList<qint64>{102}));
        // A query of blanks only counts as clearing the search. With no category open this returns
        // to the category list and lists no channels.
        m.searchEdited(QStringLiteral("   "));
        QVERIFY(!m.showingChannels());
        QVERIFY(!m.openCategory());
        QVERIFY(f.shownIds().isEmpty());

        // With a category open, clearing reopens it.
        f.openCategory(QStringLiteral("2"));
        // Typing "r" and then "rtp" goes through the incremental path before clearing.
        m.searchEdited(QStringLiteral("r"));
        m.searchEdited(QStringLiteral("rtp"));
        QCOMPARE(f.shownIds(), (QList<qint64>{101}));
        m.searchEdited(QString());
        // QTRY because reopening the category after a cleared search is not immediate.
        QTRY_COMPARE(m.openCategory()->category_id, QStringLiteral("2"));
        QCOMPARE(f.shownIds(), (QList<qint64>{201, 202}));
        QCOMPARE(m.searchFieldText(), QString());

        // Enter on the results plays the first one.
        m.searchEdited(QStringLiteral("sport"));
        // Submitting the search plays the first result, 201, which the fixture's playback reports
        // once the selection completes.
        m.searchSubmitted();
        QTRY_VERIFY(f.playback().selectedChannel().has_value());
        QCOMPARE(f.playback().selectedChannel()->stream_id, 201);
    }

    void lockedCategoryNeedsThePinOnceAndJoinsTheSearch()
    {
        Fixture f;
        QVERIFY(f.start());
        f.parental.setParentalEnabled(true);
        f.open();
        auto &m = f.browser();

        // A cancelled PIN leaves everything as it was.
        f.openCategory(QStringLiteral("3"));
        // Opening a locked category raises the fixture's PIN dialog instead of listing channels.
        QTRY_VERIFY(f.pin.current());
        QCOMPARE(f.pin.current()->title(), QStringLiteral("Categoria protegida"));
        QCOMPARE(f.pin.current()->message(), QStringLiteral("\"Adultos XXX\" está protegida por PIN parental."));
        f.pin.current()->cancel();
        QTRY_VERIFY(!f.pin.current() || !f.pin.current()->isOpen());
        QVERIFY(!m.showingChannels());

        f.openCategory(QStringLiteral("3"));
        QTRY_VERIFY(f.pin.current() && f.pin.current()->isOpen());
        // The PIN the fixture accepts. Submitting it opens the category and unlocks it for the
        // rest of the run.
        f.pin.current()->setText(QStringLiteral("8517"));
        f.pin.current()->submit();
        QTRY_VERIFY(m.showingChannels());
        QCOMPARE(f.shownIds(), (QList<qint64>{301}));
        QVERIFY(!m.categoryLocked(m.categoryList().at(3)));

        m.backToCategories();
        m.searchEdited(QStringLiteral("hot"));
        // Once unlocked, the category's channel (301) joins the search pool.
        QCOMPARE(f.shownIds(), (QList<qint64>{301}));

        // No second PIN while the program runs.
        m.searchEdited(QString());
        // The category opens straight away on the second visit, with no dialog.
        f.openCategory(QStringLiteral("3"));
        QTRY_VERIFY(m.showingChannels());
    }

    void reorderFavourites()
    {
        Fixture f;
        QVERIFY(f.start());
        for (qint64 id : {101, 102, 201})
            f.favorites.toggleFavorite(id);
        f.open();
        auto &m = f.browser();
        f.openCategory(kFav);
        QCOMPARE(f.shownIds(), (QList<qint64>{101, 102, 201}));

        // Up on the first row and Down on the last change nothing.
        m.channelLongPressed(0);
        QVERIFY(m.reorderMode());
        QVERIFY(m.channelKey(0, Qt::Key_Up, 0));
        QCOMPARE(f.shownIds(), (QList<qint64>{101, 102, 201}));
        // Trace: [101,102,201] becomes [102,101,201] after Down on row 0, then [102,201,101] after
        // Down on row 1. The moved row is now at index 2.
        QVERIFY(m.channelKey(0, Qt::Key_Down, 0));
        QVERIFY(m.channelKey(1, Qt::Key_Down, 0));
        QCOMPARE(f.shownIds(), (QList<qint64>{102, 201, 101}));
        QCOMPARE(m.reorderIndex(), 2);
        // Down on the last row is consumed but moves nothing.
        QVERIFY(m.channelKey(2, Qt::Key_Down, 0));
        QCOMPARE(f.shownIds(), (QList<qint64>{102, 201, 101}));
        // The focus follows the channel being moved, not the row number.
        QCOMPARE(m.focusTarget(), std::optional<qint64>(101));
        // F and the long press do nothing while moving.
        m.channelLongPressed(0);
        // F is not consumed while reordering, and the favourite count stays at 3.
        QVERIFY(!m.channelKey(0, Qt::Key_F, 0));
        QCOMPARE(f.favorites.getFavorites().size(), 3);

        // Escape restores the order from before.
        QVERIFY(m.channelKey(2, Qt::Key_Escape, 0));
        QVERIFY(!m.reorderMode());
        QCOMPARE(f.shownIds(), (QList<qint64>{101, 102, 201}));

        // OK keeps the new order, stored and shown for the rest of the screen's life.
        m.channelLongPressed(2);
        m.channelKey(2, Qt::Key_Up, 0);
        // Activating a row in reorder mode confirms the order. It does not play the channel, so no
        // channel is selected afterwards.
        m.channelActivated(1);
        QVERIFY(!m.reorderMode());
        QVERIFY(!f.playback().selectedChannel());
        QCOMPARE(f.shownIds(), (QList<qint64>{101, 201, 102}));
        QCOMPARE(m.favoriteIds(), (QList<qint64>{101, 201, 102}));
        m.backToCategories();
        f.openCategory(kFav);
        QCOMPARE(f.shownIds(), (QList<qint64>{101, 201, 102}));
        // The confirmed order is also stored in the favourites service, not just in the browser.
        QCOMPARE(f.favorites.getOrderedFavorites(), (QList<qint64>{101, 201, 102}));

        // Opening a category ends the mode without saving.
        m.channelLongPressed(0);
        m.channelKey(0, Qt::Key_Down, 0);
        // Opening another category ends the mode and discards the pending Down; favoriteIds keeps
        // the confirmed order.
        f.openCategory(QStringLiteral("1"));
        QVERIFY(!m.reorderMode());
        QCOMPARE(m.favoriteIds(), (QList<qint64>{101, 201, 102}));

        // So does a search of spaces only, which goes back to the category list: no banner over it.
        f.openCategory(kFav);
        m.channelLongPressed(0);
        m.searchEdited(QStringLiteral("   "));
        QVERIFY(!m.showingChannels());
        QVERIFY(!m.reorderMode());
    }

    void longPressAndFOutsideFavouritesToggle()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        auto &m = f.browser();
        f.openCategory(QStringLiteral("1"));
        // Outside favourites a long press toggles the row's favourite (102) instead of starting
        // reorder mode.
        m.channelLongPressed(1);
        QVERIFY(!m.reorderMode());
        QCOMPARE(f.favorites.getFavorites(), (QList<qint64>{102}));
        QVERIFY(m.isFavorite(102));
        auto *rows = m.channelRows();
        QCOMPARE(rows->data(rows->index(1), ChannelListModel::FavoriteRole).toBool(), true);
        // The favourites category's count updates straight away to one.
        QCOMPARE(m.categoryCount(m.categoryList().at(0)), 1);

        // F on row 0 adds 101, appended after 102.
        QVERIFY(m.channelKey(0, Qt::Key_F, 0));
        QCOMPARE(f.favorites.getFavorites(), (QList<qint64>{102, 101}));
        // Ctrl+F is not consumed by a channel row. On the sidebar the same keys ask for focus on
        // the search field.
        QVERIFY(!m.channelKey(0, Qt::Key_F, Qt::ControlModifier));
        QCOMPARE(m.sidebarKey(Qt::Key_F, Qt::ControlModifier), int(LiveChannelBrowser::FocusSearch));

        // Un-starring inside favourites removes the row.
        f.openCategory(kFav);
        // Removing a star while inside favourites drops that row from the open list.
        m.toggleFavoriteAt(0);
        QCOMPARE(f.shownIds(), (QList<qint64>{101}));

        // Left goes back to the category list.
        QVERIFY(m.channelKey(0, Qt::Key_Left, 0));
        QTRY_VERIFY(!m.showingChannels());
        // Favourites was the category open, so its row 0 gets the focus back.
        QCOMPARE(m.categoryFocusIndex(), 0);
    }

    // A list built afresh puts the focus on its initial row, except while the user types a search or
    // the full-screen layout covers the sidebar; coming back from full screen centres the playing row.
    void listFocusRule()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        auto &b = f.browser();
        QSignalSpy requests(&b, &LiveChannelBrowser::listFocusRequested);
        // Waits up to 5 s for the next listFocusRequested signal and compares its arguments (list,
        // index, centre, takeFocus). Returns an empty string on a match, "no request" if none
        // arrived, or the arguments actually received.
        auto expect = [&](int list, int index, bool centre, bool takeFocus) {
            if (!QTest::qWaitFor([&] { return !requests.isEmpty(); }, 5000))
                return QStringLiteral("no request");
            const QList<QVariant> r = requests.takeFirst();
            const QList<QVariant> wanted{list, index, centre, takeFocus};
            return r == wanted ? QString() : QStringLiteral("got %1 %2 %3 %4").arg(r.at(0).toInt()).arg(r.at(1).toInt())
                                                  .arg(r.at(2).toBool()).arg(r.at(3).toBool());
        };
        const int channels = LiveChannelBrowser::ChannelList;
        const int categories = LiveChannelBrowser::CategoryList;

        // Loading alone asks for nothing: the home shell's bar keeps the focus.
        QVERIFY(requests.isEmpty());

        f.openCategory(QStringLiteral("2"));
        QCOMPARE(expect(channels, 0, false, true), QString());
        b.backToCategories();
        // Going back puts the focus on the row of the category that was open, not on row 0.
        QCOMPARE(expect(categories, f.categoryRow(QStringLiteral("2")), false, true), QString());

        // While the search field has focus, rebuilt lists name row 0 but do not take the focus
        // away from the field.
        b.setSearchFocused(true);
        b.searchEdited(QStringLiteral("sport"));
        QCOMPARE(expect(channels, 0, false, false), QString());
        b.setSearchFocused(false);

        // Plays the channel at row 1 and enters full screen. The rebuilt list then names the
        // playing row without taking focus, because the sidebar is covered.
        QCoro::waitFor(f.section->_selectChannel(b.displayedAt(1)));
        f.full()._enterFullscreen();
        b.searchEdited(QStringLiteral("sport "));
        QCOMPARE(expect(channels, 1, false, false), QString());
        f.full()._exitFullscreen();
        // Leaving full screen centres the playing row and takes the focus.
        QCOMPARE(expect(channels, 1, true, true), QString());

        // A playing channel that is not in the list is not looked for.
        f.openCategory(QStringLiteral("1"));
        QCOMPARE(expect(channels, 0, false, true), QString());
        f.full()._enterFullscreen();
        f.full()._exitFullscreen();
        QCOMPARE(expect(channels, 0, false, true), QString());
        // Every request has been consumed, so there are no extra ones.
        QVERIFY(requests.isEmpty());
    }

    void backFromChannelListAndAfterDisposal()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        auto &m = f.browser();
        QVERIFY(f.backHook);
        // On the category list the hook returns false, leaving Back to the shell.
        QVERIFY(!f.backHook()); // category list: the shell handles it
        f.openCategory(QStringLiteral("2"));
        // From a channel list the hook handles Back itself. It returns to the categories with the
        // focus on the row of the category that was open.
        QVERIFY(f.backHook());
        QTRY_VERIFY(!m.showingChannels());
        QCOMPARE(m.categoryFocusIndex(), f.categoryRow(QStringLiteral("2")));
        // Destroying the section clears both shell hooks, so the shell cannot call into a dead
        // section.
        f.section.reset();
        QVERIFY(!f.backHook);
        QVERIFY(!f.exitHook);
    }

    // Pushed as a page of its own (from the kids home), the section takes the focus with its first
    // list, tells its opener of full screen as it tells the shell, and answers Back itself: full screen
    // and a channel list close first, then the page.
    void asAPageOfItsOwn()
    {
        Fixture f;
        QVERIFY(f.start());
        ScreenNavigator nav;
        // A placeholder page underneath lets the section be popped later, which leaves depth 1.
        nav.push(std::make_unique<ScreenModel>(QUrl()), 0);
        LiveTvShellHooks hooks;
        hooks.onFullscreen = [&f](bool on) { f.fullscreenCalls << on; };
        LiveTvServices services{f.xtream, f.player.settings, f.favorites, f.parental, f.pin, f.controller, f.window,
                                f.player.context, f.channels, f.deviceInfo, f.clock};
        auto owned = std::make_unique<LiveTvSection>(services, hooks, f.timings);
        // QPointer turns null when the navigator destroys the page, which the final QTRY relies
        // on.
        QPointer<LiveTvSection> page(owned.get());
        QSignalSpy requests(page->browser(), &LiveChannelBrowser::listFocusRequested);
        nav.push(std::move(owned), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!page->browser()->loading(), 10000);
        QTRY_VERIFY(!requests.isEmpty());
        QCOMPARE(requests.first().at(0).toInt(), int(LiveChannelBrowser::CategoryList));
        // Opened as a page, the first focus request targets the category list and takes the focus
        // (argument 3).
        QVERIFY(requests.first().at(3).toBool());

        // Finds the row of category "2", or -1 if it is missing.
        const int row = [&] {
            const auto &cats = page->browser()->categoryList();
            for (int i = 0; i < cats.size(); ++i)
                if (cats.at(i).category_id == QLatin1String("2"))
                    return i;
            return -1;
        }();
        page->browser()->categoryActivated(row);
        QTRY_VERIFY(page->browser()->showingChannels());
        const LiveChannel first = page->browser()->displayedAt(0);
        // The first Back closes the channel list and the page stays current.
        nav.back();
        QCOMPARE(nav.current(), page.data());
        QTRY_VERIFY(!page->browser()->showingChannels());

        QCoro::waitFor(page->_selectChannel(first));
        page->fullscreen()->_enterFullscreen();
        QCOMPARE(f.fullscreenCalls, QList<bool>{true});
        // Back while in full screen only leaves full screen.
        nav.back();
        QVERIFY(!page->fullscreen()->active());
        QCOMPARE(nav.current(), page.data());
        // Moves the fake clock past backAfterFullscreenMs before the last Back, which then pops
        // the page and destroys it.
        f.clock.advanceMs(f.timings.backAfterFullscreenMs + 1);
        nav.back();
        QCOMPARE(nav.depth(), 1);
        QTRY_VERIFY(!page);
    }

    void emptyCatalogue()
    {
        FakeCatalogue empty = browserCatalogue();
        Fixture f(empty);
        QVERIFY(f.start());
        // The streams request returns a body that is not JSON, while categories load normally.
        f.provider.setOverride(QStringLiteral("get_live_streams"), {.body = QByteArray("not json")});
        f.open();
        auto &m = f.browser();
        // All six categories are still listed, but each shows zero channels and opening one shows
        // "Sem canais".
        QCOMPARE(m.categoryList().size(), 6);
        QCOMPARE(m.categoryCount(m.categoryList().at(1)), 0);
        f.openCategory(QStringLiteral("1"));
        QCOMPARE(m.emptyText(), QStringLiteral("Sem canais"));
        QCOMPARE(m.displayedCount(), 0);
    }
};

QTEST_MAIN(TestLiveBrowser)
#include "test_live_browser.moc"
