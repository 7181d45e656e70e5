/*
 * Two models drive the mini player's controls. MiniChannelListModel holds the channel rows, a
 * current mark and per-channel now-playing titles. MiniChromeModel shows and hides the chrome with
 * a single-shot timer, sets the volume through DesktopAudio, zaps through the window's zap action,
 * and fills the list from the window's channel source. Most actions call poke, which shows the
 * chrome and restarts the hide timer, except while the list is open. Each row's now-playing title
 * is requested once, tied to a token QObject that releaseNowPlaying deletes.
 */
#include "mini_chrome_model.h"

#include "data/desktop_audio.h"
#include "log/guarded_task.h"
#include "window/app_window.h"

#include <algorithm>
#include <cstdlib>

QVariant MiniChannelListModel::data(const QModelIndex &index, int role) const
{
    // A row past the end gives an empty QVariant.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const MiniChannel &c = m_rows.at(index.row());
    switch (role) {
    case IdRole: return c.id;
    case NameRole: return c.name;
    case LogoRole: return c.logo;
    // A row is current only when a current id is set and equals this row's id.
    case CurrentRole: return m_current && *m_current == c.id;
    // A channel with no title yet gives an empty string.
    case NowPlayingRole: return m_nowPlaying.value(c.id);
    default: return {};
    }
}

QHash<int, QByteArray> MiniChannelListModel::roleNames() const
{
    return {{IdRole, "channelId"}, {NameRole, "name"}, {LogoRole, "logo"}, {CurrentRole, "current"},
            {NowPlayingRole, "nowPlaying"}};
}

void MiniChannelListModel::setRows(QList<MiniChannel> rows, std::optional<int> current)
{
    // A redraw of the same list only moves the current mark: a reset would scroll the list to the top.
    const bool sameRows = rows.size() == m_rows.size()
        && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(), [](const MiniChannel &a, const MiniChannel &b) {
               return a.id == b.id && a.name == b.name && a.logo == b.logo;
           });
    if (sameRows) {
        // The old row is found before m_current changes, so both the old and the new row are
        // refreshed. For example, moving from row 2 to row 5 updates rows 2 and 5; an id that is
        // not in the list gives -1 and is skipped.
        const int before = m_current ? indexOf(*m_current) : -1;
        m_current = current;
        const int after = current ? indexOf(*current) : -1;
        for (const int row : {before, after}) {
            if (row >= 0)
                emit dataChanged(index(row), index(row), {CurrentRole});
        }
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_current = current;
    endResetModel();
}

void MiniChannelListModel::setNowPlaying(int id, const QString &title)
{
    // The title is kept even when no row shows the channel, so a row that appears later already
    // has it.
    m_nowPlaying.insert(id, title);
    const int row = indexOf(id);
    if (row >= 0)
        emit dataChanged(index(row), index(row), {NowPlayingRole});
}

int MiniChannelListModel::indexOf(int id) const
{
    // A linear scan that returns the first row with the id, or -1.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id)
            return i;
    }
    return -1;
}

MiniChromeModel::MiniChromeModel(AppWindow &window, DesktopAudio &audio, QObject *parent)
    : QObject(parent), m_window(&window), m_audio(&audio), m_channels(new MiniChannelListModel(this))
{
    connect(m_window, &AppWindow::miniOnTopChanged, this, &MiniChromeModel::onTopChanged);
    connect(m_window, &AppWindow::miniModeChanged, this, &MiniChromeModel::sourceChanged);
    connect(m_audio, &DesktopAudio::levelChanged, this, &MiniChromeModel::audioChanged);
    connect(m_audio, &DesktopAudio::mutedChanged, this, &MiniChromeModel::audioChanged);
    // A volume change also shows the chrome.
    connect(m_audio, &DesktopAudio::levelChanged, this, &MiniChromeModel::poke);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        // The chrome stays visible while the list is open.
        if (m_listShown || !m_visible)
            return;
        m_visible = false;
        emit chromeVisibleChanged();
    });
    // Shown when first drawn.
    QTimer::singleShot(0, this, &MiniChromeModel::poke);
}

double MiniChromeModel::sliderValue(double x)
{
    // x is scaled against the slider width to a 0–100 level: half the width gives 50, and anything
    // past the end gives 100.
    return std::clamp(x / kSliderWidth * 100.0, 0.0, 100.0);
}

double MiniChromeModel::listWidth(double windowWidth)
{
    // The list takes 55% of the window, capped at 260: a 400-wide window gives 220, and a 600-wide
    // window gives 260.
    return std::min(windowWidth * 0.55, 260.0);
}

bool MiniChromeModel::hasSource() const
{
    return m_window && m_window->channelSource();
}

bool MiniChromeModel::hasZap() const
{
    return m_window && bool(m_window->zapAction());
}

bool MiniChromeModel::onTop() const
{
    return m_window && m_window->miniOnTop();
}

double MiniChromeModel::volume() const
{
    if (!m_audio)
        return 0;
    // A muted device reads as volume 0.
    return m_audio->muted() ? 0 : m_audio->level();
}

double MiniChromeModel::fraction() const
{
    return std::clamp(volume() / 100.0, 0.0, 1.0);
}

QString MiniChromeModel::muteIcon() const
{
    if (!m_audio || m_audio->muted() || m_audio->level() == 0)
        return QStringLiteral("volume_off");
    // A level of 49 shows volume_down, and 50 shows volume_up.
    return m_audio->level() >= 50 ? QStringLiteral("volume_up") : QStringLiteral("volume_down");
}

