#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// Behaviour of the PIN dialog: 4 characters, submit on the 4th, "PIN incorrecto" on a wrong PIN (the
// field is emptied and the dialog stays), buttons disabled while a check runs. The view only binds.
class PinDialogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by PinDialogHost")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY finished)

public:
    static constexpr int kPinLength = 4;
    // True for the right PIN, false for a wrong one, none when the stored PIN cannot be read (the
    // dialog then stays closed to every PIN and says so).
    using Verifier = std::function<std::optional<bool>(const QString &)>;

    PinDialogModel(QString title, QString message, Verifier verify, QObject *parent = nullptr);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QString text() const { return m_text; }
    QString error() const { return m_error; }
    bool checking() const { return m_checking; }
    bool isOpen() const { return m_open; }

    // The field's new content (cut to 4 characters); the 4th character submits.
    Q_INVOKABLE void setText(const QString &text);
    Q_INVOKABLE void submit();
    Q_INVOKABLE void cancel();

signals:
    void textChanged();
    void errorChanged();
    void checkingChanged();
    void finished(bool accepted);

private:
    void close(bool accepted);

    QString m_title;
    QString m_message;
    Verifier m_verify;
    QString m_text;
    QString m_error;
    bool m_checking = false;
    bool m_open = true;
};
