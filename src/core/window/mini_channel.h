#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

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
    virtual QCoro::Task<std::optional<QString>> nowPlaying(int id) = 0;
};

// +1 for the next channel, -1 for the previous one.
using ZapAction = std::function<void(int direction)>;
