// Parental control, the PIN and kid mode.
#include "settings_section.h"

#include "settings_content.h"

#include "api/xtream_service.h"
#include "category_management_screen.h"
#include "data/parental_service.h"
#include "log/console.h"
#include "pin_dialog_host.h"
#include "save_failure_notice.h"

#include <QPointer>
#include <QSet>

using namespace SettingsContent;

// Builds the three amber tiles of the Parental section. The first tile's switch shows the cached
// m_parentalOn, not a fresh read from the parental service.
QList<SettingsItem> SettingsSection::parentalItems() const
{
    const Tints &t = tints();
    QList<SettingsItem> list;
    list << withSwitch(item(SettingId::parental, "lock", t.amber, QStringLiteral("Controlo parental"),
                            QStringLiteral("PIN para aceder a conteúdo adulto")),
                       m_parentalOn);
    list << item(SettingId::changePin, "vpn_key", t.amber, QStringLiteral("Alterar PIN"),
                 QStringLiteral("PIN partilhado: parental + Modo Criança"));
    list << item(SettingId::parentalCategories, "block", t.amber, QStringLiteral("Gerir categorias bloqueadas"),
                 QStringLiteral("Escolhe quais categorias pedem o PIN"));
    return list;
}

// The kid mode switch and its subtitle wording both come from m_kidOn, so one rebuildItems after a
// change refreshes both.
QList<SettingsItem> SettingsSection::kidModeItems() const
{
    const Tints &t = tints();
    QList<SettingsItem> list;
    list << withSwitch(item(SettingId::kidMode, "child_care", t.green, QStringLiteral("Modo Criança"),
                            m_kidOn ? QStringLiteral("Activo — só conteúdo apropriado para crianças")
                                    : QStringLiteral("Activa para mostrar apenas conteúdo infantil")),
                       m_kidOn);
    list << item(SettingId::kidCategories, "playlist_add_check", t.green, QStringLiteral("Categorias permitidas"),
                 QStringLiteral("Escolhe quais categorias ficam visíveis para crianças"));
    list << item(SettingId::kidLanguages, "translate", t.green, QStringLiteral("Idiomas dos canais infantis"),
                 QStringLiteral("Filtra a \"👶 Canais Infantis\" da Live TV por idioma"));
    return list;
}

void SettingsSection::openLanguageSheet()
{
    // The ticks start from the stored allowed set. There is one label and one bool per
    // kidLanguages() entry, in the same order, so a row chosen in the sheet maps back to the same
    // language.
    const QSet<QString> allowed = m_s.parental.getAllowedKidLanguages();
    QStringList labels;
    QList<bool> selected;
    for (const Language &l : kidLanguages()) {
        labels << QString::fromUtf8(l.label);
        selected << allowed.contains(QLatin1String(l.code));
    }
    auto *sheet = new OptionSheetModel(QStringLiteral("Idiomas permitidos"),
                                       QStringLiteral("Só serão exibidos canais infantis nos idiomas selecionados."),
                                       labels, selected, true, {}, this);
    // The guard becomes null if the sheet is deleted; a choice then still saves, but no ticks are
    // pushed to a sheet that is gone.
    QPointer<OptionSheetModel> guard(sheet);
    // The whole set is stored at once, an empty one too.
    auto choose = [this, guard](int row) {
        // The stored set is re-read on every choice rather than kept as a copy, and the chosen
        // code is flipped: tapping a ticked language removes it, tapping an unticked one adds it.
        QSet<QString> set = m_s.parental.getAllowedKidLanguages();
        const QString code = QLatin1String(kidLanguages()[row].code);
        if (set.contains(code))
            set.remove(code);
        else
            set.insert(code);
        if (!m_s.parental.setAllowedKidLanguages(set)) {
            showMessage(SaveFailureNotice::text());
            // After a failed save, the ticks are rebuilt from what is actually stored, so the
            // sheet does not show a choice that was not kept.
            set = m_s.parental.getAllowedKidLanguages();
        }
        if (!guard)
            return;
        QList<bool> now;
        for (const Language &l : kidLanguages())
            now << set.contains(QLatin1String(l.code));
        guard->setSelected(now);
    };
    // Set after construction so the chooser can reach its own sheet.
    sheet->setChooser(choose);
    openSheet(sheet);
}

