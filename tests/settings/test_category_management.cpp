// Category management driven without a window, over a real store and the fake provider.
#include "settings_fixture.h"

#include "category_management_screen.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace SettingsTest;
using Mode = CategoryManagementScreen::ManagementMode;

namespace {
// One category in the provider's JSON shape, always with parent_id 0.
QJsonObject category(const QString &id, const QString &name)
{
    return {{QStringLiteral("category_id"), id}, {QStringLiteral("category_name"), name}, {QStringLiteral("parent_id"), 0}};
}

// The same id "7" in the live and movie tabs; names that match the keyword lists and names that do not.
FakeCatalogue catalogue()
{
    // Keeps the rest of the fixture catalogue and replaces only the three category lists; the
    // series list is left empty on purpose.
    FakeCatalogue c = FakeCatalogue::fixture();
    c.liveCategories = QJsonArray{category(QStringLiteral("1"), QStringLiteral("Adultos")),
                                  category(QStringLiteral("2"), QStringLiteral("Desenhos Animados")),
                                  category(QStringLiteral("7"), QStringLiteral("Documentários"))};
    c.vodCategories = QJsonArray{category(QStringLiteral("7"), QStringLiteral("Cinema Europeu"))};
    c.seriesCategories = QJsonArray{};
    return c;
}

// Linear search by display name; returns the first match, or -1 when no row has that name.
int rowOf(CategoryManagementScreen &screen, const QString &name)
{
    for (int i = 0; i < screen.categories()->count(); ++i)
        if (screen.categories()->at(i).name == name)
            return i;
    return -1;
}

bool onByName(CategoryManagementScreen &screen, const QString &name)
{
    // Relies on the name being present; the tests only call it with names from the catalogue.
    return screen.categories()->isOn(rowOf(screen, name));
}
} // namespace

class TestCategoryManagement : public QObject
{
    Q_OBJECT

    std::unique_ptr<CategoryManagementScreen> open(Fixture &f, Mode mode)
    {
        // Constructing the screen starts loading; a wait past 20 seconds returns nullptr, which
        // the caller's QVERIFY rejects.
        auto screen = std::make_unique<CategoryManagementScreen>(mode, f.xtream, f.parental);
        if (!QTest::qWaitFor([&] { return !screen->loading(); }, 20000))
            return nullptr;
        return screen;
    }

private slots:
    void switchesFollowTheModesTest_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("onAtFirst");
        // The mode is stored as an int column and cast back in the test; each row gives the
        // expected title and the switch state before any toggle.
        QTest::newRow("parental: adult name locked") << int(Mode::parental) << "Categorias bloqueadas" << "Adultos" << true;
        QTest::newRow("parental: other name open") << int(Mode::parental) << "Categorias bloqueadas" << "Documentários" << false;
        QTest::newRow("kid: cartoons allowed") << int(Mode::kid) << "Categorias permitidas (Modo Criança)" << "Desenhos Animados" << true;
        QTest::newRow("kid: documentaries not") << int(Mode::kid) << "Categorias permitidas (Modo Criança)" << "Documentários" << false;
    }
    void switchesFollowTheModesTest()
    {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(bool, onAtFirst);
        Fixture f;
        f.provider.setCatalogue(catalogue());
        QVERIFY(f.start());
        auto screen = open(f, Mode(mode));
        QVERIFY(screen);
        QCOMPARE(screen->title(), title);
        QCOMPARE(screen->categories()->count(), 3);
        const int row = rowOf(*screen, name);
        QVERIFY(row >= 0);
        QCOMPARE(screen->categories()->isOn(row), onAtFirst);

        // Toggling both flips the shown state and writes the parental config, which the checks
        // below read back from the parental service.
        screen->toggle(row);
        QCOMPARE(screen->categories()->isOn(row), !onAtFirst);
        const ManagedCategory c = screen->categories()->at(row);
        const ParentalConfig config = f.parental.loadConfig();
        if (Mode(mode) == Mode::parental) {
            QCOMPARE(config.isParental(c.id, c.name), !onAtFirst);
            // A name the keywords match is switched off by excluding its id.
            QCOMPARE(config.parentalExcludedIds.contains(c.id), onAtFirst);
        } else {
            QCOMPARE(config.isKidAllowed(c.id, c.name), !onAtFirst);
        }
        // Written at once: a new screen shows the same.
        auto again = open(f, Mode(mode));
        QVERIFY(again);
        QCOMPARE(onByName(*again, name), !onAtFirst);
    }

    void oneIdAcrossTabs()
    {
        Fixture f;
        f.provider.setCatalogue(catalogue());
        QVERIFY(f.start());
        auto screen = open(f, Mode::kid);
        QVERIFY(screen);
        // Turns on "Documentários" (id "7") in kid mode; the movie category with the same id then
        // shows on, so the allowance is kept by id and not by tab.
        screen->toggle(rowOf(*screen, QStringLiteral("Documentários")));
        screen->selectTab(CategoryManagementScreen::Movies);
        QCOMPARE(screen->categories()->count(), 1);
        QVERIFY(onByName(*screen, QStringLiteral("Cinema Europeu")));
    }

    void failedOrEmptyListsShowNoCategory()
    {
        Fixture f;
        f.provider.setCatalogue(catalogue());
        QVERIFY(f.start());
        // The live category request answers HTTP 500; the screen then shows no live rows, while
        // other tabs still load.
        f.provider.setOverride(QStringLiteral("get_live_categories"), {.status = 500});
        auto screen = open(f, Mode::parental);
        QVERIFY(screen);
        QCOMPARE(screen->categories()->count(), 0);
        screen->toggle(0); // nothing to switch
        screen->selectTab(CategoryManagementScreen::Movies);
        // Movies keep their single category; series, an empty list, show none.
        QCOMPARE(screen->categories()->count(), 1);
        screen->selectTab(CategoryManagementScreen::Series);
        QCOMPARE(screen->categories()->count(), 0);
    }
};

// Runs without a window, since the screen models are driven directly.
QTEST_GUILESS_MAIN(TestCategoryManagement)
#include "test_category_management.moc"
