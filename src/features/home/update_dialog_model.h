/*
 * Declares the model behind one update dialog, made by the home shell from the UpdateInfo of a
 * found update. The constant properties come straight from that info, while state, progress and
 * errorText change as startDownload and its callbacks run. open starts true and turns false only
 * through dismiss. launch passes kInstallerArguments to the installer as they stand.
 */
#pragma once

#include "maintenance/update_service.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ProcessLauncher;

// Behaviour of the update dialog: prompt, download with progress, error; launching the verified
// installer and ending the application. The view binds to it.
class UpdateDialogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("offered by the home shell")
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool mandatory READ mandatory CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
    Q_PROPERTY(QString changelog READ changelog CONSTANT)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool indeterminate READ indeterminate NOTIFY progressChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY progressChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool dismissible READ dismissible CONSTANT)
    Q_PROPERTY(bool open READ isOpen NOTIFY closed)

public:
    // Prompt goes to Download, which goes to Error or ends the application; Error goes back to
    // Download on retry.
    enum class State { Prompt, Download, Error };
    Q_ENUM(State)

    static constexpr const char *kInstallerArguments[] = {"/SILENT", "/SP-", "/SUPPRESSMSGBOXES", "/NOCANCEL",
                                                          "/CLOSEAPPLICATIONS"};

    UpdateDialogModel(UpdateInfo info, UpdateService &service, ProcessLauncher &launcher, QObject *parent = nullptr);

    State state() const { return m_state; }
    QString title() const;
    bool mandatory() const { return m_info.mandatory; }
    QString versionLine() const;
    QString changelog() const { return m_info.changelog.value_or(QString()); }
    double progress() const { return m_progress; }
    // Zero or less means no progress report yet for the current attempt.
    bool indeterminate() const { return m_progress <= 0.0; }
    QString percentText() const;
    // An Error state set without text still shows a message.
    QString errorText() const { return m_error.isEmpty() ? QStringLiteral("Erro desconhecido") : m_error; }
    // The view uses this to offer or hide the dismiss actions.
    bool dismissible() const { return !m_info.mandatory; }
    bool isOpen() const { return m_open; }

    // "Atualizar agora" and "Tentar novamente".
    Q_INVOKABLE void startDownload();
    // "Mais tarde", "Fechar", a click outside or back; refused for a mandatory update.
    Q_INVOKABLE bool dismiss();

signals:
    void stateChanged();
    void progressChanged();
    void closed();

private:
    void setState(State state, const QString &error = {});
    void launch(const QString &path);

    UpdateInfo m_info;
    UpdateService &m_service;
    ProcessLauncher &m_launcher;
    // Changed only through setState, which also replaces the error text.
    State m_state = State::Prompt;
    double m_progress = 0.0;
    QString m_error;
    QString m_installerPath;
    // Starts open; dismiss is the only thing that closes it, and callbacks stop applying once it
    // is closed.
    bool m_open = true;
    // Increased by each startDownload; callbacks from other attempts compare unequal and are
    // ignored.
    int m_attempt = 0;
};
