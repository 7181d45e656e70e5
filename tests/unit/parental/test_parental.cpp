/*
 * Unit tests for ParentalService, PinDialogModel and PinDialogHost. Fixture wires a StorageService
 * and a SecureStorageHelper over one TempStore into a ParentalService whose default PIN is "8517".
 * stored() reads the raw stored value behind the service, so tests can check exactly what was
 * persisted. Name and language rules are tested as static functions with data rows. Other tests
 * change settings through the service, then check both the stored JSON text and the ParentalConfig
 * returned by loadConfig. Dialog tests drive the model with setText and watch finished. Host tests
 * collect the bool result of showPinDialog through QCoro::connect.
 */
#include "support/temp_store.h"

#include "data/parental_service.h"
#include "pin_dialog_host.h"
#include "pin_dialog_model.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Members are constructed in declaration order, so temp must come first: settings and helper bind
// to *temp.storage, and parental binds to both of them. Reordering would hand them objects that
// are not yet constructed.
struct Fixture
{
    TempStore temp;
    StorageService settings{*temp.storage};
    SecureStorageHelper helper{*temp.storage};
    ParentalService parental{settings, helper, QStringLiteral("8517")};
    // "<absent>" lets an assertion tell a missing key apart from a stored empty string.
    QString stored(const char *key) { return temp.file->read(QLatin1String(key)).value_or(QStringLiteral("<absent>")); }
};
} // namespace

