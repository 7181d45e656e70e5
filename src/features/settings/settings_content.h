#pragma once
// What the settings show, shared by the parts of the section: the item ids, the tints, the builders
// of an item, and the fixed lists (attempt choices, kids' languages).
#include "settings_items.h"

#include <QList>
#include <QString>

#include <optional>

// Every item the section can activate. The view knows an item by its name (settingIdName).
enum class SettingId {
    server, user, account, expiry, connections, trial, signOut,
    attempts, vodPlayer, livePlayer, directRendering, softwareDecoding, audioLanguage, subtitleLanguage,
    parental, changePin, parentalCategories,
    kidMode, kidCategories, kidLanguages,
    speedTest, clearCache,
    version, checkUpdates, privacy, licences,
};
QString settingIdName(SettingId id);
std::optional<SettingId> settingIdFrom(const QString &name);

namespace SettingsContent {
// Tints go to the view as text: the theme's colours, named as the items use them.
struct Tints
{
    QString green, orange, red, amber, accent, blue, purple, teal, blueGrey, grey;
};
const Tints &tints();

SettingsItem item(SettingId id, const char *icon, QString tint, QString title, QString subtitle,
                  SettingsItem::Trailing trailing = SettingsItem::Trailing::chevron);
SettingsItem item(QString id, const char *icon, QString tint, QString title, QString subtitle,
                  SettingsItem::Trailing trailing = SettingsItem::Trailing::chevron);
SettingsItem withBadge(SettingsItem i, QString badge, QString colour);
SettingsItem withSwitch(SettingsItem i, bool on);

inline constexpr int kAttemptChoices[] = {1, 3, 5};

struct Language
{
    const char *code;
    const char *label;
};
const QList<Language> &kidLanguages();
} // namespace SettingsContent
