// The settings section driven without a window, over a real store and the fake provider.
#include "settings_fixture.h"

#include "support/closed_port.h"
#include "update_dialog_model.h"
#include "storage/encrypted_file_store.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>

using namespace SettingsTest;

// Drives SettingsSection with no window: each test builds its own Fixture, calls start() before
// open(), then acts through selectSection and activateItem and checks rows, messages, and the
// dialogs, sheets and PIN prompts the section opens. Each data-driven test pairs a _data slot that
// adds columns and rows with a body slot that QFETCHes them in the same order.
class TestSettingsSection : public QObject
{
    Q_OBJECT

private slots:
    // The rows set the boundaries: under one whole day reads 0d, one to five whole days give a
    // countdown in orange, six days and more fall back to the plain date in green, and a past date
    // reads expired in red.
    void expiryTextAndBadge_data()
    {
        QTest::addColumn<qint64>("secondsLeft"); // < -10^9: no expiry date
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("colour");
        const qint64 day = 86400;
        QTest::newRow("expired") << -2 * day << "Subscrição expirada — contacta o teu fornecedor" << "EXPIRADO" << "#F44336";
        // -2000000000 fails the body's secondsLeft > -1000000000 test, so exp_date stays unset; -2
        // * day = -172800 passes it and gives a date two days in the past.
        QTest::newRow("no date") << qint64(-2000000000) << "Sem data de expiração" << "OK" << "#4CAF50";
        // 3 * 3600 = 10800 seconds is under one day, so the whole-day count is 0 and the badge
        // reads 0d with the "today" text.
        QTest::newRow("today") << 3 * 3600LL << "⚠️ Expira hoje!" << "0d" << "#FF9800";
        // day + 3600 = 90000 seconds is one whole day plus an hour; the extra hour is dropped, so
        // the badge reads 1d.
        QTest::newRow("tomorrow") << day + 3600 << "🚨 Expira amanhã!" << "1d" << "#FF9800";
        QTest::newRow("2 days") << 2 * day + 3600 << "⏰ Expira em 2 dias — renova agora!" << "2d" << "#FF9800";
        QTest::newRow("5 days") << 5 * day + 3600 << "⏰ Expira em 5 dias — renova agora!" << "5d" << "#FF9800";
        // 2026-03-01 12:00 + 6 days: the date without leading zeros.
        QTest::newRow("6 days") << 6 * day + 3600 << "Expira em 7/3/2026" << "OK" << "#4CAF50";
    }
    void expiryTextAndBadge()
    {
        QFETCH(qint64, secondsLeft);
        QFETCH(QString, text);
        QFETCH(QString, badge);
        QFETCH(QString, colour);
        // A fixed now goes to both helpers, so no result depends on the wall clock and the date
        // row can name an exact day.
        const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
        AccountInfo info;
        if (secondsLeft > -1000000000)
            info.exp_date = now.addSecs(secondsLeft);
        // Both helpers get the same info and now; the item must repeat the text as its subtitle
        // and use one colour for both badgeColor and tint.
        QCOMPARE(SettingsSection::expiryText(info, now), text);
        const SettingsItem item = SettingsSection::expiryItem(info, now);
        QCOMPARE(item.subtitle, text);
        QCOMPARE(item.badge, badge);
        QCOMPARE(item.badgeColor, colour);
        QCOMPARE(item.tint, colour);
    }

