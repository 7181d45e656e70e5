#pragma once

#include "media_tracks.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <functional>
#include <QtQml/qqmlregistration.h>

class MpvVideoController;
class NativeLivePlayerEngine;
class VodPlayer;

// The audio and subtitle side panel of every player with a picture: two lists over the tracks of the
// title that plays (the subtitles with "Desligadas" first), the current choice marked. While open it
// takes every key: Up/Down within a list, Left/Right between them, OK plays the highlighted track at
// once, Back closes.
class TrackPanel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player screens")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    // Rows of {label, current}.
    Q_PROPERTY(QVariantList audioRows READ audioRows NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList subtitleRows READ subtitleRows NOTIFY rowsChanged)
    // 0: the audio list, 1: the subtitles.
    Q_PROPERTY(int column READ column NOTIFY highlightChanged)
    Q_PROPERTY(int audioIndex READ audioIndex NOTIFY highlightChanged)
    Q_PROPERTY(int subtitleIndex READ subtitleIndex NOTIFY highlightChanged)

public:
    explicit TrackPanel(QObject *parent = nullptr);

    // The video output whose tracks are shown; follows its list while set.
    void setController(MpvVideoController *controller);
    // The same, for the engine a player holds (asked for when the panel opens or a remembered choice
    // is given: asking makes the engine's libmpv core).
    void follow(VodPlayer *player);
    void follow(NativeLivePlayerEngine *engine);

    // What the viewer chose here since the panel was made (MediaTrack::choiceKey); empty where nothing.
    QString chosenAudio() const { return m_chosenAudio; }
    QString chosenSubtitle() const { return m_chosenSubtitle; }
    // A remembered choice for the title about to be opened.
    void applyRemembered(const QString &audio, const QString &subtitle);

    // The panel's heading, also the name of the button that opens it.
    static QString title();
    bool isOpen() const { return m_open; }
    QVariantList audioRows() const { return m_audioRows; }
    QVariantList subtitleRows() const { return m_subtitleRows; }
    int column() const { return m_column; }
    int audioIndex() const { return m_audioIndex; }
    int subtitleIndex() const { return m_subtitleIndex; }

    Q_INVOKABLE void show();
    Q_INVOKABLE void close();
    // A key while open: always consumed.
    Q_INVOKABLE bool key(int key, int modifiers);
    // A click on a row.
    Q_INVOKABLE void choose(int column, int row);

signals:
    void openChanged();
    void rowsChanged();
    void highlightChanged();
    // The viewer chose a track: its MediaTrack::choiceKey (MediaTracks::kSubtitlesOff for none).
    void chosen(MediaTrack::Kind kind, const QString &choiceKey);

private:
    void rebuild();
    void resolve();
    void moveTo(int column, int audioIndex, int subtitleIndex);
    QList<MediaTrack> ofKind(MediaTrack::Kind kind) const;

    QPointer<MpvVideoController> m_controller;
    std::function<MpvVideoController *()> m_source;
    QMetaObject::Connection m_tracksConnection;
    QList<MediaTrack> m_audio;
    QList<MediaTrack> m_subtitles;
    QVariantList m_audioRows;
    QVariantList m_subtitleRows;
    bool m_open = false;
    int m_column = 0;
    int m_audioIndex = 0;
    int m_subtitleIndex = 0;
    QString m_chosenAudio;
    QString m_chosenSubtitle;
};
