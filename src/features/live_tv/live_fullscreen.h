#pragma once

#include "live_list_models.h"
#include "live_tv_services.h"

#include "api/records.h"
#include "track_panel.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class LiveChannelBrowser;
class LivePlayback;

// The full-screen layout of the live TV section: its keys, the controls that hide by themselves,
// zapping with its toast, and the channel strip with its cursor. A channel it picks leaves through
// channelChosen(); entering and leaving are announced through activeChanged().
class LiveFullscreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the live TV section")
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged)
    Q_PROPERTY(QString zapToast READ zapToast NOTIFY zapToastChanged)
    Q_PROPERTY(bool stripOpen READ stripOpen NOTIFY stripOpenChanged)
    Q_PROPERTY(int stripCursor READ stripCursor NOTIFY stripCursorChanged)
    Q_PROPERTY(StripListModel *strip READ stripRows CONSTANT)
    Q_PROPERTY(TrackPanel *tracks READ tracks CONSTANT)

public:
    LiveFullscreen(LiveChannelBrowser &browser, LivePlayback &playback, AppWindow &window, LiveTvTimings timings,
                   QObject *parent = nullptr);

    bool active() const { return m_active; }
    bool controlsVisible() const { return m_controlsVisible; }
    QString zapToast() const { return m_zapToast.value_or(QString()); }
    bool hasZapToast() const { return m_zapToast.has_value(); }
    bool stripOpen() const { return m_stripOpen; }
    int stripCursor() const { return m_stripCursor; }
    StripListModel *stripRows() const { return m_stripRows; }
    TrackPanel *tracks() const { return m_tracks; }

    void _enterFullscreen();
    void _exitFullscreen();
    void _zapToNeighbour(int delta);
    void _showZapToast(const QString &name);
    void _scrollStripToChannel(int index);
    void dispose();

    // A key-down in the full-screen layout; every key is consumed there.
    Q_INVOKABLE bool key(int key);
    Q_INVOKABLE void stripClicked(int index);
    Q_INVOKABLE void videoClicked();
    Q_INVOKABLE void videoDoubleClicked();
    Q_INVOKABLE void enter() { _enterFullscreen(); }
    Q_INVOKABLE void leave() { _exitFullscreen(); }

signals:
    void activeChanged();
    void controlsVisibleChanged();
    void zapToastChanged();
    void stripOpenChanged();
    void stripCursorChanged();
    void channelChosen(const LiveChannel &channel);
    // The channel strip scrolls (animated) so that this item is centred.
    void stripScrollRequested(int index);
    // A new keyboard focus for the full-screen layout.
    void focusRequested();

private:
    void _toggleControls();
    void _startHideTimer();
    void _openStripNavigation();
    void _closeStripNavigation();
    void _stripMove(int delta);
    void _stripActivate();
    void _startStripIdleTimer();
    void setControlsVisible(bool visible);
    void setStripCursor(int cursor);
    void pokeControls();
    int selectedStripIndex() const;

    LiveChannelBrowser &m_browser;
    LivePlayback &m_playback;
    AppWindow &m_window;
    bool m_alive = true;
    bool m_active = false;
    bool m_controlsVisible = true;
    std::optional<QString> m_zapToast;
    bool m_stripOpen = false;
    int m_stripCursor = 0;
    QTimer m_hideTimer;
    QTimer m_toastTimer;
    QTimer m_stripIdleTimer;
    StripListModel *m_stripRows;
    TrackPanel *m_tracks;
};
