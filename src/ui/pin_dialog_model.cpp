/*
 * Holds the PIN entry state. setText trims input and submits at full length. submit runs the
 * verifier and then either closes as accepted or shows an error and empties the field. Because
 * close is reached only while open, finished is emitted at most once.
 */
#include "pin_dialog_model.h"

PinDialogModel::PinDialogModel(QString title, QString message, Verifier verify, QObject *parent)
    : QObject(parent), m_title(std::move(title)), m_message(std::move(message)), m_verify(std::move(verify))
{
}

void PinDialogModel::setText(const QString &text)
{
    const QString cut = text.left(kPinLength);
    if (cut == m_text)
        return;
    m_text = cut;
    emit textChanged();
    if (m_text.size() == kPinLength)
        submit();
}

void PinDialogModel::submit()
{
    if (m_checking || !m_open)
        return;
    m_checking = true;
    emit checkingChanged();
    if (!m_error.isEmpty()) {
        m_error.clear();
        emit errorChanged();
    }
    const std::optional<bool> ok = m_verify ? m_verify(m_text) : std::optional<bool>(false);
    // Checked again in case the verifier's call led to cancel(): finished has then already been
    // emitted and no state is touched.
    if (!m_open)
        return;
    if (ok == true) {
        close(true);
        return;
    }
    // nullopt (stored PIN unreadable) gets the retry message; false gets the wrong-PIN message.
    m_error = ok ? QStringLiteral("PIN incorrecto") : QStringLiteral("Não foi possível ler o PIN. Tenta novamente.");
    emit errorChanged();
    m_checking = false;
    emit checkingChanged();
    m_text.clear();
    emit textChanged();
}

void PinDialogModel::cancel()
{
    if (m_open)
        close(false);
}

void PinDialogModel::close(bool accepted)
{
    m_open = false;
    m_checking = false;
    emit checkingChanged();
    emit finished(accepted);
}
