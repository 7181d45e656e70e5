#pragma once

#include <QObject>
#include <QString>

#include <memory>

// One running client per data folder. Two clients on one store would each rewrite the whole file from
// memory, one erasing the other's changes, so a second start hands over to the first and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        claimed, // this process is the folder's client
        running, // another client holds the folder; it was asked to come to the front
        unknown, // the claim could not be made either way (the folder cannot hold a lock): carry on
    };

    using QObject::QObject;
    ~SingleInstance() override = default;

    virtual Claim claim() = 0;
    // What the last claim() met, for the log.
    virtual QString reason() const = 0;

signals:
    // A later start of the client asked this one to come to the front.
    void raiseRequested();
};

// This desktop's: a lock file in the data folder and a local socket named after the folder, so that
// clients with other data folders (tests, other users) never meet, with or without a session bus.
std::unique_ptr<SingleInstance> makeSingleInstance(const QString &dataFolder);
