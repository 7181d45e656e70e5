#pragma once

#include "screen_navigator.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

class DesktopPortal;
class ErrorHandlers;
class StorageService;
class WatchHistoryService;

// The login: discovers the servers through the portals, probes the line on each in turn, stores the
// first that accepts it and hands over to the preloading screen.
class LoginModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the navigator")
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY passwordHiddenChanged)
    Q_PROPERTY(bool signingIn READ signingIn NOTIFY signingInChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    // history, when given, has its stored addresses moved to the credentials of a line that signs in.
    LoginModel(DesktopPortal &portal, StorageService &storage, ErrorHandlers &errors,
               WatchHistoryService *history = nullptr);

    QString username() const { return m_username; }
    void setUsername(const QString &value);
    QString password() const { return m_password; }
    void setPassword(const QString &value);
    bool passwordHidden() const { return m_passwordHidden; }
    bool signingIn() const { return m_signingIn; }
    QString errorText() const { return m_errorText; }

    // "Entrar" or Enter in the password field. Ignored while an attempt runs.
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void togglePasswordHidden();

signals:
    void usernameChanged();
    void passwordChanged();
    void passwordHiddenChanged();
    void signingInChanged();
    void errorTextChanged();
    // The attempt ended (with or without an error).
    void attemptFinished();

private:
    QCoro::Task<> attempt(QString username, QString password);
    void setSigningIn(bool value);
    void setError(const QString &text);

    DesktopPortal &m_portal;
    StorageService &m_storage;
    ErrorHandlers &m_errors;
    WatchHistoryService *m_history;
    QString m_username;
    QString m_password;
    bool m_passwordHidden = true;
    bool m_signingIn = false;
    QString m_errorText;
};
