/*
 * Backs the login screen: signIn checks the trimmed fields and launches attempt, which asks the
 * portal for server candidates and tries the credentials on each in order. The first server that
 * accepts is saved with the credentials, the auth method is set and the navigator replaces the
 * screen with preloading. Every path that ends an attempt clears signingIn, and all but an
 * accepted login on a hidden screen or a destroyed model emit attemptFinished.
 */
#include "login_model.h"

#include "save_failure_notice.h"

#include "api/desktop_portal.h"
#include "data/watch_history_service.h"
#include "log/guarded_task.h"
#include "storage/storage_service.h"

namespace {
const QString kEmptyFields = QStringLiteral("Preenche o utilizador e a password.");
const QString kNoServer = QStringLiteral("Servidor indisponível. Tenta mais tarde.");
const QString kRejected = QStringLiteral("Credenciais inválidas. Tenta novamente.");
const QString kNoAnswer = QStringLiteral("Erro de ligação. Verifica a tua internet.");
} // namespace

LoginModel::LoginModel(DesktopPortal &portal, StorageService &storage, ErrorHandlers &errors,
                       WatchHistoryService *history)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Auth/LoginScreen.qml"))), m_portal(portal),
      m_storage(storage), m_errors(errors), m_history(history)
{
}

void LoginModel::setUsername(const QString &value)
{
    if (value == m_username)
        return;
    m_username = value;
    emit usernameChanged();
}

void LoginModel::setPassword(const QString &value)
{
    if (value == m_password)
        return;
    m_password = value;
    emit passwordChanged();
}

void LoginModel::togglePasswordHidden()
{
    m_passwordHidden = !m_passwordHidden;
    emit passwordHiddenChanged();
}

void LoginModel::setSigningIn(bool value)
{
    if (value == m_signingIn)
        return;
    m_signingIn = value;
    emit signingInChanged();
}

void LoginModel::setError(const QString &text)
{
    if (text == m_errorText)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void LoginModel::signIn()
{
    if (m_signingIn)
        return;
    // Trimmed copies are checked and sent; the fields themselves keep what the user typed.
    const QString username = m_username.trimmed();
    const QString password = m_password.trimmed();
    if (username.isEmpty() || password.isEmpty()) {
        setError(kEmptyFields);
        emit attemptFinished();
        return;
    }
    setSigningIn(true);
    setError(QString());
    launchGuarded(attempt(username, password), this, m_errors, [this] {
        setSigningIn(false);
        emit attemptFinished();
    });
}

QCoro::Task<> LoginModel::attempt(QString username, QString password)
{
    // Checked after each await: if the model was destroyed while suspended, the coroutine returns
    // without touching members.
    QPointer<LoginModel> self(this);
    const QStringList candidates = co_await m_portal.serverCandidates();
    if (!self)
        co_return;
    if (candidates.isEmpty()) {
        setError(kNoServer);
        setSigningIn(false);
        emit attemptFinished();
        co_return;
    }
    bool anyRejected = false;
    for (const QString &server : candidates) {
        const std::optional<bool> accepted = co_await m_portal.xtreamLogin(server, username, password);
        if (!self)
            co_return;
        // accepted is true for an accepted line, false for a rejection and empty when the server
        // gave no answer; only true stops the loop.
        if (accepted == true) {
            // If the screen was left meanwhile, nothing is saved and no attemptFinished is sent.
            if (!isShown()) {
                setSigningIn(false);
                co_return;
            }
            // A failed save ends the attempt at once; the remaining servers are not tried.
            if (!m_storage.saveCredentials(server, username, password)) {
                setError(SaveFailureNotice::text());
                setSigningIn(false);
                emit attemptFinished();
                co_return;
            }
            m_storage.writeSetting(QStringLiteral("auth_method"), QStringLiteral("credentials"));
            if (m_history)
                m_history->adoptCredentials(username, password);
            setSigningIn(false);
            emit attemptFinished();
            if (navigator())
                navigator()->replaceNamed(QStringLiteral("preloading"));
            co_return;
        }
        if (accepted == false)
            anyRejected = true;
    }
    // One rejection is enough for kRejected: with server A silent and B rejecting, the user sees
    // kRejected; kNoAnswer only when no server answered.
    setError(anyRejected ? kRejected : kNoAnswer);
    setSigningIn(false);
    emit attemptFinished();
}
