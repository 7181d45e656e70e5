/*
 * Starts a program detached from this process after giving its owner execute permission, and ends
 * this application by leaving the Qt event loop with code 0.
 */
#include "platform/process_launcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

bool SystemProcessLauncher::startDetached(const QString &program, const QStringList &arguments, QString *error)
{
    // A freshly downloaded installer carries no execute permission on this desktop.
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (process.startDetached())
        return true;
    // The error text comes from QProcess and is filled in only when the caller passes somewhere to
    // put it.
    if (error)
        *error = process.errorString();
    return false;
}

void SystemProcessLauncher::quitApplication()
{
    QCoreApplication::exit(0);
}
