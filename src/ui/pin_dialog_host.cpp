/*
 * Opens a PIN dialog model as the host's current one, awaits its finished signal and returns
 * whether a correct PIN was accepted.
 */
#include "pin_dialog_host.h"

#include "data/parental_service.h"

#include <QCoro/QCoroSignal>

QCoro::Task<bool> PinDialogHost::showPinDialog(QString message, QString title)
{
    // One dialog at a time: a new request cancels the one still open.
    if (m_current)
        m_current->cancel();
    QPointer<PinDialogHost> self(this);
    auto *dialog = new PinDialogModel(title, message, [this](const QString &pin) -> std::optional<bool> {
        const ParentalService::PinCheck check = m_parental.checkPin(pin);
        if (check == ParentalService::PinCheck::unreadable)
            return std::nullopt;
        return check == ParentalService::PinCheck::correct;
    }, this);
    m_current = dialog;
    emit currentChanged();
    const auto accepted = co_await qCoro(dialog, &PinDialogModel::finished);
    // self guards against the host being destroyed during the await, and the comparison leaves a
    // newer dialog in place as current.
    if (self && self->m_current == dialog) {
        self->m_current = nullptr;
        emit self->currentChanged();
    }
    dialog->deleteLater();
    co_return accepted;
}
