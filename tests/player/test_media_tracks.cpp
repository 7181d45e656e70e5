// The audio and subtitle tracks of a title: read from libmpv's track list (a recorded value and a
// real file with two audio tracks and a subtitle track), shown and chosen through the side panel's
// keys, and the preferred and remembered languages applied by real libmpv.
#include "player_fixture.h"

#include "data/player_prefs.h"
#include "desktop_player_backend.h"
#include "media_tracks.h"
#include "mpv_video_controller.h"
#include "track_panel.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// As libmpv 0.35 reported it for an MP4 with Portuguese mono and English stereo AAC and an English
// subtitle, after the English audio and the subtitle were chosen.
const char kRecordedTrackList[] = R"JSON([{"id":1,"type":"video","src-id":1,"image":false,"albumart":false,"default":true,"forced":false,"dependent":false,"visual-impaired":false,"hearing-impaired":false,"external":false,"selected":true,"main-selection":0,"ff-index":0,"decoder-desc":"h264 (H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10)","codec":"h264","demux-w":160,"demux-h":90,"demux-fps":10.000000,"demux-par":1.000000},{"id":1,"type":"audio","src-id":2,"lang":"por","audio-channels":1,"image":false,"albumart":false,"default":true,"forced":false,"dependent":false,"visual-impaired":false,"hearing-impaired":false,"external":false,"selected":false,"ff-index":1,"codec":"aac","demux-channel-count":1,"demux-channels":"mono","demux-samplerate":22050,"demux-bitrate":65491},{"id":2,"type":"audio","src-id":3,"lang":"eng","audio-channels":2,"image":false,"albumart":false,"default":false,"forced":false,"dependent":false,"visual-impaired":false,"hearing-impaired":false,"external":false,"selected":true,"main-selection":0,"ff-index":2,"decoder-desc":"aac (AAC (Advanced Audio Coding))","codec":"aac","demux-channel-count":2,"demux-channels":"stereo","demux-samplerate":22050,"demux-bitrate":110123},{"id":1,"type":"sub","src-id":4,"lang":"eng","image":false,"albumart":false,"default":true,"forced":false,"dependent":false,"visual-impaired":false,"hearing-impaired":false,"external":false,"selected":true,"main-selection":0,"ff-index":3,"codec":"mov_text"}])JSON";

// Parses the recorded JSON into the QVariantList that setTrackList takes. Ids restart for each
// type: video 1, audio 1 and 2, subtitle 1. The Portuguese audio is the file's default but is not
// selected, and the English audio and the subtitle are selected.
QVariant recorded()
{
    return QJsonDocument::fromJson(kRecordedTrackList).toVariant();
}

// Reduces each panel row to its "label" text, with a "*" added when its "current" flag is true.
// One string-list comparison then checks both the wording and which row is marked as playing. A
// row without "current" gets no star.
QStringList labels(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &r : rows)
        out << r.toMap().value(QStringLiteral("label")).toString() + (r.toMap().value(QStringLiteral("current")).toBool() ? "*" : "");
    return out;
}

// One write the controller asked for, kept as name and value. Tests can then check the property
// (aid or sid) and the kind of value: a number for a track, the text "no" for subtitles off.
struct Write
{
    QString name;
    QVariant value;
};
} // namespace

class TestMediaTracks : public QObject
{
    Q_OBJECT

    std::unique_ptr<PlayerFixture> f;

private slots:
    // A fresh fixture for each test function and each data row, so preferences and store contents
    // from one case cannot reach the next.
    void init() { f = std::make_unique<PlayerFixture>(); }
    void cleanup() { f.reset(); }