    // The badge is active/maximum with no clamping, so 3 of 2 shows "3/2". It is green only while
    // active < maximum and orange once the limit is reached or passed.
    void connectionsBadge_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("colour");
        QTest::newRow("room left") << 1 << 2 << "1/2" << "#4CAF50";
        QTest::newRow("all in use") << 2 << 2 << "2/2" << "#FF9800";
        QTest::newRow("over the limit") << 3 << 2 << "3/2" << "#FF9800";
    }
    void connectionsBadge()
    {
        QFETCH(int, active);
        QFETCH(int, maximum);
        QFETCH(QString, badge);
        QFETCH(QString, colour);
        AccountInfo info;
        info.active_cons = active;
        info.max_connections = maximum;
        const SettingsItem item = SettingsSection::connectionsItem(info);
        // The subtitle is built from the same two numbers, so 1 and 2 give "1 activas de 2
        // permitidas".
        QCOMPARE(item.subtitle, QStringLiteral("%1 activas de %2 permitidas").arg(active).arg(maximum));
        QCOMPARE(item.badge, badge);
        QCOMPARE(item.badgeColor, colour);
    }

    // Covers an answered account call, a trial line, and an account call that fails with status
    // 500.
    void accountSectionFollowsTheAccountCall_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("trial");
        QTest::newRow("answered") << false << false;
        QTest::newRow("trial line") << false << true;
        QTest::newRow("account call fails") << true << false;
    }
    void accountSectionFollowsTheAccountCall()
    {
        QFETCH(bool, fails);
        QFETCH(bool, trial);
        Fixture f;
        FakeCatalogue catalogue = FakeCatalogue::fixture();
        catalogue.isTrial = trial;
        f.provider.setCatalogue(catalogue);
        QVERIFY(f.start());
        if (fails)
            f.provider.setOverride(QString(), {.status = 500});
        SettingsSection &s = f.open();
        // open() returns with loading already over. The user row comes from the stored
        // credentials, while the account row keeps its loading text until the asynchronous call
        // settles.
        QVERIFY(!s.loading());
        QCOMPARE(f.item(QStringLiteral("user")).subtitle, f.provider.username());
        QCOMPARE(f.item(QStringLiteral("account")).subtitle, QStringLiteral("A carregar informações..."));
        // Waits up to 20 s for the account request to end, whichever way it ends.
        QTRY_VERIFY_WITH_TIMEOUT(!s.accountPending(), 20000);
        // On success the loading row is gone, so the lookup yields an item with an empty id. On
        // failure the row stays, still showing its loading text.
        QCOMPARE(f.item(QStringLiteral("account")).id.isEmpty(), !fails);
        if (fails) {
            QCOMPARE(f.item(QStringLiteral("account")).subtitle, QStringLiteral("A carregar informações..."));
        } else {
            // No connections are active on the fake, so the badge is 0 over the catalogue's
            // maxConnections.
            QCOMPARE(f.item(QStringLiteral("connections")).badge, QStringLiteral("0/%1").arg(catalogue.maxConnections));
            QVERIFY(!f.item(QStringLiteral("expiry")).id.isEmpty());
        }
        // The trial row's badge reads TRIAL only for a trial line and is empty otherwise.
        QCOMPARE(f.item(QStringLiteral("trial")).badge, trial ? QStringLiteral("TRIAL") : QString());
        // Sign-out stays the last row whatever the account call did.
        QCOMPARE(s.items()->all().last().id, QStringLiteral("signout"));
    }

    // Saving credentials with an empty username before open() makes the user row read "Não
    // configurado" rather than showing an empty subtitle.
    void userNameMissingReadsNotConfigured()
    {
        Fixture f;
        QVERIFY(f.start());
        f.settings.saveCredentials(f.provider.baseUrl(), QString(), f.provider.password());
        f.open();
        QCOMPARE(f.item(QStringLiteral("user")).subtitle, QStringLiteral("Não configurado"));
    }

    // Turning control on with the default PIN shows a message naming that PIN. With a changed PIN
    // no message is shown. Turning it off with a PIN other than the stored one leaves control on.
    void parentalSwitch_data()
    {
        QTest::addColumn<QString>("storedPin"); // "" = still the default one
        QTest::addColumn<QString>("offPin");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("offAfter");
        const QString defaultMessage = QStringLiteral("Controlo parental activado. PIN actual: 8517. Vai a \"Alterar PIN\" para mudar.");
        QTest::newRow("default PIN, right PIN off") << QString() << "8517" << defaultMessage << true;
        QTest::newRow("changed PIN, no message") << "4321" << "4321" << QString() << true;
        QTest::newRow("wrong PIN changes nothing") << "4321" << "8517" << QString() << false;
    }
    void parentalSwitch()
    {
        QFETCH(QString, storedPin);
        QFETCH(QString, offPin);
        QFETCH(QString, message);
        QFETCH(bool, offAfter);
        Fixture f;
        QVERIFY(f.start());
        // An empty storedPin keeps the default PIN; otherwise setPin changes it before the section
        // opens.
        if (!storedPin.isEmpty())
            f.parental.setPin(storedPin);
        SettingsSection &s = f.open();
        s.selectSection(SettingsSection::Parental);
        QVERIFY(!f.item(QStringLiteral("parental")).on);

        // On: no PIN asked.
        s.activateItem(QStringLiteral("parental"));
        // Switching on asks for no PIN, so no prompt exists right after the activation and the
        // change is already applied.
        QVERIFY(f.pin.current() == nullptr);
        QVERIFY(f.item(QStringLiteral("parental")).on);
        QVERIFY(f.parental.isParentalEnabled());
        QCOMPARE(s.message(), message);

        // Off: the PIN first; a wrong one keeps the dialog open and the switch on, cancel ends it.
        s.activateItem(QStringLiteral("parental"));
        // enterPin types offPin into the prompt that the second activation opened.
        QVERIFY(f.enterPin(offPin));
        if (!offAfter) {
            // A wrong PIN leaves the prompt open with an error. Cancelling it closes the prompt
            // without touching the switch.
            QTRY_VERIFY(!f.pin.current()->error().isEmpty());
            f.pin.current()->cancel();
        }
        QTRY_VERIFY(f.pin.current() == nullptr);
        // QTRY is needed because the PIN check completes only once the event loop runs.
        QTRY_COMPARE(f.item(QStringLiteral("parental")).on, !offAfter);
        QCOMPARE(f.parental.isParentalEnabled(), !offAfter);
    }

    void newPinRules_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("error"); // "" = stored
        // "12" matches its repeat but is too short, so only the length error can apply.
        QTest::newRow("two digits") << "12" << "12" << "PIN tem de ter 4 dígitos";
        QTest::newRow("different entries") << "1234" << "1235" << "PINs não coincidem";
        // Letters pass the check: only the length and the match are enforced.
        QTest::newRow("letters accepted") << "ab12" << "ab12" << QString();
        QTest::newRow("digits") << "2468" << "2468" << QString();
    }
    void newPinRules()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, error);
        Fixture f;
        QVERIFY(f.start());
        SettingsSection &s = f.open();
        s.selectSection(SettingsSection::Parental);
        // With the default PIN no verification comes first.
        s.activateItem(QStringLiteral("change_pin"));
        QVERIFY(f.pin.current() == nullptr);
        QTRY_VERIFY(s.newPinDialog() != nullptr);
        NewPinDialogModel *dialog = s.newPinDialog();
        // secondFieldRequested fires once when the first entry reaches four characters; a
        // two-character entry emits nothing.
        QSignalSpy moveOn(dialog, &NewPinDialogModel::secondFieldRequested);
        dialog->setFirst(first);
        QCOMPARE(moveOn.count(), first.size() == 4 ? 1 : 0);
        dialog->setSecond(second);
        // save() returns true only when the PIN was stored, so its result must match whether an
        // error is expected.
        QCOMPARE(dialog->save(), error.isEmpty());
        if (!error.isEmpty()) {
            QCOMPARE(dialog->error(), error);
            // A refused save keeps the same dialog object open and leaves the default PIN in
            // place.
            QCOMPARE(s.newPinDialog(), dialog);
            QVERIFY(f.parental.isUsingDefaultPin());
            return;
        }
        // After a successful save the dialog is dropped asynchronously and a success message
        // replaces it.
        QTRY_VERIFY(s.newPinDialog() == nullptr);
        QCOMPARE(s.message(), QStringLiteral("PIN alterado com sucesso"));
        QVERIFY(f.parental.verifyPin(first));
        // The former default PIN no longer verifies once a new one is stored.
        QVERIFY(!f.parental.verifyPin(QStringLiteral("8517")));
    }

    void changingAChangedPinAsksForItFirst_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("opensNewPin");
        QTest::newRow("right PIN") << "4321" << true;
        QTest::newRow("wrong PIN") << "8517" << false;
    }
    void changingAChangedPinAsksForItFirst()
    {
        QFETCH(QString, entered);
        QFETCH(bool, opensNewPin);
        Fixture f;
        QVERIFY(f.start());
        f.parental.setPin(QStringLiteral("4321"));
        SettingsSection &s = f.open();
        // change_pin is activated here without selecting the Parental section first.
        s.activateItem(QStringLiteral("change_pin"));
        QVERIFY(f.enterPin(entered));
        // After a right PIN the prompt may already be gone, so a null prompt counts as the
        // expected title; a prompt still open must be the verification prompt.
        QCOMPARE(f.pin.current() ? f.pin.current()->title() : QStringLiteral("Verificar PIN actual"),
                 QStringLiteral("Verificar PIN actual"));
        // A wrong PIN keeps the verification prompt open with an error; cancelling ends the flow
        // without a new-PIN dialog.
        if (!opensNewPin) {
            QTRY_VERIFY(!f.pin.current()->error().isEmpty());
            f.pin.current()->cancel();
        }
        QTRY_VERIFY(f.pin.current() == nullptr);
        QTRY_COMPARE(s.newPinDialog() != nullptr, opensNewPin);
        // Neither path stores a new PIN, so the changed one still verifies.
        QVERIFY(f.parental.verifyPin(QStringLiteral("4321")));
    }

    // Turning kid mode on needs no PIN. Turning it off asks for one, and cancelling that prompt
    // keeps the mode on.
    void kidModeSwitchAsksThePinOnlyToLeave()
    {
        Fixture f;
        QVERIFY(f.start());
        SettingsSection &s = f.open();
        s.selectSection(SettingsSection::KidMode);
        // Counts changesChanged from ParentalService; enabling kid mode must emit it exactly once.
        QSignalSpy changes(&f.parental, &ParentalService::changesChanged);
        s.activateItem(QStringLiteral("kid_mode"));
        QVERIFY(f.pin.current() == nullptr);
        QVERIFY(f.parental.isKidModeEnabled());
        QVERIFY(f.item(QStringLiteral("kid_mode")).on);
        QCOMPARE(f.item(QStringLiteral("kid_mode")).subtitle, QStringLiteral("Activo — só conteúdo apropriado para crianças"));
        QCOMPARE(changes.count(), 1);

        s.activateItem(QStringLiteral("kid_mode"));
        QTRY_VERIFY(f.pin.current() != nullptr);
        QCOMPARE(f.pin.current()->title(), QStringLiteral("Desactivar Modo Criança"));
        f.pin.current()->cancel();
        QTRY_VERIFY(f.pin.current() == nullptr);
        QVERIFY(f.parental.isKidModeEnabled());
        s.activateItem(QStringLiteral("kid_mode"));
        // No PIN was set in this test, so the default one is entered to leave kid mode.
        QVERIFY(f.enterPin(QStringLiteral("8517")));
        QTRY_VERIFY(!f.parental.isKidModeEnabled());
        QVERIFY(!f.item(QStringLiteral("kid_mode")).on);
    }

    void playerKinds()
    {
        Fixture f;
        QVERIFY(f.start());
        // The stored live backend is set to exo before open(), so the channels tile starts at Exo
        // while the films tile shows VLC.
        f.livePrefs.set(LiveBackend::exo);
        SettingsSection &s = f.open();
        s.selectSection(SettingsSection::Playback);
        QCOMPARE(f.item(QStringLiteral("live_player")).badge, QStringLiteral("Exo"));
        QCOMPARE(f.item(QStringLiteral("vod_player")).badge, QStringLiteral("VLC"));

        // Software decoding forces VLC for the channels; switching it back restores the stored choice.
        s.activateItem(QStringLiteral("software_decoding"));
        // Software decoding changes only what the channels tile shows; the stored live choice is
        // left as it was.
        QVERIFY(f.decoder.isSoftware());
        QCOMPARE(f.item(QStringLiteral("live_player")).badge, QStringLiteral("VLC"));
        QCOMPARE(f.item(QStringLiteral("live_player")).subtitle, QStringLiteral("VLC — zapping mais rápido"));
        QCOMPARE(s.message(), QStringLiteral("Software ativo (usa o VLC). Sai do player e volta a entrar"));
        // Meanwhile the channels' item says why it stays on VLC and keeps the stored choice.
        s.activateItem(QStringLiteral("live_player"));
        QCOMPARE(s.message(), QStringLiteral("A descodificação por software precisa do VLC"));
        QCOMPARE(f.item(QStringLiteral("live_player")).badge, QStringLiteral("VLC"));
        // safeRead returns an optional value; value_or(QString()) turns a missing key into an
        // empty string, which cannot match "exo".
        QCOMPARE(f.helper.safeRead(QStringLiteral("pref_live_player_v2")).value.value_or(QString()), QStringLiteral("exo"));
        s.activateItem(QStringLiteral("software_decoding"));
        // Turning software decoding off brings the stored Exo choice back onto the tile.
        QCOMPARE(f.item(QStringLiteral("live_player")).badge, QStringLiteral("Exo"));
        QCOMPARE(s.message(), QStringLiteral("Hardware ativo. Sai do player e volta a entrar"));

        // Each vod_player activation swaps the primary player between ExoPlayer and VLC, so two
        // activations return to VLC.
        s.activateItem(QStringLiteral("vod_player"));
        QCOMPARE(f.vodPrefs.primary(), VodBackend::exo);
        QCOMPARE(f.item(QStringLiteral("vod_player")).subtitle, QStringLiteral("ExoPlayer"));
        QCOMPARE(s.message(), QStringLiteral("ExoPlayer passa a ser o Player 1"));
        s.activateItem(QStringLiteral("vod_player"));
        QCOMPARE(s.message(), QStringLiteral("VLC passa a ser o Player 1"));

        // With hardware decoding back on, live_player really toggles: the stored exo becomes vlc
        // and the user is told to re-enter Live TV.
        s.activateItem(QStringLiteral("live_player"));
        QCOMPARE(f.livePrefs.get(), LiveBackend::vlc);
        QCOMPARE(s.message(), QStringLiteral("Sai da Live TV e volta a entrar para aplicar a alteração"));

        // The direct_rendering switch starts on; one activation turns high compatibility off and
        // changes the subtitle to the warning text.
        QVERIFY(f.item(QStringLiteral("direct_rendering")).on);
        s.activateItem(QStringLiteral("direct_rendering"));
        QVERIFY(!f.compat.isHighCompatibilityEnabled());
        QCOMPARE(f.item(QStringLiteral("direct_rendering")).subtitle,
                 QStringLiteral("Desativada — usa só se o vídeo falhar nesta box"));
    }

    // A missing or non-numeric stored value falls back to 3 attempts; the sheet offers 1, 3 and 5.
    void reconnectAttemptsSheet_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("missing") << QString() << 3;
        QTest::newRow("not a number") << "três" << 3;
        QTest::newRow("stored") << "1" << 1;
    }
    void reconnectAttemptsSheet()
    {
        QFETCH(QString, stored);
        QFETCH(int, shown);
        Fixture f;
        QVERIFY(f.start());
        // An empty stored value skips the write, so the key is absent rather than stored empty.
        if (!stored.isEmpty())
            f.settings.writeSetting(QStringLiteral("reconnect_attempts"), stored);
        SettingsSection &s = f.open();
        s.selectSection(SettingsSection::Playback);
        // The badge is the count followed by "×", so 3 shows "3×".
        QCOMPARE(f.item(QStringLiteral("attempts")).badge, QString::number(shown) + QStringLiteral("×"));
        s.activateItem(QStringLiteral("attempts"));
        QVERIFY(s.sheet());
        const QVariantList rows = s.sheet()->rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).toMap().value("label").toString(), QStringLiteral("1 tentativa"));
        QCOMPARE(rows.at(2).toMap().value("label").toString(), QStringLiteral("5 tentativas"));
        const QList<int> choices{1, 3, 5};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rows.at(i).toMap().value("selected").toBool(), choices.at(i) == shown);
        // Index 2 is the third choice, 5. Choosing closes the sheet and writes "5" as text under
        // reconnect_attempts.
        s.sheet()->choose(2);
        QTRY_VERIFY(s.sheet() == nullptr);
        QCOMPARE(f.settings.readSetting(QStringLiteral("reconnect_attempts")).value, QStringLiteral("5"));
        QCOMPARE(f.item(QStringLiteral("attempts")).badge, QStringLiteral("5×"));
    }

    // The preferred languages: "Automático" first, "Desligadas" for subtitles only; the choice is
    // stored and named on the tile.
    void trackLanguageSheets_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("firstRows");
        QTest::addColumn<int>("choose");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // The audio row picks index 2 (Inglês), stored as "eng". The subtitles row picks index 1
        // (Desligadas), stored as "off".
        QTest::newRow("audio") << "audio_language" << "pref_audio_language"
                               << QStringList{"Automático", "Português", "Inglês"} << 2 << "eng" << "Inglês";
        QTest::newRow("subtitles") << "subtitle_language" << "pref_subtitle_language"
                                   << QStringList{"Automático", "Desligadas", "Português"} << 1 << "off" << "Desligadas";
    }
    void trackLanguageSheets()
    {
        QFETCH(QString, id);
        QFETCH(QString, key);
        QFETCH(QStringList, firstRows);
        QFETCH(int, choose);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        Fixture f;
        QVERIFY(f.start());
        SettingsSection &s = f.open();
        s.selectSection(SettingsSection::Playback);
        // Before any choice the tile reads Automático, and the sheet marks row 0 as selected.
        QCOMPARE(f.item(id).subtitle, QStringLiteral("Automático"));
        s.activateItem(id);
        QVERIFY(s.sheet());
        const QVariantList rows = s.sheet()->rows();
        for (int i = 0; i < firstRows.size(); ++i)
            QCOMPARE(rows.at(i).toMap().value("label").toString(), firstRows.at(i));
        QVERIFY(rows.at(0).toMap().value("selected").toBool());
        s.sheet()->choose(choose);
        QTRY_VERIFY(s.sheet() == nullptr);
        // The choice is read back through the secure helper under the row's key, not through the
        // plain settings.
        QCOMPARE(f.helper.safeRead(key).value.value_or(QString()), stored);
        QCOMPARE(f.item(id).subtitle, shown);
    }

    void emptiedLanguageSetIsStoredEmpty()
    {
        Fixture f;
        QVERIFY(f.start());
        SettingsSection &s = f.open();
        s.selectSection(SettingsSection::KidMode);
        s.activateItem(QStringLiteral("kid_languages"));
        OptionSheetModel *sheet = s.sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QStringLiteral("Idiomas permitidos"));
        // Eight languages are offered; only the first two are allowed by default.
        QCOMPARE(sheet->selected(), (QList<bool>{true, true, false, false, false, false, false, false}));
        // Choosing toggles a row and leaves the sheet open: index 2 adds "en" to the default pair.
        sheet->choose(2);
        QCOMPARE(f.parental.getAllowedKidLanguages(), (QSet<QString>{"pt", "br", "en"}));
        sheet->choose(0);
        sheet->choose(1);
        sheet->choose(2);
        // After rows 0, 1 and 2 are toggled off the set is empty, and the sheet is still the same
        // open object.
        QVERIFY(s.sheet() == sheet);
        QCOMPARE(sheet->selected(), QList<bool>(8, false));
        // Read again from the file: empty, not the defaults.
        AppStorage file(std::make_unique<EncryptedFileStore>(f.temp.path(), f.temp.key, QStringLiteral("file")));
        StorageService settings(file);
        SecureStorageHelper helper(file);
        ParentalService reread(settings, helper, QStringLiteral("8517"));
        // An empty set that was stored must read back empty and not be replaced by the defaults.
        QVERIFY(reread.getAllowedKidLanguages().isEmpty());
    }

    void clearCacheEmptiesTheCatalogueCache()
    {
        Fixture f;
        QVERIFY(f.start());
        // Fetching the live categories first fills the list cache; waitFor runs the coroutine to
        // completion.
        QVERIFY(!QCoro::waitFor(f.xtream.getLiveCategories()).isEmpty());
        QVERIFY(f.xtream.hasCachedList(QStringLiteral("get_live_categories")));
        SettingsSection &s = f.open();
        s.activateItem(QStringLiteral("clear_cache"));
        // The cache is cleared before activateItem returns, with no event loop needed.
        QVERIFY(!f.xtream.hasCachedList(QStringLiteral("get_live_categories")));
        QCOMPARE(s.message(), QStringLiteral("Cache limpo com sucesso"));
    }

    void messageClosesItself()
    {
        Fixture f;
        // The message timeout is cut to 50 ms so the automatic close is seen well within the 10 s
        // wait.
        f.timings.messageMs = 50;
        QVERIFY(f.start());
        SettingsSection &s = f.open();
        s.activateItem(QStringLiteral("clear_cache"));
        QVERIFY(!s.message().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(s.message().isEmpty(), 10000);
    }

    void forcedUpdateCheck_data()
    {
        QTest::addColumn<QString>("offered"); // "" = the update server fails
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("message");
        QTest::newRow("newer") << "7.1.0" << true << QString();
        QTest::newRow("same") << "7.0.0" << false << "Já estás na versão mais recente";
        QTest::newRow("check fails") << QString() << false << "Não foi possível verificar atualizações. Tenta mais tarde.";
    }
    void forcedUpdateCheck()
    {
        QFETCH(QString, offered);
        QFETCH(bool, dialog);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.start());
        // In the failing case UpdateService is rebuilt against closedLocalAddress(), where nothing
        // answers, still reporting 7.0.0 and code 700 as running.
        if (offered.isEmpty())
            f.updates = std::make_unique<UpdateService>(f.network, f.clock, closedLocalAddress(),
                                                        UpdateService::Running{QStringLiteral("7.0.0"), QStringLiteral("700")},
                                                        f.updateFolder.path());
        // An ordinary check has cached "nothing new" (7.0.0 is running); the forced one asks again.
        QVERIFY(!QCoro::waitFor(f.updates->check()).available);
        // Only after the first check has cached "nothing new" does the provider offer the version
        // for the row; 7.0.0 equals the running one.
        if (!offered.isEmpty())
            f.provider.setVersion(offered, 700);
        SettingsSection &s = f.open();
        s.selectSection(SettingsSection::About);
        QCOMPARE(f.item(QStringLiteral("version")).subtitle, QStringLiteral("Velkaran TV v7.0.0"));
        s.activateItem(QStringLiteral("check_updates"));
        // checkingUpdates turns true during the activation and turns false when the forced check
        // ends.
        QVERIFY(s.checkingUpdates());
        QTRY_VERIFY_WITH_TIMEOUT(!s.checkingUpdates(), 20000);
        // A newer version opens the update dialog with no message; the other rows leave the dialog
        // null and show a message.
        QCOMPARE(s.updateDialog() != nullptr, dialog);
        QCOMPARE(s.message(), message);
    }

    // A change the store did not keep is said with the one message, and the screen keeps showing what
    // is stored.
    void failedSavesAreSaid_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("item");
        QTest::newRow("parental control") << int(SettingsSection::Parental) << "parental";
        QTest::newRow("kid mode") << int(SettingsSection::KidMode) << "kid_mode";
        QTest::newRow("new PIN") << int(SettingsSection::Parental) << "change_pin";
        QTest::newRow("kid languages") << int(SettingsSection::KidMode) << "kid_languages";
    }
    void failedSavesAreSaid()
    {
        QFETCH(int, section);
        QFETCH(QString, item);
        const QString failed = QStringLiteral("Não foi possível guardar. Tenta novamente.");
        Fixture f;
        QVERIFY(f.start());
        SettingsSection &s = f.open();
        s.selectSection(section);
        // Writes start failing only after open(), so the section loads normally and only the
        // change under test hits the failing store.
        f.temp.failWrites(true);
        s.activateItem(item);
        if (item == QLatin1String("change_pin")) {
            QTRY_VERIFY(s.newPinDialog() != nullptr);
            NewPinDialogModel *dialog = s.newPinDialog();
            dialog->setFirst(QStringLiteral("2468"));
            dialog->setSecond(QStringLiteral("2468"));
            // A refused save returns false, keeps the same dialog with the shared failure text,
            // shows no section message, and keeps the default PIN.
            QVERIFY(!dialog->save());
            QCOMPARE(dialog->error(), failed);
            QCOMPARE(s.newPinDialog(), dialog);
            QVERIFY(s.message().isEmpty());
            QVERIFY(f.parental.verifyPin(QStringLiteral("8517")));
            // The disk answers again: the same dialog saves.
            f.temp.failWrites(false);
            // The same dialog object is reused once writes work again, and now stores the PIN.
            QVERIFY(dialog->save());
            QTRY_COMPARE(s.message(), QStringLiteral("PIN alterado com sucesso"));
            QVERIFY(f.parental.verifyPin(QStringLiteral("2468")));
            return;
        }
        if (item == QLatin1String("kid_languages")) {
            OptionSheetModel *sheet = s.sheet();
            QVERIFY(sheet);
            // Adding "en" fails. The sheet keeps only the first two rows selected, and the service
            // still holds pt and br after writes recover.
            sheet->choose(2);
            QCOMPARE(s.message(), failed);
            QCOMPARE(sheet->selected(), (QList<bool>{true, true, false, false, false, false, false, false}));
            f.temp.failWrites(false);
            QCOMPARE(f.parental.getAllowedKidLanguages(), (QSet<QString>{"pt", "br"}));
            return;
        }
        // For the two switches the message arrives asynchronously, the switch stays off, and once
        // writes work again both services still report off.
        QTRY_COMPARE(s.message(), failed);
        QVERIFY(!f.item(item).on);
        f.temp.failWrites(false);
        QVERIFY(!f.parental.isParentalEnabled());
        QVERIFY(!f.parental.isKidModeEnabled());
    }

    // Sign-out on a store that cannot be emptied removes it and still leaves for the login; one that
    // cannot be removed either is said, and the login never shows over the user's data.
    void signOutOnAStoreThatCannotBeEmptied_data()
    {
        QTest::addColumn<bool>("removable");
        QTest::newRow("store removed instead") << true;
        QTest::newRow("store stays") << false;
    }
    void signOutOnAStoreThatCannotBeEmptied()
    {
        QFETCH(bool, removable);
        Fixture f;
        QVERIFY(f.start());
        // Home is pushed first, so there is a screen other than login to check against.
        f.navigator.pushNamed(QStringLiteral("home"));
        // A custom PIN is set while writes still work, so a store left behind can be detected
        // afterwards.
        QVERIFY(f.parental.setPin(QStringLiteral("4321")));
        SettingsSection &s = f.open();
        f.temp.failWrites(true);
        std::unique_ptr<ImmutableFile> locked;
        if (!removable) {
            // The store file is made immutable so it cannot be removed either. The test stops with
            // the given reason where the file system cannot do this.
            locked = std::make_unique<ImmutableFile>(f.temp.path());
            QVERIFY2(locked->ok(), "the test folder's file system cannot mark a file immutable (FS_IOC_SETFLAGS, needs root)");
        }
        s.activateItem(QStringLiteral("signout"));
        // Activating signout opens the confirmation, which confirmSignOut then accepts.
        s.confirmSignOut();
        if (removable) {
            QTRY_COMPARE(static_cast<MarkerScreen *>(f.navigator.current())->name, QStringLiteral("login"));
            // When the store cannot be emptied it is deleted instead, the app is no longer
            // activated, and once writes work the PIN reads as the default.
            QVERIFY(!QFile::exists(f.temp.path()));
            QVERIFY(!f.settings.isActivated().value);
            f.temp.failWrites(false);
            QVERIFY(f.parental.isUsingDefaultPin());
            return;
        }
        QCOMPARE(s.message(), QStringLiteral("Não foi possível guardar. Tenta novamente."));
        // Running queued events first shows that no delayed navigation moves away from home.
        QCoreApplication::processEvents();
        QCOMPARE(static_cast<MarkerScreen *>(f.navigator.current())->name, QStringLiteral("home"));
        QVERIFY(f.settings.isActivated().value);
        QVERIFY(f.parental.verifyPin(QStringLiteral("4321")));
    }

    void signOutEmptiesEverythingAndLeavesForTheLogin()
    {
        Fixture f;
        QVERIFY(f.start());
        f.navigator.pushNamed(QStringLiteral("home"));
        f.parental.setPin(QStringLiteral("4321"));
        // A session unlocked under this id must not survive sign-out.
        f.parental.unlockSession(QStringLiteral("9"));
        // Software decoding, the custom PIN and a filled cache are all set so that sign-out must
        // reset each one.
        f.decoder.setSoftware(true);
        QVERIFY(!QCoro::waitFor(f.xtream.getLiveCategories()).isEmpty());
        SettingsSection &s = f.open();

        // Cancel keeps everything.
        s.activateItem(QStringLiteral("signout"));
        QVERIFY(s.signOutDialogVisible());
        // Cancelling hides the dialog and keeps the app activated.
        s.cancelSignOut();
        QVERIFY(!s.signOutDialogVisible());
        QVERIFY(f.settings.isActivated().value);

        s.activateItem(QStringLiteral("signout"));
        s.confirmSignOut();
        QTRY_COMPARE(static_cast<MarkerScreen *>(f.navigator.current())->name, QStringLiteral("login"));
        // A depth of 1 means login replaced the whole stack, home included.
        QCOMPARE(f.navigator.depth(), 1);
        QVERIFY(!f.xtream.hasCachedList(QStringLiteral("get_live_categories")));
        // On disk: the next start finds none of it.
        AppStorage file(std::make_unique<EncryptedFileStore>(f.temp.path(), f.temp.key, QStringLiteral("file")));
        // Each key is read straight from the store; QVERIFY2 names any key that was left behind.
        for (const char *key : {StorageService::kServer, StorageService::kUsername, StorageService::kPassword,
                                StorageService::kActivated, "parental_pin", "pref_sw_decode"})
            QVERIFY2(!file.store().read(QLatin1String(key)), key);
        // In memory: nothing of the old session answers any more.
        QCOMPARE(f.xtream.credentials().username, QString());
        QVERIFY(!f.parental.isSessionUnlocked(QStringLiteral("9")));
        QVERIFY(!f.decoder.isSoftware());
        QVERIFY(f.parental.isUsingDefaultPin());
    }
};

QTEST_GUILESS_MAIN(TestSettingsSection)
#include "test_settings_section.moc"
