// Colours come from the theme: no QML file outside it writes a colour of its own.
#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class TestQmlColours : public QObject
{
    Q_OBJECT

private slots:
    void noColourLiteralsInQml()
    {
        // "#rgb"/"#rrggbb"/"#aarrggbb", the colour constructors, and named colours ("white", "red"...).
        const QRegularExpression literal(
            QStringLiteral("\"#(?:[0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})\""
                           "|\\bQt\\.(?:rgba|rgb|hsla|hsva|hsl|hsv|tint|lighter|darker)\\s*\\("));
        const QRegularExpression quoted(QStringLiteral("\"([a-z]+)\""));
        QStringList names = QColor::colorNames();
        names.removeAll(QStringLiteral("transparent"));

        QStringList found;
        int files = 0;
        // VELKARAN_SOURCE_DIR is joined to "/src" at compile time, so the scan reads the source
        // tree.
        QDirIterator it(QStringLiteral(VELKARAN_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            int lineNumber = 0;
            for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
                ++lineNumber;
                // Everything from the first "//" is dropped, including a "//" inside a string.
                const QString code = line.section(QStringLiteral("//"), 0, 0);
                bool bad = literal.match(code).hasMatch();
                // The scan of quoted words stops at the first hit, so each line is reported at
                // most once.
                for (auto m = quoted.globalMatch(code); m.hasNext() && !bad;)
                    bad = names.contains(m.next().captured(1));
                if (bad)
                    found << QStringLiteral("%1:%2: %3").arg(path).arg(lineNumber).arg(line.trimmed());
            }
        }
        // Keeps a wrong source path from passing with nothing scanned.
        QVERIFY(files > 0);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

// No window is needed, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestQmlColours)
#include "test_qml_colours.moc"
