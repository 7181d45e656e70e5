#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class StorageService;

// The one volume level (0..100, kept in setting "win_volume") and mute state of the client.
// A slider sets the level on every mouse move; each store write rewrites and syncs the whole store
// file, so the level is stored at most once per kSaveInterval while it changes, and at once when the
// change ends (commitLevel).
class DesktopAudio : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)

public:
    static constexpr std::chrono::milliseconds kSaveInterval{500};

    explicit DesktopAudio(StorageService &settings, QObject *parent = nullptr);
    ~DesktopAudio() override;

    double level() const { return m_level; }
    bool muted() const { return m_muted; }

    Q_INVOKABLE void setLevel(double level);
    // Stores a level not stored yet now (the end of a drag).
    Q_INVOKABLE void commitLevel();
    Q_INVOKABLE void toggleMute();
    void load();

signals:
    void levelChanged(double level);
    void mutedChanged(bool muted);

private:
    void saveLevel();

    StorageService &m_settings;
    double m_level = 100.0;
    bool m_muted = false;
    bool m_savePending = false;
    QTimer m_saveTimer;
};
