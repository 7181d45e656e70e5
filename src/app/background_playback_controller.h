#pragma once

#include <QObject>

// Watches the application's lifecycle so that playback can react when the application is hidden or
// comes back (the home shell floats live TV into picture-in-picture on pause).
class BackgroundPlaybackController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool inBackground READ inBackground NOTIFY inBackgroundChanged)

public:
    using QObject::QObject;
    void start();
    bool inBackground() const { return m_inBackground; }

signals:
    void inBackgroundChanged(bool inBackground);
    void paused();
    void resumed();

private:
    void onStateChanged(Qt::ApplicationState state);
    bool m_started = false;
    bool m_inBackground = false;
};
