#pragma once

#include <QMetaType>
#include <QSize>
#include <QString>

#include <optional>

// One immutable snapshot of an engine's playback; a change replaces the whole snapshot.
class LivePlayerState
{
    Q_GADGET
    Q_PROPERTY(bool ready MEMBER ready CONSTANT)
    Q_PROPERTY(bool playing MEMBER playing CONSTANT)
    Q_PROPERTY(bool buffering MEMBER buffering CONSTANT)
    Q_PROPERTY(bool offline MEMBER offline CONSTANT)
    Q_PROPERTY(QString message READ messageText CONSTANT)
    Q_PROPERTY(bool hasMessage READ hasMessage CONSTANT)
    Q_PROPERTY(QSize videoSize MEMBER videoSize CONSTANT)

public:
    bool ready = false;
    bool playing = false;
    bool buffering = false;
    bool offline = false;
    std::optional<QString> message;
    QSize videoSize{0, 0}; // always the zero size on the desktop

    static LivePlayerState initial() { return {}; }
    static LivePlayerState opening()
    {
        LivePlayerState s;
        s.buffering = true;
        return s;
    }

    QString messageText() const { return message.value_or(QString()); }
    bool hasMessage() const { return message.has_value(); }

    friend bool operator==(const LivePlayerState &, const LivePlayerState &) = default;
};
Q_DECLARE_METATYPE(LivePlayerState)

// The engine family; the live TV screen logs it.
enum class PlayerEngine { native };
