/*
 * Exercises ScreenNavigator with Probe screens that write their lifecycle events into a shared
 * journal. The first test checks push, back, replace, its signal and disposal without any view.
 * The second binds a NavigatorView in QML and checks that its StackView follows the navigator's
 * stack and model.
 */
#include "screen_navigator.h"
#include "ui_harness.h"

#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)

namespace {

const QUrl kEmpty(QStringLiteral("qrc:/Velkaran/Ui/qml/EmptyScreen.qml"));

// A screen over the empty QML file that appends "name:event" to the optional journal. Its poppable
// flag decides whether back pops it.
class Probe : public ScreenModel
{
public:
    explicit Probe(QString name, bool poppable = true, QStringList *journal = nullptr)
        : ScreenModel(kEmpty), m_name(std::move(name)), m_poppable(poppable), m_journal(journal)
    {
        setObjectName(m_name);
    }
    bool canPop() const override { return m_poppable; }
    void handleBack() override { note(QStringLiteral("back")); }

protected:
    void opened() override { note(QStringLiteral("opened")); }
    void closing() override { note(QStringLiteral("closing")); }

private:
    void note(const QString &what)
    {
        if (m_journal)
            m_journal->append(m_name + QLatin1Char(':') + what);
    }
    QString m_name;
    bool m_poppable;
    QStringList *m_journal;
};

} // namespace

class TestScreenNavigator : public QObject
{
    Q_OBJECT

private slots:
    void stackAndBack()
    {
        QStringList journal;
        ScreenNavigator nav;
        nav.registerScreen(QStringLiteral("home"), [&] { return std::make_unique<Probe>("home", false, &journal); });
        nav.registerScreen(QStringLiteral("details"), [&] { return std::make_unique<Probe>("details", true, &journal); });

        nav.push(std::make_unique<Probe>("splash", true, &journal));
        QPointer<ScreenModel> splash = nav.current();
        // With a single screen, back neither pops nor closes it.
        nav.back(); // the only screen: nothing closes
        QCOMPARE(nav.depth(), 1);
        QVERIFY(splash->isShown());

        QSignalSpy replaced(&nav, &ScreenNavigator::replaceRequested);
        QVERIFY(nav.replaceNamed(QStringLiteral("home"), 600));
        QCOMPARE(replaced.size(), 1);
        // The third signal argument carries the 600 given to replaceNamed.
        QCOMPARE(replaced[0][2].toInt(), 600);
        // The replaced splash may already be deleted, hence the QPointer null test.
        QVERIFY(!splash || !splash->isShown());
        // An unregistered name returns false and keeps home current.
        QVERIFY(!nav.replaceNamed(QStringLiteral("nowhere")));
        QCOMPARE(nav.current()->objectName(), QStringLiteral("home"));

        QVERIFY(nav.pushNamed(QStringLiteral("details")));
        QCOMPARE(nav.depth(), 2);
        nav.back(); // details allows: popped
        QCOMPARE(nav.depth(), 1);
        journal.clear();
        // Home's canPop is false, so back goes to its handleBack, and only that is journalled.
        nav.back(); // home refuses: handles it itself
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(journal, QStringList{QStringLiteral("home:back")});

        // QTRY waits because deletion need not happen at once.
        QTRY_VERIFY(!splash); // disposed without a view
    }

    // The StackView follows the navigator; each screen gets its model.
    void view()
    {
        ScreenNavigator nav;
        UiHarness ui;
        QVERIFY(ui.load(R"(
import QtQuick
import Velkaran.Ui
Window {
    id: w
    width: 640; height: 360
    required property ScreenNavigator navigator
    NavigatorView { objectName: "stack"; anchors.fill: parent; navigator: w.navigator }
})", {{QStringLiteral("navigator"), QVariant::fromValue(&nav)}}));
        auto *stack = ui.find(QStringLiteral("stack"));
        nav.push(std::make_unique<Probe>("first"));
        QPointer<ScreenModel> first = nav.current();
        // currentItem is re-read on each call because the StackView changes it as transitions run.
        auto current = [&] { return stack->property("currentItem").value<QQuickItem *>(); };
        QTRY_VERIFY(current());
        QCOMPARE(current()->property("model").value<ScreenModel *>(), first.data());
        nav.replace(std::make_unique<Probe>("second"), 50);
        QTRY_COMPARE(current()->property("model").value<ScreenModel *>(), nav.current());
        // The QPointer clears once the old model is deleted.
        QTRY_VERIFY(!first); // gone once its view faded out
        nav.push(std::make_unique<Probe>("third"));
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        QVERIFY(nav.pop());
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
        QCOMPARE(current()->property("model").value<ScreenModel *>(), nav.current());
    }
};

QTEST_MAIN(TestScreenNavigator)
#include "test_screen_navigator.moc"
