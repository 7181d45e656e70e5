/*
 * Keeps the audio and subtitle tracks of the current video controller as QML rows, with a
 * two-column highlight that keys move. follow stores a source for the controller, resolve asks
 * that source, and setController reconnects tracksChanged to rebuild. rebuild turns the tracks
 * into rows, with the subtitle column always starting with an off row, and clamps the highlight.
 * show also puts the highlight on the current selections. choose selects a track on the controller
 * and emits chosen with that track's choice key.
 */
#include "track_panel.h"

#include "data/track_languages.h"
#include "key_map.h"
#include "mpv_video_controller.h"
#include "native_live_player_engine.h"
#include "vod_player.h"

#include <QVariantMap>

namespace {
// Shown in a list while the title has not told its tracks yet.
const QString kNoTracksLabel = QStringLiteral("Sem faixas");

QVariantMap row(const QString &label, bool current)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("current"), current}};
}
} // namespace

TrackPanel::TrackPanel(QObject *parent) : QObject(parent) {}

QString TrackPanel::title()
{
    return QStringLiteral("Áudio e legendas");
}

void TrackPanel::setController(MpvVideoController *controller)
{
    // Setting the same controller again neither reconnects nor rebuilds.
    if (controller == m_controller)
        return;
    disconnect(m_tracksConnection);
    m_controller = controller;
    if (controller)
        m_tracksConnection = connect(controller, &MpvVideoController::tracksChanged, this, &TrackPanel::rebuild);
    // The rows are rebuilt even for a null controller, so the lists fall back to the placeholder
    // and the off row.
    rebuild();
}

void TrackPanel::follow(VodPlayer *player)
{
    QPointer<VodPlayer> guard(player);
    m_source = [guard]() -> MpvVideoController * {
        NativeLivePlayerEngine *engine = guard ? guard->engine() : nullptr;
        return engine ? engine->desktopVideoController() : nullptr;
    };
    // A new engine (or none, once disposed) replaces the one followed so far.
    connect(player, &VodPlayer::surfaceCounterChanged, this, [this] {
        // The player is only asked again while a controller is held; before the first show or
        // applyRemembered nothing is fetched.
        if (m_controller)
            resolve();
    });
}

void TrackPanel::follow(NativeLivePlayerEngine *engine)
{
    QPointer<NativeLivePlayerEngine> guard(engine);
    m_source = [guard]() -> MpvVideoController * { return guard ? guard->desktopVideoController() : nullptr; };
    // Disposal drops the controller at once without asking the source.
    connect(engine, &NativeLivePlayerEngine::disposedChanged, this, [this] { setController(nullptr); });
}

void TrackPanel::resolve()
{
    if (m_source)
        setController(m_source());
}

void TrackPanel::applyRemembered(const QString &audio, const QString &subtitle)
{
    // Resolving first sends the wanted tracks to the controller of the engine that is current now.
    resolve();
    if (m_controller)
        m_controller->wantTracks(audio, subtitle);
}

QList<MediaTrack> TrackPanel::ofKind(MediaTrack::Kind kind) const
{
    QList<MediaTrack> list;
    if (m_controller)
        for (const MediaTrack &t : m_controller->tracks())
            if (t.kind == kind)
                list << t;
    return list;
}

void TrackPanel::rebuild()
{
    m_audio = ofKind(MediaTrack::Kind::Audio);
    m_subtitles = ofKind(MediaTrack::Kind::Subtitle);
    m_audioRows.clear();
    for (const MediaTrack &t : std::as_const(m_audio))
        m_audioRows << row(t.label(), t.selected);
    // The audio column is never empty, so the clamping below never yields an index under zero.
    if (m_audioRows.isEmpty())
        m_audioRows << row(kNoTracksLabel, false);
    bool anySubtitle = false;
    for (const MediaTrack &t : std::as_const(m_subtitles))
        anySubtitle = anySubtitle || t.selected;
    // Subtitle row 0 is the off row, so row i stands for m_subtitles[i - 1]; the off row is
    // current when no subtitle track is selected.
    m_subtitleRows = {row(TrackLanguages::subtitlesOffLabel(), !anySubtitle)};
    for (const MediaTrack &t : std::as_const(m_subtitles))
        m_subtitleRows << row(t.label(), t.selected);
    emit rowsChanged();
    // A highlight beyond the end moves to the last row: audio index 3 with two tracks becomes 1.
    moveTo(m_column, qMin(m_audioIndex, int(m_audioRows.size()) - 1), qMin(m_subtitleIndex, int(m_subtitleRows.size()) - 1));
}

