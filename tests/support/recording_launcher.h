#pragma once

#include "platform/process_launcher.h"

// Records what would be started and how often the application was asked to end; `fail` refuses.
class RecordingLauncher final : public ProcessLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments, QString *error) override
    {
        this->program = program;
        this->arguments = arguments;
        if (fail && error)
            *error = QStringLiteral("acesso negado");
        return !fail;
    }
    void quitApplication() override { ++quits; }

    QString program;
    QStringList arguments;
    bool fail = false;
    int quits = 0;
};
