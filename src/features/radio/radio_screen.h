#pragma once

#include "radio_browser.h"
#include "radio_playback.h"
#include "radio_services.h"
#include "screen_navigator.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

class HomeShellModel;

// The radio section as the home shell creates it: the sidebar's browser and the player, wired
// together here with what spans them (next station, the favourite of the current station). Made when
// the section is shown; its disposal stops the sound.
class RadioScreen : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home shell's radio section factory")
    Q_PROPERTY(RadioBrowser *browser READ browser CONSTANT)
    Q_PROPERTY(RadioPlayback *playback READ playback CONSTANT)
    Q_PROPERTY(bool currentFavorite READ currentFavorite NOTIFY currentFavoriteChanged)

public:
    explicit RadioScreen(RadioServices services, RadioTimings timings = {}, QObject *parent = nullptr);
    ~RadioScreen() override;

    RadioBrowser *browser() const { return m_browser; }
    RadioPlayback *playback() const { return m_playback; }
    bool currentFavorite() const;
    bool isDisposed() const { return !m_alive; }

    QCoro::Task<> _loadAll();
    void _playNext();
    void _toggleFavorite(qint64 streamId);

    Q_INVOKABLE void togglePlayPause() { m_playback->_togglePlayPause(); }
    Q_INVOKABLE void playNext() { _playNext(); }
    Q_INVOKABLE void toggleCurrentFavorite();

signals:
    void currentFavoriteChanged();

private:
    void dispose();

    RadioServices m_s;
    bool m_alive = true;
    RadioBrowser *m_browser;
    RadioPlayback *m_playback;
};

// Puts the radio screen under the home shell's "Rádio" section: each time the section is shown a new
// RadioScreen is made, and leaving the section disposes it.
void registerRadioSection(HomeShellModel &shell, RadioServices services, RadioTimings timings = {});