void TrackPanel::moveTo(int column, int audioIndex, int subtitleIndex)
{
    if (column == m_column && audioIndex == m_audioIndex && subtitleIndex == m_subtitleIndex)
        return;
    m_column = column;
    m_audioIndex = audioIndex;
    m_subtitleIndex = subtitleIndex;
    emit highlightChanged();
}

void TrackPanel::show()
{
    resolve();
    rebuild();
    // The highlight starts on the current choice of each list.
    int audio = 0;
    // The last selected track wins. Audio indexes count tracks directly, while subtitle indexes
    // add one to skip the off row, which stays highlighted when nothing is selected.
    for (int i = 0; i < m_audio.size(); ++i)
        if (m_audio[i].selected)
            audio = i;
    int subtitle = 0;
    for (int i = 0; i < m_subtitles.size(); ++i)
        if (m_subtitles[i].selected)
            subtitle = i + 1;
    // The highlight always starts in the audio column.
    moveTo(0, audio, subtitle);
    if (!m_open) {
        m_open = true;
        emit openChanged();
    }
}

void TrackPanel::close()
{
    if (m_open) {
        m_open = false;
        emit openChanged();
    }
}

// While the panel is open every key counts as handled, unmapped ones included; when it is closed
// false is returned so that others can handle the key.
bool TrackPanel::key(int key, int modifiers)
{
    if (!m_open)
        return false;
    switch (KeyMap::action(key, Qt::KeyboardModifiers(modifiers))) {
    case KeyMap::Action::Up:
        // Up and Down stop at the ends of a list rather than wrapping.
        if (m_column == 0)
            moveTo(0, qMax(0, m_audioIndex - 1), m_subtitleIndex);
        else
            moveTo(1, m_audioIndex, qMax(0, m_subtitleIndex - 1));
        break;
    case KeyMap::Action::Down:
        if (m_column == 0)
            moveTo(0, qMin(int(m_audioRows.size()) - 1, m_audioIndex + 1), m_subtitleIndex);
        else
            moveTo(1, m_audioIndex, qMin(int(m_subtitleRows.size()) - 1, m_subtitleIndex + 1));
        break;
    case KeyMap::Action::Left:
        moveTo(0, m_audioIndex, m_subtitleIndex);
        break;
    case KeyMap::Action::Right:
        moveTo(1, m_audioIndex, m_subtitleIndex);
        break;
    case KeyMap::Action::Activate:
        choose(m_column, m_column == 0 ? m_audioIndex : m_subtitleIndex);
        break;
    case KeyMap::Action::Back:
    case KeyMap::Action::Tracks:
        close();
        break;
    default:
        break;
    }
    return true;
}

void TrackPanel::choose(int column, int row)
{
    if (!m_controller)
        return;
    if (column == 0) {
        // The bounds are checked against the tracks and not the rows, so the placeholder row
        // cannot be chosen.
        if (row < 0 || row >= m_audio.size())
            return;
        moveTo(0, row, m_subtitleIndex);
        m_controller->selectTrack(MediaTrack::Kind::Audio, m_audio[row].id);
        m_chosenAudio = m_audio[row].choiceKey();
        emit chosen(MediaTrack::Kind::Audio, m_chosenAudio);
    } else {
        // row may equal the number of subtitle tracks because the off row shifts every track down
        // by one.
        if (row < 0 || row > m_subtitles.size())
            return;
        moveTo(1, m_audioIndex, row);
        // The off row passes id 0 and is remembered as kSubtitlesOff.
        const qint64 id = row == 0 ? 0 : m_subtitles[row - 1].id;
        m_controller->selectTrack(MediaTrack::Kind::Subtitle, id);
        m_chosenSubtitle = row == 0 ? QLatin1String(MediaTracks::kSubtitlesOff) : m_subtitles[row - 1].choiceKey();
        emit chosen(MediaTrack::Kind::Subtitle, m_chosenSubtitle);
    }
}