    // Cases for MediaTrack::label. A known code, whether three-letter or two-letter with a region,
    // shows the language name, and an unknown code shows as it is. Without a language the title is
    // used, and the track number is the last resort. Audio adds the codec and a channel layout: 1
    // shows as mono, 2 as 2.0, 6 as 5.1 and 8 as 7.1. Subtitles add the title or the forced mark
    // instead.
    void label_data()
    {
        QTest::addColumn<bool>("audio");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("expected");
        QTest::newRow("named language, 5.1") << true << "eng" << "" << "ac3" << 6 << false << "Inglês · AC3 5.1";
        QTest::newRow("two-letter code with a region") << true << "pt-BR" << "" << "aac" << 2 << false << "Português · AAC 2.0";
        QTest::newRow("unknown code shown as it is") << true << "xyz" << "" << "eac3" << 8 << false << "xyz · E-AC3 7.1";
        QTest::newRow("no language: the title") << true << "" << "Comentário" << "opus" << 1 << false << "Comentário · Opus mono";
        // With no language, title, codec or channels, the label falls back to the id 3 that
        // label() passes to every track.
        QTest::newRow("nothing known: its number") << true << "" << "" << "" << 0 << false << "Faixa 3";
        QTest::newRow("subtitle with a title") << false << "fre" << "SDH" << "subrip" << 0 << false << "Francês · SDH";
        QTest::newRow("forced subtitle") << false << "spa" << "" << "subrip" << 0 << true << "Espanhol · forçadas";
    }

