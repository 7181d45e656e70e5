// The account: the line, its expiry and connections, and signing out.
#include "settings_section.h"

#include "settings_content.h"

#include "api/xtream_service.h"
#include "log/console.h"
#include "platform/clock.h"
#include "save_failure_notice.h"
#include "storage/storage_service.h"

#include <QPointer>

using namespace SettingsContent;

// Server and user rows always come first and sign-out last; between them sits either a loading
// placeholder or the expiry and connections rows, plus a trial row for trial accounts.
QList<SettingsItem> SettingsSection::accountItems() const
{
    using T = SettingsItem::Trailing;
    const Tints &t = tints();
    QList<SettingsItem> list;
    list << withBadge(item(SettingId::server, "dns", t.blue, QStringLiteral("Servidor"), QStringLiteral("Servidor configurado")),
                      QStringLiteral("Activo"), t.green);
    list << item(SettingId::user, "person", t.blue, QStringLiteral("Utilizador"),
                 m_userName.isEmpty() ? QStringLiteral("Não configurado") : m_userName, T::none);
    // m_account stays empty if the request failed, so the placeholder text then remains on screen.
    if (!m_account) {
        list << item(SettingId::account, "info", t.grey, QStringLiteral("Info da conta"),
                     QStringLiteral("A carregar informações..."), T::none);
    } else {
        const QDateTime now = m_s.clock.now();
        list << expiryItem(*m_account, now) << connectionsItem(*m_account);
        if (m_account->is_trial)
            list << withBadge(item(SettingId::trial, "hourglass_empty", t.amber, QStringLiteral("Conta de teste"),
                                   QStringLiteral("Estás a usar uma conta trial")),
                              QStringLiteral("TRIAL"), t.amber);
    }
    list << item(SettingId::signOut, "exit_to_app", t.red, QStringLiteral("Terminar sessão"),
                 QStringLiteral("Remove todas as credenciais do dispositivo"));
    return list;
}

// The pending flag is cleared whether or not info arrived; the items are rebuilt only when it did.
QCoro::Task<> SettingsSection::loadAccount()
{
    QPointer<SettingsSection> self(this);
    const std::optional<AccountInfo> info = co_await m_s.xtream.getAccountInfo();
    // Nothing is touched if the section was destroyed while the request was pending.
    if (!self)
        co_return;
    m_accountPending = false;
    if (!info)
        co_return;
    m_account = info;
    rebuildItems();
}

// The checks run in order: expired, no date, today, tomorrow, up to 5 days, then the plain date.
// For example, 3 days gives the renewal warning with "3 dias", and 12 days gives the expiry date.
QString SettingsSection::expiryText(const AccountInfo &info, const QDateTime &now)
{
    const std::optional<qint64> days = info.daysUntilExpiry(now);
    if (info.isExpired(now))
        return QStringLiteral("Subscrição expirada — contacta o teu fornecedor");
    if (!days)
        return QStringLiteral("Sem data de expiração");
    if (*days == 0)
        return QStringLiteral("⚠️ Expira hoje!");
    if (*days == 1)
        return QStringLiteral("🚨 Expira amanhã!");
    if (*days <= 5)
        return QStringLiteral("⏰ Expira em ") + QString::number(*days) + QStringLiteral(" dias — renova agora!");
    const QDate date = info.exp_date->date();
    // Day, month and year are not zero-padded, so single-digit days and months show as one digit.
    return QStringLiteral("Expira em %1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

// Expired gives a red EXPIRADO badge, expiring soon gives an orange day count such as "3d", and
// otherwise a green OK; the icon tint follows the badge colour.
SettingsItem SettingsSection::expiryItem(const AccountInfo &info, const QDateTime &now)
{
    const Tints &t = tints();
    QString badge = QStringLiteral("OK");
    QString colour = t.green;
    if (info.isExpired(now)) {
        badge = QStringLiteral("EXPIRADO");
        colour = t.red;
    } else if (info.isExpiringSoon(now)) {
        badge = QString::number(*info.daysUntilExpiry(now)) + QLatin1Char('d');
        colour = t.orange;
    }
    return withBadge(item(SettingId::expiry, "event", colour, QStringLiteral("Expiração da linha"), expiryText(info, now)),
                     badge, colour);
}

SettingsItem SettingsSection::connectionsItem(const AccountInfo &info)
{
    const Tints &t = tints();
    const QString active = QString::number(info.active_cons);
    const QString maximum = QString::number(info.max_connections);
    // The badge reads active/maximum, for example "2/3", in green while under the maximum and
    // orange at or above it, so "3/3" is orange.
    return withBadge(item(SettingId::connections, "devices", t.blue, QStringLiteral("Conexões"),
                          active + QStringLiteral(" activas de ") + maximum + QStringLiteral(" permitidas")),
                     active + QLatin1Char('/') + maximum, info.active_cons < info.max_connections ? t.green : t.orange);
}

// Does nothing if the dialog is not showing.
void SettingsSection::cancelSignOut()
{
    if (!m_signOutDialog)
        return;
    m_signOutDialog = false;
    emit signOutDialogVisibleChanged();
}

// The dialog closes before the outcome is known, so it is gone whether sign-out succeeds or not.
void SettingsSection::confirmSignOut()
{
    if (!m_signOutDialog)
        return;
    m_signOutDialog = false;
    emit signOutDialogVisibleChanged();
    // A store that can be neither emptied nor removed keeps the user signed in here: the login must
    // never be shown over the previous user's data.
    if (!m_s.settings.clear()) {
        consoleLine(QStringLiteral("[SETTINGS] sign-out failed: the store could not be emptied"));
        showMessage(SaveFailureNotice::text());
        return;
    }
    // The catalogue cache is cleared only after the store is emptied; on failure both stay as they
    // were.
    m_s.xtream.clearCache();
    consoleLine(QStringLiteral("[SETTINGS] signed out"));
    // The whole history goes, this screen with it: after the current event.
    ScreenNavigator *navigator = &m_s.navigator;
    // Only the navigator pointer is captured, not this section, so the queued call does not reach
    // into the screen that the replacement removes.
    QMetaObject::invokeMethod(
        navigator, [navigator] { navigator->replaceAllNamed(QStringLiteral("login")); }, Qt::QueuedConnection);
}
