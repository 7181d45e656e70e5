#include "data/desktop_audio.h"

#include "storage/storage_service.h"

#include <QtGlobal>

#include <cmath>

void DesktopAudio::setLevel(double level)
{
    const double clamped = qBound(0.0, level, 100.0);
    if (clamped != m_level) {
        m_level = clamped;
        emit levelChanged(m_level);
    }
    if (m_muted && level > 0) {
        m_muted = false;
        emit mutedChanged(false);
    }
    m_settings.writeSetting(QStringLiteral("win_volume"), QString::number(qRound(m_level)));
}

void DesktopAudio::toggleMute()
{
    m_muted = !m_muted;
    emit mutedChanged(m_muted);
}

void DesktopAudio::load()
{
    try {
        bool ok = false;
        const double stored =
            m_settings.readSetting(QStringLiteral("win_volume")).value_or(QString()).toDouble(&ok);
        if (!ok || !std::isfinite(stored))
            return;
        const double clamped = qBound(0.0, stored, 100.0);
        if (clamped != m_level) {
            m_level = clamped;
            emit levelChanged(m_level);
        }
    } catch (const std::exception &) {
    }
}
