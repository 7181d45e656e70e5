#pragma once

#include <QString>

#include <algorithm>

// The step rules the on-demand player screens share: key seeks that speed up while an arrow is held,
// the fast seek of a held skip button, the time texts and the speed label.
namespace PlaybackSteps {

inline constexpr int kSlowPresses = 7;
inline constexpr int kMediumPresses = 23;
inline constexpr qint64 kSlowStepMs = 10000;
inline constexpr qint64 kMediumStepMs = 30000;
inline constexpr qint64 kFastStepMs = 120000;

// The step of the count-th consecutive press (1-based): 10 s for 1..7, 30 s for 8..23, then 120 s.
inline qint64 stepMsForPress(int count)
{
    return count <= kSlowPresses ? kSlowStepMs : (count <= kMediumPresses ? kMediumStepMs : kFastStepMs);
}

// Not below zero and, when a duration is known, not beyond it.
inline qint64 clampTarget(qint64 targetMs, qint64 durationMs)
{
    targetMs = std::max<qint64>(0, targetMs);
    if (durationMs > 0)
        targetMs = std::min(targetMs, durationMs);
    return targetMs;
}

// Consecutive presses in one direction; a new direction starts again from the first step.
class Acceleration
{
public:
    qint64 nextStepMs(int direction)
    {
        if (direction != m_direction) {
            m_count = 0;
            m_direction = direction;
        }
        ++m_count;
        return stepMsForPress(m_count);
    }
    void reset()
    {
        m_count = 0;
        m_direction = 0;
    }
    int count() const { return m_count; }
    int direction() const { return m_direction; }

private:
    int m_direction = 0;
    int m_count = 0;
};

// "05:07" below one hour, "1:05:07" from one hour on.
inline QString timeText(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds % 3600) / 60;
    const qint64 s = seconds % 60;
    const QString mmss = QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return h > 0 ? QString::number(h) + QLatin1Char(':') + mmss : mmss;
}

// "1×" at normal speed; otherwise two decimals without trailing zeros: "0.5×", "1.25×", "2×".
inline QString speedLabel(double speed)
{
    if (speed == 1.0)
        return QStringLiteral("1×");
    QString text = QString::number(speed, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + QStringLiteral("×");
}

// The speed after `speed` in 0.5, 0.75, 1, 1.25, 1.5, 2, wrapping; one not in the list goes to 0.5.
inline double nextSpeed(double speed)
{
    static constexpr double kSpeeds[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
    constexpr int n = int(std::size(kSpeeds));
    for (int i = 0; i < n; ++i)
        if (kSpeeds[i] == speed)
            return kSpeeds[(i + 1) % n];
    return kSpeeds[0];
}

} // namespace PlaybackSteps
