#pragma once

#include "window/mini_channel.h"

#include <QObject>
#include <QRectF>

#include <memory>
#include <optional>

class DesktopAudio;
class StorageService;
class WindowPort;

// The single owner of the window's shape: the user's full screen, the players' full screen (which must
// not undo each other) and the small floating mini player.
class AppWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool miniMode READ miniMode NOTIFY miniModeChanged)
    Q_PROPERTY(bool miniOnTop READ miniOnTop NOTIFY miniOnTopChanged)

public:
    static constexpr double kMinWidth = 960;
    static constexpr double kMinHeight = 540;
    static constexpr double kMiniMinWidth = 320;
    static constexpr double kMiniMinHeight = 180;
    static constexpr double kMiniAspect = 16.0 / 9.0;
    static constexpr double kMiniDefaultWidth = 480;
    static constexpr double kMiniDefaultHeight = 270;
    static constexpr double kMiniRightMargin = 24;
    static constexpr double kMiniBottomMargin = 72;

    AppWindow(WindowPort &port, StorageService &settings, DesktopAudio &audio, QObject *parent = nullptr);
    ~AppWindow() override;

    void init();
    Q_INVOKABLE void toggleUserFullscreen();
    Q_INVOKABLE void toggleWindowFullscreen();
    Q_INVOKABLE void enterVideoFullscreen();
    Q_INVOKABLE void exitVideoFullscreen();
    void enterMiniPlayer(ZapAction zap, std::shared_ptr<MiniChannelSource> channels);
    // Without a zap action or channels (movie details, the full-screen and episode players).
    Q_INVOKABLE void enterMiniPlayer() { enterMiniPlayer(ZapAction{}, nullptr); }
    Q_INVOKABLE void exitMiniPlayer();
    Q_INVOKABLE void toggleMiniOnTop();
    Q_INVOKABLE void startDragging();

    // Which ways up the screens may turn. A desktop window turns with its display whatever is asked,
    // so the request is only kept; screens make it as a television or tablet build would need it.
    enum Orientation { PortraitUp = 1, PortraitDown = 2, LandscapeLeft = 4, LandscapeRight = 8 };
    static constexpr int kLandscape = LandscapeLeft | LandscapeRight;
    static constexpr int kAllOrientations = PortraitUp | PortraitDown | kLandscape;
    void requestOrientations(int orientations) { m_orientations = orientations; }
    int requestedOrientations() const { return m_orientations; }

    bool miniMode() const { return m_miniMode; }
    bool miniOnTop() const { return m_miniOnTop; }
    bool userFullscreen() const { return m_userFullscreen; }
    const ZapAction &zapAction() const { return m_zap; }
    std::shared_ptr<MiniChannelSource> channelSource() const { return m_channels; }

    // The rectangle the mini window takes: the stored one when it is sensible, else the default.
    static QRectF miniRect(const std::optional<QString> &stored, const QSizeF &display);

signals:
    void miniModeChanged(bool miniMode);
    void miniOnTopChanged(bool miniOnTop);

private:
    void setMiniMode(bool on);

    WindowPort &m_port;
    StorageService &m_settings;
    DesktopAudio &m_audio;
    bool m_miniMode = false;
    bool m_miniOnTop = true;
    bool m_userFullscreen = false;
    int m_orientations = kAllOrientations;
    std::optional<QRectF> m_normalBounds;
    bool m_wasMaximized = false;
    ZapAction m_zap;
    std::shared_ptr<MiniChannelSource> m_channels;
};
