#pragma once

#include "pin_dialog_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ParentalService;

// `showPinDialog` for every screen: opens one PIN dialog (the root view shows `current`) and completes
// with true only when a correct PIN was entered.
class PinDialogHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one per application, made by the composition root")
    Q_PROPERTY(PinDialogModel *current READ current NOTIFY currentChanged)

public:
    explicit PinDialogHost(ParentalService &parental, QObject *parent = nullptr)
        : QObject(parent), m_parental(parental)
    {
    }

    PinDialogModel *current() const { return m_current; }

    QCoro::Task<bool> showPinDialog(QString message, QString title);

signals:
    void currentChanged();

private:
    ParentalService &m_parental;
    QPointer<PinDialogModel> m_current;
};
