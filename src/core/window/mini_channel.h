#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class QObject;

#include <functional>
#include <optional>

// One channel offered by the mini player.
struct MiniChannel
{
    int id = 0;
    QString name;
    QString logo;
};

// What the live TV screen hands to the mini player together with its zap action.
class MiniChannelSource
{
public:
    virtual ~MiniChannelSource() = default;
    virtual QList<MiniChannel> channels() = 0;
    virtual std::optional<int> currentId() = 0;
    virtual void select(int id) = 0;
    // The programme on now; the request is dropped when `wanted` (if given) is gone before it is sent.
    virtual QCoro::Task<std::optional<QString>> nowPlaying(int id, const QObject *wanted) = 0;
};

// +1 for the next channel, -1 for the previous one.
using ZapAction = std::function<void(int direction)>;