// Only turning parental control off asks for the PIN; turning it on needs none.
QCoro::Task<> SettingsSection::_toggleParental()
{
    QPointer<SettingsSection> self(this);
    const bool on = !m_parentalOn;
    if (!on) {
        const bool confirmed = co_await m_s.pin.showPinDialog(QStringLiteral("Introduz o PIN para desactivar."),
                                                              QStringLiteral("Desactivar Controlo Parental"));
        // The section may be destroyed while the dialog is open, so self is checked before any
        // member is touched. A refused or cancelled PIN leaves everything unchanged.
        if (!self || !confirmed)
            co_return;
    }
    // The cached flag and the tiles change only after the service accepts the new state; on
    // failure the switch keeps its old value.
    if (!m_s.parental.setParentalEnabled(on)) {
        showMessage(SaveFailureNotice::text());
        co_return;
    }
    // When parental control is turned on while the default PIN is still in use, the message shows
    // that PIN and where to change it.
    if (on && m_s.parental.isUsingDefaultPin())
        showMessage(QStringLiteral("Controlo parental activado. PIN actual: ") + m_s.parental.defaultPin()
                    + QStringLiteral(". Vai a \"Alterar PIN\" para mudar."));
    m_parentalOn = on;
    consoleLine(QStringLiteral("[SETTINGS] parental control ") + (on ? QStringLiteral("on") : QStringLiteral("off")));
    rebuildItems();
}

QCoro::Task<> SettingsSection::_changePin()
{
    QPointer<SettingsSection> self(this);
    // The current PIN is asked for only when a non-default PIN is set; with the default PIN, the
    // new-PIN dialog opens straight away.
    if (!m_s.parental.isUsingDefaultPin()) {
        const bool confirmed = co_await m_s.pin.showPinDialog(
            QStringLiteral("Introduz o PIN actual para o poder alterar."), QStringLiteral("Verificar PIN actual"));
        if (!self || !confirmed)
            co_return;
    }
    // Any open new-PIN dialog is cancelled first, so only one exists at a time.
    if (m_newPin)
        m_newPin->cancel();
    // The dialog saves through this callback into the parental service, and it is parented to the
    // section.
    auto *dialog = new NewPinDialogModel([this](const QString &pin) { return m_s.parental.setPin(pin); }, this);
    m_newPin = dialog;
    connect(dialog, &NewPinDialogModel::finished, this, [this, dialog](bool saved) {
        // The pointer is cleared only if it still names this dialog, so a finished signal from a
        // replaced dialog does not hide the newer one.
        if (m_newPin == dialog) {
            m_newPin = nullptr;
            emit newPinDialogChanged();
        }
        // deleteLater is used because the dialog is still inside its own finished emission.
        dialog->deleteLater();
        if (saved) {
            consoleLine(QStringLiteral("[SETTINGS] PIN changed"));
            showMessage(QStringLiteral("PIN alterado com sucesso"));
        }
    });
    // The signal is emitted after the connection is made, so QML sees the dialog with its finish
    // handler already wired.
    emit newPinDialogChanged();
}

QCoro::Task<> SettingsSection::_toggleKidMode()
{
    QPointer<SettingsSection> self(this);
    const bool on = !m_kidOn;
    // Leaving kid mode needs the shared PIN; entering it does not.
    if (!on) {
        const bool confirmed =
            co_await m_s.pin.showPinDialog(QStringLiteral("Introduz o PIN parental para sair do Modo Criança."),
                                           QStringLiteral("Desactivar Modo Criança"));
        if (!self || !confirmed)
            co_return;
    }
    if (!m_s.parental.setKidModeEnabled(on)) {
        showMessage(SaveFailureNotice::text());
        co_return;
    }
    m_kidOn = on;
    consoleLine(QStringLiteral("[SETTINGS] kid mode ") + (on ? QStringLiteral("on") : QStringLiteral("off")));
    rebuildItems();
}

void SettingsSection::openCategories(bool kid)
{
    using Mode = CategoryManagementScreen::ManagementMode;
    // Pushes the category screen in kid or parental mode and hands it the Xtream and parental
    // services from m_s.
    m_s.navigator.push(std::make_unique<CategoryManagementScreen>(kid ? Mode::kid : Mode::parental, m_s.xtream,
                                                                  m_s.parental));
}