class TestParental : public QObject
{
    Q_OBJECT

private slots:
    void nameRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");
        QTest::newRow("hotel is adult") << "adult" << "Hotel Stories" << true;
        QTest::newRow("18+ is adult") << "adult" << "Filmes 18+" << true;
        QTest::newRow("news not adult") << "adult" << "Notícias" << false;
        // "CRIANÇAS" and "Criancas" both count as a kid category, so case and the cedilla make no
        // difference to the match.
        QTest::newRow("CRIANÇAS") << "kid" << "CRIANÇAS" << true;
        QTest::newRow("Criancas") << "kid" << "Criancas" << true;
        QTest::newRow("Animação") << "kid" << "Animação PT" << true;
        QTest::newRow("sports not kid") << "kid" << "Desporto" << false;
        QTest::newRow("Junior Channel") << "channel" << "Junior Channel" << true;
        QTest::newRow("Disney Jr") << "channel" << "Disney Jr" << true;
        QTest::newRow("Popular") << "channel" << "Popular" << false;
        QTest::newRow("JR Sports") << "channel" << "JR Sports" << true;
        QTest::newRow("Tiny Pop") << "channel" << "Tiny Pop HD" << true;
        QTest::newRow("RTP 1") << "channel" << "RTP 1" << false;
    }

    void nameRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, name);
        QFETCH(bool, expected);
        // The rule column picks one of the three static matchers, and any value other than "adult"
        // or "kid" goes to isKidChannelName.
        const bool actual = rule == QLatin1String("adult")  ? ParentalService::matchesAdult(name)
                            : rule == QLatin1String("kid") ? ParentalService::matchesKidCategory(name)
                                                           : ParentalService::isKidChannelName(name);
        QCOMPARE(actual, expected);
    }

    void languages_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("code");
        QTest::newRow("RTP") << "RTP Internacional" << "" << "pt";
        QTest::newRow("Globo") << "Globo HD" << "" << "br";
        QTest::newRow("TVI") << "TVI Reality" << "" << "pt";
        // "Canal Panda" carries no language marker, so the second string decides the code.
        QTest::newRow("fallback to second") << "Canal Panda" << "PT | Infantil" << "pt";
        // The row expects "pt" even though the name also contains "Brasil", so the Portuguese
        // result takes precedence.
        QTest::newRow("pt before br") << "SIC Brasil" << "" << "pt";
        // Both strings only contain marker letters inside longer words, and the expected "other"
        // shows that such a match inside a word does not count.
        QTest::newRow("word boundary") << "Portobello" << "Sportv" << "other";
        // "Alemão" yields "de", which relies on the accent being folded before the comparison.
        QTest::newRow("accents folded") << "Alemão Kids" << "" << "de";
        QTest::newRow("nothing") << "Baby TV" << "Kids" << "other";
    }

    void languages()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, code);
        QCOMPARE(ParentalService::detectLanguage(first, second), code);
    }

    void switchingCategories()
    {
        Fixture f;
        // "Adultos" is parental by default, so switching it off stores the id in
        // parental_excluded_ids, and loadConfig then reports the channel as not parental.
        f.parental.setParental(QStringLiteral("7"), QStringLiteral("Adultos"), false);
        QCOMPARE(f.stored("parental_excluded_ids"), QStringLiteral("[\"7\"]"));
        QVERIFY(!f.parental.loadConfig().isParental(QStringLiteral("7"), QStringLiteral("Adultos")));
        f.parental.setParental(QStringLiteral("7"), QStringLiteral("Adultos"), true);
        // Switching it back on removes the exclusion and adds nothing to the extra ids: both sets
        // hold only differences from the default.
        QCOMPARE(f.stored("parental_excluded_ids"), QStringLiteral("[]"));
        QCOMPARE(f.stored("parental_extra_ids"), QStringLiteral("[]"));

        f.parental.setParental(QStringLiteral("9"), QStringLiteral("Documentários"), true);
        // "Documentários" is not parental by default, so switching it on goes into
        // parental_extra_ids, and switching it off again leaves both sets empty.
        QCOMPARE(f.stored("parental_extra_ids"), QStringLiteral("[\"9\"]"));
        QVERIFY(f.parental.loadConfig().isParental(QStringLiteral("9"), QStringLiteral("Documentários")));
        f.parental.setParental(QStringLiteral("9"), QStringLiteral("Documentários"), false);
        QCOMPARE(f.stored("parental_extra_ids"), QStringLiteral("[]"));
        QCOMPARE(f.stored("parental_excluded_ids"), QStringLiteral("[]"));

        f.parental.setKidAllowed(false, QStringLiteral("3"), QStringLiteral("Desenhos Animados"));
        f.parental.setKidAllowed(true, QStringLiteral("4"), QStringLiteral("Natureza"));
        const ParentalConfig config = f.parental.loadConfig();
        QVERIFY(!config.isKidAllowed(QStringLiteral("3"), QStringLiteral("Desenhos Animados")));
        QVERIFY(config.isKidAllowed(QStringLiteral("4"), QStringLiteral("Natureza")));
        // Id 5 shares category "Natureza" with the allowed id 4 but is not allowed, so kid
        // permission is kept per id and not per category.
        QVERIFY(!config.isKidAllowed(QStringLiteral("5"), QStringLiteral("Natureza")));
    }

    void storedSetsReadLeniently_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("ids");
        // JSON numbers are accepted and turned into their text form, with 3.5 kept as "3.5".
        QTest::newRow("numbers become text") << "[1, \"2\", 3.5]" << QStringList{"1", "2", "3.5"};
        // Anything that is not a JSON array, including an object or an empty value, loads as an
        // empty set instead of failing.
        QTest::newRow("not json") << "{oops" << QStringList{};
        QTest::newRow("object") << "{\"a\":1}" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void storedSetsReadLeniently()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, ids);
        Fixture f;
        // Writes straight into the store file under the service's key, bypassing ParentalService,
        // to mimic values left by earlier runs.
        f.temp.file->write(QStringLiteral("parental_extra_ids"), stored);
        QSet<QString> expected(ids.begin(), ids.end());
        QCOMPARE(f.parental.loadConfig().parentalExtraIds, expected);
    }

    void pinAndSessionUnlocks()
    {
        Fixture f;
        QSignalSpy changes(&f.parental, &ParentalService::changesChanged);
        // No PIN is stored yet, so verifyPin first writes the default and then compares against
        // it; the next line checks that write.
        QVERIFY(f.parental.verifyPin(QStringLiteral("8517"))); // missing PIN: default written, then compared
        QCOMPARE(f.stored("parental_pin"), QStringLiteral("8517"));
        QVERIFY(f.parental.isUsingDefaultPin());
        f.parental.setPin(QStringLiteral("1234"));
        QVERIFY(!f.parental.verifyPin(QStringLiteral("8517")));
        QVERIFY(!f.parental.isUsingDefaultPin());

        f.parental.setParentalEnabled(true);
        f.parental.setKidModeEnabled(true);
        // Exactly one changesChanged per switch; the PIN calls above emitted nothing, because the
        // spy counts only two.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(f.stored("setting_kid_mode"), QStringLiteral("true"));
        ParentalConfig config = f.parental.loadConfig();
        // With both switches on, channel "1" in an arbitrary category needs the PIN. The same
        // config is reused after unlockSession, so the session unlock is held by the service, not
        // by the config.
        QVERIFY(f.parental.requiresPin(config, QStringLiteral("1"), QStringLiteral("XXX")));
        f.parental.unlockSession(QStringLiteral("1"));
        QVERIFY(!f.parental.requiresPin(config, QStringLiteral("1"), QStringLiteral("XXX")));
        // Turning parental control off and on again keeps the session unlock for channel "1".
        f.parental.setParentalEnabled(false);
        f.parental.setParentalEnabled(true);
        QVERIFY(f.parental.isSessionUnlocked(QStringLiteral("1")));
    }

    void kidLanguages()
    {
        Fixture f;
        // With nothing stored, the default set is {"pt", "br"}, and reading it also writes that
        // default to the store.
        QCOMPARE(f.parental.getAllowedKidLanguages(), (QSet<QString>{"pt", "br"}));
        QCOMPARE(f.stored("kid_channel_languages"), QStringLiteral("[\"pt\",\"br\"]"));
        f.parental.setAllowedKidLanguages({QStringLiteral("en")});
        QCOMPARE(f.parental.getAllowedKidLanguages(), QSet<QString>{"en"});
        Fixture broken;
        broken.temp.file->write(QStringLiteral("kid_channel_languages"), QStringLiteral("nope"));
        // An unparsable stored value falls back to the default set, but the stored text is left
        // unchanged rather than overwritten.
        QCOMPARE(broken.parental.getAllowedKidLanguages(), (QSet<QString>{"pt", "br"}));
        QCOMPARE(broken.stored("kid_channel_languages"), QStringLiteral("nope"));
    }

    void pinDialog()
    {
        Fixture f;
        PinDialogModel dialog(QStringLiteral("Controlo parental"), QStringLiteral("Introduz o PIN"),
                              [&](const QString &pin) { return f.parental.verifyPin(pin); });
        QSignalSpy finished(&dialog, &PinDialogModel::finished);
        // Three characters are fewer than the four-digit PIN length, so no submission and no
        // finished signal happen yet.
        for (const QChar c : QStringLiteral("ab1"))
            dialog.setText(dialog.text() + c);
        QVERIFY(finished.isEmpty());
        // The fourth character submits at once. A wrong PIN clears the text, sets the error and
        // keeps the dialog open, with no check still running.
        dialog.setText(dialog.text() + QLatin1Char('z')); // 4th character submits: wrong
        QCOMPARE(dialog.error(), QStringLiteral("PIN incorrecto"));
        QCOMPARE(dialog.text(), QString());
        QVERIFY(dialog.isOpen());
        QVERIFY(!dialog.checking());
        // Six characters are cut to the first four, "8517", which is then submitted and accepted,
        // so finished fires once with true.
        dialog.setText(QStringLiteral("851799")); // cut to 4, submits, correct
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), true);

        PinDialogModel cancelled(QString(), QString(), [](const QString &) { return true; });
        QSignalSpy cancelledSpy(&cancelled, &PinDialogModel::finished);
        // cancel() finishes with false even though this verifier would accept any PIN.
        cancelled.cancel();
        QCOMPARE(cancelledSpy.first().first().toBool(), false);
    }

    // A store whose key the keychain withholds cannot say which PIN is stored: the published default
    // must not open anything, and the dialog says why no PIN works.
    void unreadablePinOpensNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velkaran.store"));
        // A store built as unavailable, with the keychain failure code, so reading any stored
        // value is impossible.
        AppStorage locked(EncryptedFileStore::unavailable(path, QLatin1String(EncryptedFileStore::kKeychainCode),
                                                          QStringLiteral("the keyring is locked")));
        StorageService settings(locked);
        SecureStorageHelper helper(locked);
        ParentalService parental(settings, helper, QStringLiteral("8517"));
        // getPin gives no value, and checkPin reports unreadable rather than a mismatch. So the
        // default "8517" is not accepted, and the service does not claim to be using the default
        // PIN.
        QCOMPARE(parental.getPin(), std::optional<QString>());
        QCOMPARE(parental.checkPin(QStringLiteral("8517")), ParentalService::PinCheck::unreadable);
        QVERIFY(!parental.verifyPin(QStringLiteral("8517")));
        QVERIFY(!parental.isUsingDefaultPin());

        PinDialogHost host(parental);
        std::optional<bool> accepted;
        QCoro::connect(host.showPinDialog(QStringLiteral("m"), QStringLiteral("t")), &host, [&](bool ok) { accepted = ok; });
        // Submitting through the host shows the unreadable-PIN message and leaves the dialog open,
        // so the user can only cancel.
        host.current()->setText(QStringLiteral("8517"));
        QCOMPARE(host.current()->error(), QStringLiteral("Não foi possível ler o PIN. Tenta novamente."));
        QVERIFY(host.current()->isOpen());
        host.current()->cancel();
        // The result reaches the lambda through the coroutine, so QTRY_COMPARE spins the event
        // loop until it arrives.
        QTRY_COMPARE(accepted, std::optional<bool>(false));
    }

    // Switches and the PIN say when the store did not keep them, and nothing changes then.
    void failedWritesChangeNothing()
    {
        Fixture f;
        // This first setPin succeeds before writes are made to fail, giving a known PIN to check
        // against afterwards.
        QVERIFY(f.parental.setPin(QStringLiteral("1234")));
        QSignalSpy changes(&f.parental, &ParentalService::changesChanged);
        // From here on every store write fails. Each setter must then return false and emit no
        // changesChanged.
        f.temp.failWrites(true);
        QVERIFY(!f.parental.setPin(QStringLiteral("9999")));
        QVERIFY(!f.parental.setParentalEnabled(true));
        QVERIFY(!f.parental.setKidModeEnabled(true));
        QVERIFY(!f.parental.setAllowedKidLanguages({QStringLiteral("en")}));
        QVERIFY(!f.parental.setParental(QStringLiteral("9"), QStringLiteral("Documentários"), true));
        QCOMPARE(changes.count(), 0);
        // The old PIN still verifies and the new one does not, so a failed write leaves the
        // earlier state in place.
        QVERIFY(f.parental.verifyPin(QStringLiteral("1234")));
        QVERIFY(!f.parental.verifyPin(QStringLiteral("9999")));
        QVERIFY(!f.parental.isParentalEnabled());
        QVERIFY(!f.parental.isKidModeEnabled());
        QVERIFY(f.parental.loadConfig().parentalExtraIds.isEmpty());
    }

    void pinDialogHostOpensOneDialogAtATime()
    {
        Fixture f;
        PinDialogHost host(f.parental);
        std::optional<bool> first, second;
        QCoro::connect(host.showPinDialog(QStringLiteral("m1"), QStringLiteral("t1")), &host, [&](bool ok) { first = ok; });
        QVERIFY(host.current());
        QCOMPARE(host.current()->title(), QStringLiteral("t1"));
        // A second showPinDialog replaces the open dialog, and the first request then resolves to
        // false.
        QCoro::connect(host.showPinDialog(QStringLiteral("m2"), QStringLiteral("t2")), &host, [&](bool ok) { second = ok; });
        QTRY_COMPARE(first, std::optional<bool>(false)); // replaced: the first is cancelled
        QCOMPARE(host.current()->message(), QStringLiteral("m2"));
        // "8517" is the default PIN, so the second request resolves to true, and the host is left
        // with no current dialog.
        host.current()->setText(QStringLiteral("8517"));
        QTRY_COMPARE(second, std::optional<bool>(true));
        QVERIFY(!host.current());
    }
};

QTEST_GUILESS_MAIN(TestParental)
#include "test_parental.moc"