void MiniChromeModel::poke()
{
    // Stopping and then restarting means each poke extends the visible time.
    m_hideTimer.stop();
    if (!m_visible) {
        m_visible = true;
        emit chromeVisibleChanged();
    }
    // While the list is open the timer is not restarted.
    if (!m_listShown)
        m_hideTimer.start(m_hideMs);
}

void MiniChromeModel::zap(int direction)
{
    if (hasZap())
        m_window->zapAction()(direction);
}

void MiniChromeModel::refreshList()
{
    if (!m_listShown || !hasSource()) {
        return;
    }
    auto source = m_window->channelSource();
    m_channels->setRows(source->channels(), source->currentId());
}

void MiniChromeModel::wheel(QPointF angleDelta)
{
    if (!hasZap() || angleDelta.y() == 0)
        return;
    // Turning back drops what was gathered the other way.
    if ((m_wheelRest > 0) != (angleDelta.y() > 0))
        m_wheelRest = 0;
    m_wheelRest += angleDelta.y();
    // Deltas collect in m_wheelRest and only whole notches act; int() truncates toward zero, so a
    // rest worth 2.5 notches zaps twice and keeps half a notch.
    const int notches = int(m_wheelRest / kWheelNotch);
    if (notches == 0)
        return;
    m_wheelRest -= notches * kWheelNotch;
    // Turning the wheel towards oneself (a negative angle) scrolls down: the next channel.
    for (int i = 0; i < std::abs(notches); ++i)
        zap(notches < 0 ? +1 : -1);
    poke();
    refreshList();
}

void MiniChromeModel::toggleList()
{
    poke();
    // The chrome is poked even when there is no source, but the list then does not toggle.
    if (!hasSource())
        return;
    m_listShown = !m_listShown;
    emit listShownChanged();
    if (m_listShown) {
        m_hideTimer.stop();
        refreshList();
        QPointer<MiniChromeModel> self(this);
        // Centring is deferred by a zero-delay timer and dropped if the list was closed or the
        // model was deleted in the meantime.
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_listShown)
                emit self->centreListRequested();
        });
    } else {
        // Closing the list restarts the hide timer.
        poke();
    }
}

void MiniChromeModel::previousChannel()
{
    poke();
    zap(-1);
    refreshList();
}

void MiniChromeModel::nextChannel()
{
    poke();
    zap(+1);
    refreshList();
}

void MiniChromeModel::toggleOnTop()
{
    poke();
    if (m_window)
        m_window->toggleMiniOnTop();
}

void MiniChromeModel::openFull()
{
    poke();
    if (m_window)
        m_window->exitMiniPlayer();
}

void MiniChromeModel::close()
{
    poke();
    emit closeRequested();
}

void MiniChromeModel::doubleClicked()
{
    if (m_window)
        m_window->exitMiniPlayer();
}

void MiniChromeModel::dragStarted()
{
    if (m_window)
        m_window->startDragging();
}

void MiniChromeModel::toggleMute()
{
    poke();
    if (m_audio)
        m_audio->toggleMute();
}

void MiniChromeModel::sliderAt(double x)
{
    poke();
    if (m_audio)
        m_audio->setLevel(sliderValue(x));
}

void MiniChromeModel::sliderReleased()
{
    if (m_audio)
        m_audio->commitLevel();
}

void MiniChromeModel::chooseChannel(int row)
{
    if (!hasSource())
        return;
    const int id = m_channels->idAt(row);
    m_window->channelSource()->select(id);
    // Redrawing the list moves the current mark to the chosen channel.
    refreshList();
    poke();
}

void MiniChromeModel::requestNowPlaying(int row)
{
    if (!hasSource())
        return;
    const int id = m_channels->idAt(row);
    // A channel is asked only once until releaseNowPlaying clears it.
    if (m_asked.contains(id))
        return;
    m_asked.insert(id, true);
    // The token is a child of the model and is handed to the source with the request; it is
    // deleted when the answer arrives or the row is released.
    QPointer<QObject> wanted = new QObject(this);
    m_wanted.insert(id, wanted);
    QPointer<MiniChannelListModel> list(m_channels);
    launchGuarded(m_window->channelSource()->nowPlaying(id, wanted), this,
                  [this, list, id, wanted](const std::optional<QString> &title) {
                      // The map entry is removed only if it still holds this token, since a
                      // release and a new request may have stored another.
                      if (wanted && m_wanted.value(id) == wanted)
                          m_wanted.remove(id);
                      // If release already deleted the token, the pointer is null and the delete
                      // does nothing.
                      delete wanted.data();
                      // An empty or absent title is ignored.
                      if (list && title && !title->isEmpty())
                          list->setNowPlaying(id, *title);
                  });
}

void MiniChromeModel::releaseNowPlaying(int channelId)
{
    // Asked again when the row comes back.
    if (QObject *wanted = m_wanted.take(channelId)) {
        // Only a request that is still pending is cancelled; after an answer there is no token, so
        // the channel stays in m_asked and is not asked again.
        delete wanted;
        m_asked.remove(channelId);
    }
}

double MiniChromeModel::centredOffset(double viewportHeight, double maxOffset) const
{
    if (!hasSource())
        return -1;
    const auto current = m_window->channelSource()->currentId();
    const int index = current ? m_channels->indexOf(*current) : -1;
    if (index < 0)
        return -1;
    // The offset puts the current row's middle at the viewport's middle, clamped to [0,
    // maxOffset]; max keeps the bound at 0 when maxOffset is negative. A return of -1 means there
    // is no current row to centre.
    return std::clamp(index * kRowHeight - viewportHeight / 2 + kRowHeight / 2, 0.0, std::max(0.0, maxOffset));
}
