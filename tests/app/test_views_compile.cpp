// Every QML file of the application compiles against the modules the binary links: a view that
// overrides a final property or names a missing type fails here, not when a user first opens it.
#include <QDirIterator>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_AuthPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_HomePlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_LiveTvPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_CatchupPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_MoviesPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_RadioPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_KidsPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_SeriesPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_DiscoverPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_AppPlugin)

class TestViewsCompile : public QObject
{
    Q_OBJECT

private slots:
    void everyViewCompiles()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QStringList failures;
        int files = 0;
        QDirIterator it(QStringLiteral(":/Velkaran"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + path), QQmlComponent::PreferSynchronous);
            if (component.isError())
                failures << component.errorString().trimmed();
        }
        QVERIFY2(files > 0, "no views found in the resources");
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestViewsCompile)
#include "test_views_compile.moc"