    void label()
    {
        QFETCH(bool, audio);
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, codec);
        QFETCH(int, channels);
        QFETCH(bool, forced);
        QFETCH(QString, expected);
        // Fields in order: kind, id 3, language, title, codec, channels, then two flags. The first
        // flag is false in every row and the second carries the row's forced value.
        MediaTrack t{audio ? MediaTrack::Kind::Audio : MediaTrack::Kind::Subtitle, 3, language, title, codec,
                     channels, false, forced};
        QCOMPARE(t.label(), expected);
    }

    // The recorded list through the panel and its keys: every choice is written to libmpv's property
    // and reported for remembering.
    void panelKeysChooseFromRecordedList()
    {
        // No running player is involved. The track list is fed by hand through setTrackList, and
        // writes are seen only through propertyWriteRequested.
        MpvVideoController controller(f->context, nullptr, {}, {});
        QList<Write> writes;
        // Records every write request in order. The test counts them, so an extra or repeated
        // write would show up.
        connect(&controller, &MpvVideoController::propertyWriteRequested, this,
                [&](const QString &n, const QVariant &v) { writes << Write{n, v}; });
        controller.setTrackList(recorded());
        TrackPanel panel;
        panel.setController(&controller);
        QSignalSpy chosen(&panel, &TrackPanel::chosen);

        // From the recorded list: the unselected Portuguese mono track shows as "mono" and the
        // selected English stereo track as "2.0". The subtitle column starts with an "off" row
        // before the real track, and subtitle labels carry no codec.
        QCOMPARE(labels(panel.audioRows()), (QStringList{"Português · AAC mono", "Inglês · AAC 2.0*"}));
        QCOMPARE(labels(panel.subtitleRows()), (QStringList{"Desligadas", "Inglês*"}));
        // While the panel is closed, key() returns false for navigation keys, leaving the key to
        // the screen beneath.
        QVERIFY(!panel.key(Qt::Key_Down, 0)); // closed: the key is the screen's

        panel.show();
        QVERIFY(panel.isOpen());
        // On show, focus is in column 0 (audio), and each column's index sits on its current row.
        // Audio is at 1 (English). Subtitles are also at 1, since the off row takes index 0.
        QCOMPARE((QList<int>{panel.column(), panel.audioIndex(), panel.subtitleIndex()}), (QList<int>{0, 1, 1}));
        // Down on the last row is consumed but does not wrap; the index stays at 1.
        QVERIFY(panel.key(Qt::Key_Down, 0)); // the last row holds
        QCOMPARE(panel.audioIndex(), 1);
        // Up reaches the Portuguese row, and Return chooses it. That gives exactly one write, aid
        // set to libmpv's id 1, and chosen reports "por" as its second argument for remembering.
        panel.key(Qt::Key_Up, 0);
        panel.key(Qt::Key_Return, 0);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.last().name, QStringLiteral("aid"));
        QCOMPARE(writes.last().value.toLongLong(), 1);
        QCOMPARE(chosen.last().at(1).toString(), QStringLiteral("por"));

        // Right moves focus to the subtitle column. The first Up reaches the off row at 0, and the
        // second holds at the top.
        panel.key(Qt::Key_Right, 0);
        QCOMPARE(panel.column(), 1);
        panel.key(Qt::Key_Up, 0);
        panel.key(Qt::Key_Up, 0);
        QCOMPARE(panel.subtitleIndex(), 0);
        panel.key(Qt::Key_Return, 0);
        // Turning subtitles off writes sid with the text "no" rather than an id. It reports
        // MediaTracks::kSubtitlesOff as the language.
        QCOMPARE(writes.last().name, QStringLiteral("sid"));
        QCOMPARE(writes.last().value.toString(), QStringLiteral("no"));
        QCOMPARE(chosen.last().at(1).toString(), QLatin1String(MediaTracks::kSubtitlesOff));
        // While open, even a key the panel has no use for is consumed without closing it; Escape
        // is the key that closes it.
        QVERIFY(panel.key(Qt::Key_A, 0)); // held while open
        QVERIFY(panel.isOpen());
        panel.key(Qt::Key_Escape, 0);
        QVERIFY(!panel.isOpen());
    }

    // A remembered choice waits for the next list and is applied once; one the title lacks is dropped.
    void rememberedChoiceAppliesToTheNextList_data()
    {
        // Each row gives a remembered audio and subtitle language and the writes expected once the
        // recorded list arrives. "off" becomes sid=no, and "pt" matches the "por" track. English
        // for both is already selected in the list, so nothing is written. "ger" matches no track,
        // and an empty subtitle value asks for nothing.
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Portuguese audio, subtitles off") << "por" << "off" << QStringList{"aid=1", "sid=no"};
        QTest::newRow("the two-letter code of the same language") << "pt" << "" << QStringList{"aid=1"};
        QTest::newRow("already playing: nothing written") << "eng" << "eng" << QStringList{};
        QTest::newRow("a language the title lacks") << "ger" << "" << QStringList{};
    }

    void rememberedChoiceAppliesToTheNextList()
    {
        QFETCH(QString, audio);
        QFETCH(QString, subtitle);
        QFETCH(QStringList, expected);
        MpvVideoController controller(f->context, nullptr, {}, {});
        QStringList writes;
        connect(&controller, &MpvVideoController::propertyWriteRequested, this,
                [&](const QString &n, const QVariant &v) { writes << n + "=" + v.toString(); });
        // wantTracks only stores the wish; nothing is written until a track list arrives.
        controller.wantTracks(audio, subtitle);
        QVERIFY(writes.isEmpty());
        // An empty list, as between titles, writes nothing and does not use up the wish: the
        // recorded list that follows still gets the writes.
        controller.setTrackList(QVariantList{});
        QVERIFY(writes.isEmpty());
        controller.setTrackList(recorded());
        // Each write is recorded as "name=value" text, so aid shows its id and sid shows "no".
        QCOMPARE(writes, expected);
        // The same list once more (the choice reported back) writes nothing again.
        controller.setTrackList(QVariantList{});
        controller.setTrackList(recorded());
        // Still unchanged. The first non-empty list used up the wish, even in the rows where it
        // matched no track or needed no write.
        QCOMPARE(writes, expected);
    }

    // A real file with two audio tracks and a subtitle track, on real libmpv: the lists, the
    // preferred languages of the settings and a remembered choice, which wins over them.
    void realFileTracks_data()
    {
        // Preferred languages go through TrackLanguagePrefs and remembered ones through
        // wantTracks. The expected ids are read from libmpv's current-tracks. A subtitle id of 0
        // means no subtitle is playing, matching the off row being current in the panel check
        // below.
        QTest::addColumn<QString>("preferredAudio");
        QTest::addColumn<QString>("preferredSubtitles");
        QTest::addColumn<QString>("rememberedAudio");
        QTest::addColumn<QString>("rememberedSubtitle");
        QTest::addColumn<qint64>("audioId");
        QTest::addColumn<qint64>("subtitleId");
        // With "auto" for both, libmpv plays audio track 1 (Portuguese) and no subtitle.
        QTest::newRow("automatic") << "auto" << "auto" << "" << "" << qint64(1) << qint64(0);
        QTest::newRow("English preferred") << "eng" << "eng" << "" << "" << qint64(2) << qint64(1);
        QTest::newRow("subtitles off, English remembered") << "auto" << "off" << "eng" << "" << qint64(2) << qint64(0);
        // The remembered "por" and "off" override the preferred English for both audio and
        // subtitles.
        QTest::newRow("remembered beats preferred") << "eng" << "eng" << "por" << "off" << qint64(1) << qint64(0);
    }

    void realFileTracks()
    {
        QFETCH(QString, preferredAudio);
        QFETCH(QString, preferredSubtitles);
        QFETCH(QString, rememberedAudio);
        QFETCH(QString, rememberedSubtitle);
        QFETCH(qint64, audioId);
        QFETCH(qint64, subtitleId);
        // setAudio and setSubtitles return whether the value was accepted. The prefs object is
        // then hung on the context so the backend can read it.
        TrackLanguagePrefs prefs(f->helper);
        QVERIFY(prefs.setAudio(preferredAudio));
        QVERIFY(prefs.setSubtitles(preferredSubtitles));
        f->context.trackLanguages = &prefs;
        DesktopPlayerBackend backend(f->context, {});
        MpvVideoController *controller = backend.videoController();
        // The wish is set before open, so it waits for the file's first track list, as in the
        // recorded-list test.
        controller->wantTracks(rememberedAudio, rememberedSubtitle);
        backend.open(PlayerFixture::media(QStringLiteral("tracks.mkv")), 0, true);
        // Three entries: the two audio tracks and the subtitle. The 15 s timeout allows for libmpv
        // loading the file.
        QTRY_COMPARE_WITH_TIMEOUT(controller->tracks().size(), 3, 15000);

        TrackPanel panel;
        panel.setController(controller);
        // The real file's English audio is AC3 5.1 and its Portuguese audio AAC 2.0, unlike the
        // recorded list.
        const QString english = QStringLiteral("Inglês · AC3 5.1");
        // Ids are read from libmpv itself rather than the controller, so the check covers what
        // libmpv actually selected.
        QTRY_COMPARE_WITH_TIMEOUT(backend.playerProperty(QStringLiteral("current-tracks/audio/id")).toLongLong(), audioId, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(backend.playerProperty(QStringLiteral("current-tracks/sub/id")).toLongLong(), subtitleId, 10000);
        // Retried until the panel's current marks match the ids libmpv reported.
        QTRY_COMPARE(labels(panel.audioRows()),
                     (QStringList{QStringLiteral("Português · AAC 2.0") + (audioId == 1 ? "*" : ""),
                                  english + (audioId == 2 ? "*" : "")}));
        QTRY_COMPARE(labels(panel.subtitleRows()),
                     (QStringList{QStringLiteral("Desligadas") + (subtitleId == 0 ? "*" : ""),
                                  QStringLiteral("Inglês") + (subtitleId == 1 ? "*" : "")}));

        // The other audio track, with the panel's keys.
        panel.show();
        // From audio 1, Down reaches row 1; from audio 2, Up reaches row 0. Either way the other
        // track is chosen, so the expected id is 3 - audioId: 1 becomes 2 and 2 becomes 1.
        panel.key(audioId == 1 ? Qt::Key_Down : Qt::Key_Up, 0);
        panel.key(Qt::Key_Return, 0);
        QTRY_COMPARE_WITH_TIMEOUT(backend.playerProperty(QStringLiteral("current-tracks/audio/id")).toLongLong(),
                                  3 - audioId, 10000);
        // prefs lives on this stack frame while the fixture's context lasts until cleanup, so the
        // pointer is cleared before the function returns.
        f->context.trackLanguages = nullptr;
    }

    // The same stored text is written under both preference keys. A language code reads back for
    // both. "off" is accepted only for subtitles, so audio reads it as "auto". A comma list is not
    // a code, so both read "auto".
    void preferencesReadBackSafely_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("subtitles");
        QTest::newRow("a code") << "fre" << "fre" << "fre";
        QTest::newRow("off is for subtitles only") << "off" << "auto" << "off";
        QTest::newRow("not a language code") << "eng,ger" << "auto" << "auto";
    }

    void preferencesReadBackSafely()
    {
        QFETCH(QString, stored);
        QFETCH(QString, audio);
        QFETCH(QString, subtitles);
        QVERIFY(f->helper.safeWrite(QStringLiteral("pref_audio_language"), stored));
        QVERIFY(f->helper.safeWrite(QStringLiteral("pref_subtitle_language"), stored));
        // A new prefs object over the same helper, so the values come from the store as written
        // rather than through the setters' checks.
        TrackLanguagePrefs prefs(f->helper);
        QCOMPARE(prefs.audio(), audio);
        QCOMPARE(prefs.subtitles(), subtitles);
    }
};

// Runs under QCoreApplication, so TrackPanel and the controllers are driven through key() and
// signals without a GUI application.
QTEST_GUILESS_MAIN(TestMediaTracks)
#include "test_media_tracks.moc"
