#pragma once

#include <QObject>

class StorageService;

// The one volume level (0..100, kept in setting "win_volume") and mute state of the client.
class DesktopAudio : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)

public:
    explicit DesktopAudio(StorageService &settings, QObject *parent = nullptr)
        : QObject(parent), m_settings(settings)
    {
    }

    double level() const { return m_level; }
    bool muted() const { return m_muted; }

    Q_INVOKABLE void setLevel(double level);
    Q_INVOKABLE void toggleMute();
    void load();

signals:
    void levelChanged(double level);
    void mutedChanged(bool muted);

private:
    StorageService &m_settings;
    double m_level = 100.0;
    bool m_muted = false;
};
