#pragma once

#include <QString>
#include <QStringList>

// Starting another program and ending this one (the update installer).
class ProcessLauncher
{
public:
    virtual ~ProcessLauncher() = default;
    virtual bool startDetached(const QString &program, const QStringList &arguments, QString *error) = 0;
    virtual void quitApplication() = 0;
};

class SystemProcessLauncher final : public ProcessLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments, QString *error) override;
    void quitApplication() override;
};
