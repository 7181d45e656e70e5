#pragma once

#include <QObject>

class DesktopAudio;
class StorageService;
class WindowPort;

// The desktop window: its size limits, full-screen state and the mini-player flags.
class AppWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool miniMode READ miniMode NOTIFY miniModeChanged)
    Q_PROPERTY(bool miniOnTop READ miniOnTop NOTIFY miniOnTopChanged)

public:
    static constexpr int kMinWidth = 960;
    static constexpr int kMinHeight = 540;

    AppWindow(WindowPort &port, StorageService &settings, DesktopAudio &audio, QObject *parent = nullptr)
        : QObject(parent), m_port(port), m_settings(settings), m_audio(audio)
    {
    }

    // Minimum size, the stored volume and the mini player's always-on-top preference.
    void init();
    Q_INVOKABLE void toggleUserFullscreen();

    bool miniMode() const { return m_miniMode; }
    bool miniOnTop() const { return m_miniOnTop; }

signals:
    void miniModeChanged(bool miniMode);
    void miniOnTopChanged(bool miniOnTop);

private:
    WindowPort &m_port;
    StorageService &m_settings;
    DesktopAudio &m_audio;
    bool m_miniMode = false;
    bool m_miniOnTop = true;
    bool m_userFullscreen = false;
};
