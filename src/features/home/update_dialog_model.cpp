/*
 * Takes one update dialog from prompt to download and then either to an error or to the installer
 * launch. startDownload numbers each attempt and hands progress and completion callbacks to
 * UpdateService. Both callbacks hold a QPointer and that number, so results from an earlier
 * attempt, a closed dialog or a deleted model are dropped. A finished download goes to launch,
 * which starts the installer detached and quits the application only if that start succeeds.
 */
#include "update_dialog_model.h"

#include "log/guarded_task.h"
#include "platform/process_launcher.h"

#include <QPointer>

#include <cmath>

UpdateDialogModel::UpdateDialogModel(UpdateInfo info, UpdateService &service, ProcessLauncher &launcher,
                                     QObject *parent)
    : QObject(parent), m_info(std::move(info)), m_service(service), m_launcher(launcher)
{
}

QString UpdateDialogModel::title() const
{
    return m_info.mandatory ? QStringLiteral("Atualização obrigatória") : QStringLiteral("Nova versão disponível");
}

QString UpdateDialogModel::versionLine() const
{
    // A missing version shows "?"; a size of 12.34 shows as " (12.3 MB)".
    QString line = QStringLiteral("Versão ") + m_info.version.value_or(QStringLiteral("?"));
    if (m_info.sizeMb)
        line += QStringLiteral(" (") + QString::number(*m_info.sizeMb, 'f', 1) + QStringLiteral(" MB)");
    return line;
}

QString UpdateDialogModel::percentText() const
{
    // A progress of 0.456 gives 45.6, then floor(46.1) = 46, shown as "46 %"; values outside 0..1
    // are clamped first.
    const double pct = std::clamp(m_progress * 100.0, 0.0, 100.0);
    return QString::number(int(std::floor(pct + 0.5))) + QStringLiteral(" %");
}

void UpdateDialogModel::setState(State state, const QString &error)
{
    m_state = state;
    m_error = error;
    emit stateChanged();
}

bool UpdateDialogModel::dismiss()
{
    // Refused for a mandatory update or a dialog already closed, so closed is emitted at most
    // once.
    if (m_info.mandatory || !m_open)
        return false;
    m_open = false;
    emit closed();
    return true;
}

void UpdateDialogModel::startDownload()
{
    // A running download ignores a second press; Prompt and Error both start one, which is the
    // retry.
    if (!m_open || m_state == State::Download)
        return;
    // Reset to zero so the bar shows indeterminate until the first report.
    m_progress = 0.0;
    emit progressChanged();
    setState(State::Download);
    const int attempt = ++m_attempt;
    QPointer<UpdateDialogModel> self(this);
    auto onProgress = [self, attempt](double p) {
        if (!self || !self->m_open || attempt != self->m_attempt)
            return;
        self->m_progress = p;
        emit self->progressChanged();
    };
    // A missing address or hash is passed on as an empty string.
    launchGuarded(m_service.downloadApk(m_info.downloadUrl.value_or(QString()), m_info.sha256.value_or(QString()),
                                         onProgress),
                   this, [self, attempt](std::optional<QString> path) {
                       if (!self || !self->m_open || attempt != self->m_attempt)
                           return;
                       // No path means failure; the Error state lets startDownload run again.
                       if (!path) {
                           self->setState(State::Error,
                                          QStringLiteral("Falha no download ou ficheiro inválido. Tenta novamente."));
                           return;
                       }
                       self->m_installerPath = *path;
                       self->launch(self->m_installerPath);
                   });
}

void UpdateDialogModel::launch(const QString &path)
{
    if (path.isEmpty()) {
        setState(State::Error, QStringLiteral("Ficheiro de instalação não encontrado."));
        return;
    }
    QStringList arguments;
    for (const char *a : kInstallerArguments)
        arguments << QLatin1String(a);
    QString error;
    if (!m_launcher.startDetached(path, arguments, &error)) {
        setState(State::Error, QStringLiteral("Não foi possível abrir o instalador (") + error
                                              + QStringLiteral(")."));
        return;
    }
    // Quits only after the installer started.
    m_launcher.quitApplication();
}
