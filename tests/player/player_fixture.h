/*
 * Shared helpers for the player tests. PlayerFixture adds a lookup of test media files to
 * PlayerRig. liveUrl and movieUrl build stream addresses on a FakeProvider from its base address
 * and credentials. EventLog keeps the backend's event maps and turns each one into a short string,
 * so tests can compare whole sequences or search for a single event.
 */
#pragma once

#include "support/fake_provider.h"
#include "support/player_rig.h"

#include <QDir>
#include <QTcpSocket>
#include <QStringList>
#include <QVariantMap>

// Tests shorten the timings they exercise.
struct PlayerFixture : PlayerRig
{
    // The name is joined onto the directory given by the VELKARAN_TEST_MEDIA_DIR macro at build
    // time, so the result does not depend on the working directory.
    static QString media(const QString &name)
    {
        return QDir(QString::fromUtf8(VELKARAN_TEST_MEDIA_DIR)).filePath(name);
    }
};


// The first arg fills %1 and %2 with the username and password, and the second fills %3 with the
// id. With the default id this gives base + "/live/<user>/<pass>/1.ts".
inline QString liveUrl(const FakeProvider &provider, int id = 1)
{
    return provider.baseUrl() + QStringLiteral("/live/%1/%2/%3.ts").arg(provider.username(), provider.password()).arg(id);
}

// The file name is added as given, with its extension, so an audio title can pass "9.mp3" where a
// video title would pass "7.ts".
inline QString movieUrl(const FakeProvider &provider, const QString &file = QStringLiteral("7.ts"))
{
    return provider.baseUrl() + QStringLiteral("/movie/%1/%2/%3").arg(provider.username(), provider.password(), file);
}

// The backend's events in a compact form: "state:READY", "playing:true", "error:BUFFER_TIMEOUT#1/3",
// "offline:MPV_ERROR/fatal", "ended".
struct EventLog
{
    // Events are kept in arrival order and never trimmed. Tests reset the log by assigning {}.
    QList<QVariantMap> events;

    void add(const QVariantMap &e) { events << e; }

    // An unknown type gives just its name, as "ended" does. A missing attempt or maxAttempts reads
    // as 0, so a map with code BUFFER_TIMEOUT, attempt 1 and maxAttempts 3 gives
    // "error:BUFFER_TIMEOUT#1/3".
    static QString describe(const QVariantMap &e)
    {
        const QString type = e.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("state"))
            return QStringLiteral("state:") + e.value(QStringLiteral("state")).toString();
        if (type == QLatin1String("playing"))
            return QStringLiteral("playing:") + (e.value(QStringLiteral("playing")).toBool() ? "true" : "false");
        if (type == QLatin1String("error"))
            return QStringLiteral("error:%1#%2/%3")
                .arg(e.value(QStringLiteral("code")).toString())
                .arg(e.value(QStringLiteral("attempt")).toInt())
                .arg(e.value(QStringLiteral("maxAttempts")).toInt());
        if (type == QLatin1String("offline"))
            return QStringLiteral("offline:%1/%2").arg(e.value(QStringLiteral("code")).toString(),
                                                       e.value(QStringLiteral("reason")).toString());
        return type;
    }

    // Everything but the playing events, which interleave with timing.
    QStringList states() const
    {
        QStringList out;
        for (const QVariantMap &e : events) {
            if (e.value(QStringLiteral("type")).toString() != QLatin1String("playing"))
                out << describe(e);
        }
        return out;
    }
    // The state and playing events after the first event described as `marker`.
    QStringList statesAndPlayingAfter(const QString &marker) const
    {
        // If the marker never appears, the result is empty.
        QStringList out;
        bool seen = false;
        for (const QVariantMap &e : events) {
            const QString d = describe(e);
            if (seen && (d.startsWith(QLatin1String("playing:")) || d.startsWith(QLatin1String("state:"))))
                out << d;
            // seen is updated after the check, so the marker itself is not included. It stays true
            // from then on, so only the first match of the marker counts.
            seen = seen || d == marker;
        }
        return out;
    }
    // contains needs the whole description to match, while any matches by prefix, so any("error")
    // finds every error code.
    bool contains(const QString &d) const
    {
        for (const QVariantMap &e : events)
            if (describe(e) == d)
                return true;
        return false;
    }
    int count(const QString &d) const
    {
        int n = 0;
        // The comparison adds 1 on a match and 0 otherwise.
        for (const QVariantMap &e : events)
            n += describe(e) == d;
        return n;
    }
    bool any(const QString &prefix) const
    {
        for (const QVariantMap &e : events)
            if (describe(e).startsWith(prefix))
                return true;
        return false;
    }
};
