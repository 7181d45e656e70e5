/*
 * NewPinDialogModel takes a new PIN twice, cuts each field to four characters, asks the view to
 * move on once the first field is full, and on save checks the length and the match before calling
 * the saver. OptionSheetModel lists labels with selection flags and passes a chosen row to its
 * chooser; it closes after a single choice and stays open for switches. Both start open and close
 * only once, emitting finished a single time, which is also the open property's notify signal.
 */
#include "settings_dialogs.h"

#include "save_failure_notice.h"

#include <QVariantMap>

NewPinDialogModel::NewPinDialogModel(Saver save, QObject *parent) : QObject(parent), m_save(std::move(save)) {}

// Extra input is cut off, so "12345" becomes "1234". secondFieldRequested fires only when the
// first field changes and reaches four characters.
void NewPinDialogModel::setFirst(const QString &text)
{
    const QString cut = text.left(kPinLength);
    if (cut == m_first)
        return;
    m_first = cut;
    emit textChanged();
    if (m_first.size() == kPinLength)
        emit secondFieldRequested();
}

void NewPinDialogModel::setSecond(const QString &text)
{
    const QString cut = text.left(kPinLength);
    if (cut == m_second)
        return;
    m_second = cut;
    emit textChanged();
}

// Checks run in order: the dialog is open, the length is right, both fields match, and the saver
// succeeds. Without a saver the PIN counts as stored. Any failure sets the error and leaves the
// dialog open.
bool NewPinDialogModel::save()
{
    if (!m_open)
        return false;
    if (m_first.size() != kPinLength) {
        setError(QStringLiteral("PIN tem de ter 4 dígitos"));
        return false;
    }
    if (m_first != m_second) {
        setError(QStringLiteral("PINs não coincidem"));
        return false;
    }
    if (m_save && !m_save(m_first)) {
        setError(SaveFailureNotice::text());
        return false;
    }
    setError({});
    close(true);
    return true;
}

void NewPinDialogModel::cancel()
{
    close(false);
}

void NewPinDialogModel::setError(const QString &text)
{
    if (m_error == text)
        return;
    m_error = text;
    emit errorChanged();
}

// A second close does nothing, so finished can never fire twice.
void NewPinDialogModel::close(bool saved)
{
    if (!m_open)
        return;
    m_open = false;
    emit finished(saved);
}

OptionSheetModel::OptionSheetModel(QString title, QString hint, QStringList labels, QList<bool> selected,
                                   bool switches, Chooser choose, QObject *parent)
    : QObject(parent), m_title(std::move(title)), m_hint(std::move(hint)), m_labels(std::move(labels)),
      m_selected(std::move(selected)), m_switches(switches), m_choose(std::move(choose))
{
}

// Flags are read through value(), so labels without a flag show as not selected.
QVariantList OptionSheetModel::rows() const
{
    QVariantList rows;
    for (int i = 0; i < m_labels.size(); ++i)
        rows << QVariantMap{{QStringLiteral("label"), m_labels.at(i)}, {QStringLiteral("selected"), m_selected.value(i)}};
    return rows;
}

QVariantList OptionSheetModel::selectedRows() const
{
    QVariantList list;
    for (bool on : m_selected)
        list << on;
    return list;
}

void OptionSheetModel::setSelected(QList<bool> selected)
{
    if (selected == m_selected)
        return;
    m_selected = std::move(selected);
    emit rowsChanged();
}

// The chooser runs before any close. In switch mode the sheet's flags change only through
// setSelected, so the chooser's side must push the new state back.
void OptionSheetModel::choose(int row)
{
    if (!m_open || row < 0 || row >= m_labels.size())
        return;
    if (m_choose)
        m_choose(row);
    if (!m_switches)
        close();
}

void OptionSheetModel::close()
{
    if (!m_open)
        return;
    m_open = false;
    emit finished();
}
