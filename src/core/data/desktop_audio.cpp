/*
 * Keeps the client's volume level and mute flag, and throttles writes of the level to the settings
 * store. setLevel writes at once when no write happened within the last kSaveInterval and
 * otherwise only marks the write pending. The single-shot timer, restarted by each write, stores a
 * pending level when it fires. commitLevel and the destructor store it immediately.
 */
#include "data/desktop_audio.h"

#include "storage/storage_service.h"

#include <QtGlobal>

#include <cmath>

DesktopAudio::DesktopAudio(StorageService &settings, QObject *parent) : QObject(parent), m_settings(settings)
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveInterval);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] {
        if (m_savePending)
            saveLevel();
    });
}

DesktopAudio::~DesktopAudio()
{
    commitLevel();
}

void DesktopAudio::setLevel(double level)
{
    const double clamped = qBound(0.0, level, 100.0);
    if (clamped != m_level) {
        m_level = clamped;
        emit levelChanged(m_level);
    }
    // The raw argument is tested, so any positive request unmutes, including 150, which is clamped
    // to 100; a zero or negative request leaves mute on.
    if (m_muted && level > 0) {
        m_muted = false;
        emit mutedChanged(false);
    }
    if (m_saveTimer.isActive())
        m_savePending = true;
    else
        saveLevel();
}

void DesktopAudio::commitLevel()
{
    if (m_savePending)
        saveLevel();
}

void DesktopAudio::saveLevel()
{
    m_savePending = false;
    // The level is stored rounded, so 37.6 is written as "38". Starting the timer after the write
    // makes the next quiet interval begin here.
    m_settings.writeSetting(QStringLiteral("win_volume"), QString::number(qRound(m_level)));
    m_saveTimer.start();
}

void DesktopAudio::toggleMute()
{
    m_muted = !m_muted;
    emit mutedChanged(m_muted);
}

void DesktopAudio::load()
{
    bool ok = false;
    const double stored = m_settings.readSetting(QStringLiteral("win_volume")).value.value_or(QString()).toDouble(&ok);
    // A missing, non-numeric or non-finite stored value leaves the current level, 100 by default,
    // unchanged.
    if (!ok || !std::isfinite(stored))
        return;
    const double clamped = qBound(0.0, stored, 100.0);
    if (clamped != m_level) {
        m_level = clamped;
        emit levelChanged(m_level);
    }
}
