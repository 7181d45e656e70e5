/*
 * Classifies category and channel names by keyword and by language, and keeps the parental-control
 * and kid-mode configuration. The two flags live in StorageService settings; the per-category
 * override id sets, the PIN and the allowed kid languages live in the secure store. Names are
 * normalized (lowercased, common Latin-1 accents folded) before substring matching against word
 * lists that are normalized once. ParentalConfig combines the keyword match with the extra and
 * excluded sets, and exclusion wins. loadConfig snapshots all of it, and requiresPin adds the
 * session unlocks bound to the current store.
 */
#include "data/parental_service.h"

#include "data/user_data_json.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {
// Built once on first use. The words are normalized like the names they are tested against, so
// accented and plain spellings both match.
const QStringList &adultWords()
{
    static const QStringList words = [] {
        QStringList raw{"adult", "adulto", "adultos", "xxx", "+18", "18+", "erotic", "erotico", "erótico",
                        "eroticos", "eróticos", "porn", "porno", "hot", "sex", "sexy"};
        for (QString &w : raw)
            w = ParentalService::normalize(w);
        return raw;
    }();
    return words;
}

const QStringList &kidCategoryWords()
{
    static const QStringList words = [] {
        QStringList raw{"kid", "kids", "crianca", "criança", "criancas", "crianças", "infantil", "infantis",
                        "cartoon", "cartoons", "desenho", "desenhos", "animacao", "animação", "animation",
                        "anime", "animes", "disney", "nickelodeon", "nick jr", "baby", "family", "familia",
                        "família"};
        for (QString &w : raw)
            w = ParentalService::normalize(w);
        return raw;
    }();
    return words;
}

// Fragments that carry a space need a neighbouring space in the name: "pop " matches "pop tv" but
// not "popcorn", and " jr" cannot match at the very start.
const QStringList &kidChannelFragments()
{
    static const QStringList words = [] {
        QStringList raw{"kids", "kid", "cartoon", "cartoonito", "cartoonnetwork", "disney", "disney channel",
                        "disney junior", "panda", "panda kids", "biggs", "baby", "baby tv", "nick",
                        "nickelodeon", "nick jr", "nicktoons", "boomerang", "kuriakos", "junior", " jr", "jr ",
                        "cbeebies", "cbbc", "tiny pop", "pop ", "playhouse", "infantil", "infantis", "crianca",
                        "criança", "animacao", "animação", "desenho", "minimax", "duck tv", "rai gulp",
                        "rai yoyo"};
        for (QString &w : raw)
            w = ParentalService::normalize(w);
        return raw;
    }();
    return words;
}

// Plain substring containment on already-normalized text, not a whole-word test; an empty word
// list gives false.
bool containsAny(const QString &normalized, const QStringList &words)
{
    return std::any_of(words.begin(), words.end(), [&](const QString &w) { return normalized.contains(w); });
}

struct LanguagePattern
{
    const char *code;
    QRegularExpression pattern;
};

// Order matters, because languageOf returns the first pattern that matches. A name containing both
// a "pt" word and a "br" word is reported as pt.
const std::array<LanguagePattern, 7> &languagePatterns()
{
    static const std::array<LanguagePattern, 7> patterns{{
        {"pt", QRegularExpression(QStringLiteral(
                   "\\b(pt|por|portugal|portugues|portuguesa|portuguesas|portugueses|rtp|tvi|sic|porto|lisboa)\\b"))},
        {"br", QRegularExpression(QStringLiteral(
                   "\\b(br|bra|brasil|brazil|brasileiro|brasileira|brasileiros|brasileiras|globo|sbt|band|record)\\b"))},
        {"en", QRegularExpression(QStringLiteral("\\b(uk|us|usa|en|eng|english|ingles|british|america|americano|bbc)\\b"))},
        {"es", QRegularExpression(QStringLiteral(
                   "\\b(es|esp|spain|espana|espanha|espanol|espanhol|spanish|latino|mexico|argentina)\\b"))},
        {"fr", QRegularExpression(QStringLiteral("\\b(fr|fra|france|francia|francais|french|frances|francesa|tf1)\\b"))},
        {"de", QRegularExpression(QStringLiteral(
                   "\\b(de|ger|deu|alemao|alema|alemanha|germany|deutsch|german|sky de|ard|zdf)\\b"))},
        {"it", QRegularExpression(QStringLiteral("\\b(it|ita|italy|italia|italiano|italiana|italian|rai)\\b"))},
    }};
    return patterns;
}

// The text is normalized first, so accented spellings reach the \b-bounded plain words. For
// example, "PT | Filmes" becomes "pt | filmes", which gives "pt".
QString languageOf(const QString &text)
{
    const QString normalized = ParentalService::normalize(text);
    for (const auto &p : languagePatterns()) {
        if (p.pattern.match(normalized).hasMatch())
            return QString::fromLatin1(p.code);
    }
    return {};
}
} // namespace

ParentalService::ParentalService(StorageService &settings, SecureStorageHelper &store, QString defaultPin,
                                 QObject *parent)
    : QObject(parent), m_settings(settings), m_store(store), m_defaultPin(std::move(defaultPin))
{
}

// After lowercasing, each Latin-1 accented vowel, ç, ñ, ý and ÿ is replaced by its base letter,
// one character for one, so the length is unchanged. For example, "Animação" becomes "animacao".
// Other characters, such as æ, ø and anything outside Latin-1, stay as they are.
QString ParentalService::normalize(const QString &text)
{
    QString out = text.toLower();
    for (QChar &c : out) {
        const ushort u = c.unicode();
        if (u >= 224 && u <= 229)
            c = QLatin1Char('a');
        else if (u == 231)
            c = QLatin1Char('c');
        else if (u >= 232 && u <= 235)
            c = QLatin1Char('e');
        else if (u >= 236 && u <= 239)
            c = QLatin1Char('i');
        else if (u == 241)
            c = QLatin1Char('n');
        else if (u >= 242 && u <= 246)
            c = QLatin1Char('o');
        else if (u >= 249 && u <= 252)
            c = QLatin1Char('u');
        else if (u == 253 || u == 255)
            c = QLatin1Char('y');
    }
    return out;
}

bool ParentalService::matchesAdult(const QString &name)
{
    return containsAny(normalize(name), adultWords());
}

bool ParentalService::matchesKidCategory(const QString &name)
{
    return containsAny(normalize(name), kidCategoryWords());
}

bool ParentalService::isKidChannelName(const QString &name)
{
    return containsAny(normalize(name), kidChannelFragments());
}

// The first text wins even when the second also matches. For example, ("Desenhos", "BR Kids")
// finds nothing in the first and gives "br" from the second.
QString ParentalService::detectLanguage(const QString &first, const QString &second)
{
    QString code = languageOf(first);
    if (code.isEmpty())
        code = languageOf(second);
    return code.isEmpty() ? QStringLiteral("other") : code;
}

// An exclusion overrides both the keyword match and an extra entry; the extra set only adds
// categories whose name does not match.
bool ParentalConfig::isParental(const QString &categoryId, const QString &categoryName) const
{
    if (parentalExcludedIds.contains(categoryId))
        return false;
    if (ParentalService::matchesAdult(categoryName))
        return true;
    return parentalExtraIds.contains(categoryId);
}

bool ParentalConfig::isKidAllowed(const QString &categoryId, const QString &categoryName) const
{
    if (kidExcludedIds.contains(categoryId))
        return false;
    if (ParentalService::matchesKidCategory(categoryName))
        return true;
    return kidExtraIds.contains(categoryId);
}

// Reads the set bound to the current store (or starts from an empty one), adds the id, and binds
// the result back.
void ParentalService::unlockSession(const QString &categoryId)
{
    const QSet<QString> *known = m_unlocked.get(m_store);
    QSet<QString> unlocked = known ? *known : QSet<QString>();
    unlocked.insert(categoryId);
    m_unlocked.set(m_store, std::move(unlocked));
}

bool ParentalService::isSessionUnlocked(const QString &categoryId) const
{
    const QSet<QString> *unlocked = m_unlocked.get(m_store);
    return unlocked && unlocked->contains(categoryId);
}

// A PIN is needed only when all three hold: the feature is on, the snapshot judges the category
// parental, and the category was not unlocked in this session.
bool ParentalService::requiresPin(const ParentalConfig &config, const QString &categoryId,
                                  const QString &categoryName) const
{
    return config.parentalEnabled && config.isParental(categoryId, categoryName) && !isSessionUnlocked(categoryId);
}

// A failed read, an empty value and unparseable text all give an empty set. Numbers become text
// with 17 significant digits, so 12 and "12" are the same id; objects, arrays and null are
// skipped.
QSet<QString> ParentalService::readIds(const QString &key)
{
    const QString text = m_store.safeRead(key).value.value_or(QString());
    if (text.isEmpty())
        return {};
    QSet<QString> ids;
    for (const QJsonValue &v : UserDataJson::parseArray(text).value_or(QJsonArray())) {
        if (v.isString())
            ids.insert(v.toString());
        else if (v.isDouble())
            ids.insert(QString::number(v.toDouble(), 'g', 17));
        else if (v.isBool())
            ids.insert(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return ids;
}

// The ids are sorted before writing, so the same set always produces the same stored text.
bool ParentalService::writeIds(const QString &key, const QSet<QString> &ids)
{
    QStringList sorted(ids.begin(), ids.end());
    sorted.sort();
    return m_store.safeWrite(key, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(sorted)).toJson(QJsonDocument::Compact)));
}

bool ParentalService::readFlag(const QString &setting)
{
    // Only the exact text "true" turns a flag on; a failed read or any other value counts as off.
    return m_settings.readSetting(setting).value == QStringLiteral("true");
}

ParentalConfig ParentalService::loadConfig()
{
    ParentalConfig config;
    config.parentalExtraIds = readIds(QStringLiteral("parental_extra_ids"));
    config.parentalExcludedIds = readIds(QStringLiteral("parental_excluded_ids"));
    config.kidExtraIds = readIds(QStringLiteral("kid_extra_ids"));
    config.kidExcludedIds = readIds(QStringLiteral("kid_excluded_ids"));
    config.parentalEnabled = isParentalEnabled();
    config.kidModeEnabled = isKidModeEnabled();
    return config;
}

bool ParentalService::isParentalEnabled()
{
    return readFlag(QStringLiteral("parental_control"));
}

bool ParentalService::setParentalEnabled(bool on)
{
    if (!m_settings.writeSetting(QStringLiteral("parental_control"), on ? QStringLiteral("true") : QStringLiteral("false")))
        return false;
    bump();
    return true;
}

bool ParentalService::isKidModeEnabled()
{
    return readFlag(QStringLiteral("kid_mode"));
}

bool ParentalService::setKidModeEnabled(bool on)
{
    if (!m_settings.writeSetting(QStringLiteral("kid_mode"), on ? QStringLiteral("true") : QStringLiteral("false")))
        return false;
    bump();
    return true;
}

// changes only ever counts up. It is a revision number that property bindings watch through the
// changesChanged notification.
void ParentalService::bump()
{
    ++m_changes;
    emit changesChanged(m_changes);
}

std::optional<QString> ParentalService::getPin()
{
    // The default PIN is published: a store that does not answer must not turn into it.
    const StoreRead stored = m_store.safeRead(QStringLiteral("parental_pin"));
    if (!stored.ok())
        return std::nullopt;
    const QString pin = stored.value.value_or(QString());
    if (!pin.isEmpty())
        return pin;
    (void)m_store.safeWrite(QStringLiteral("parental_pin"), m_defaultPin);
    return m_defaultPin;
}

bool ParentalService::setPin(const QString &pin)
{
    return m_store.safeWrite(QStringLiteral("parental_pin"), pin);
}

ParentalService::PinCheck ParentalService::checkPin(const QString &pin)
{
    const std::optional<QString> stored = getPin();
    if (!stored)
        return PinCheck::unreadable;
    // The comparison is exact, with no trimming or normalizing.
    return pin == *stored ? PinCheck::correct : PinCheck::wrong;
}

bool ParentalService::isUsingDefaultPin()
{
    // An empty optional never equals a QString, so an unreadable store reports false.
    return getPin() == m_defaultPin;
}

// Keeps the override sets minimal relative to the keyword match. Turning a category on removes any
// exclusion and adds an extra entry only when the name does not already match. Turning it off
// removes any extra entry and adds an exclusion only when the name matches. For example, turning
// off "Adult XXX" with id 7 puts "7" in excluded; turning it on again just removes it.
bool ParentalService::switchCategory(const char *extraKey, const char *excludedKey, bool matches, const QString &id,
                                     bool on)
{
    QSet<QString> extra = readIds(QLatin1String(extraKey));
    QSet<QString> excluded = readIds(QLatin1String(excludedKey));
    if (on) {
        excluded.remove(id);
        if (!matches)
            extra.insert(id);
    } else {
        extra.remove(id);
        if (matches)
            excluded.insert(id);
    }
    // The extra set is written first; if that write fails, && skips the excluded set. If the
    // second write fails, the first is already stored.
    return writeIds(QLatin1String(extraKey), extra) && writeIds(QLatin1String(excludedKey), excluded);
}

bool ParentalService::setParental(const QString &categoryId, const QString &categoryName, bool on)
{
    return switchCategory("parental_extra_ids", "parental_excluded_ids", matchesAdult(categoryName), categoryId, on);
}

// Takes on first, unlike setParental, but passes the same values on to switchCategory.
bool ParentalService::setKidAllowed(bool on, const QString &categoryId, const QString &categoryName)
{
    return switchCategory("kid_extra_ids", "kid_excluded_ids", matchesKidCategory(categoryName), categoryId, on);
}

// Falls back to pt and br on a failed read, on an empty value (which is then stored, with the
// result ignored), on text that is not an array, and as soon as any element is not a string.
QSet<QString> ParentalService::getAllowedKidLanguages()
{
    const QSet<QString> defaults{QStringLiteral("pt"), QStringLiteral("br")};
    const StoreRead stored = m_store.safeRead(QStringLiteral("kid_channel_languages"));
    if (!stored.ok())
        return defaults;
    const QString text = stored.value.value_or(QString());
    if (text.isEmpty()) {
        (void)m_store.safeWrite(QStringLiteral("kid_channel_languages"), QStringLiteral("[\"pt\",\"br\"]"));
        return defaults;
    }
    const auto array = UserDataJson::parseArray(text);
    if (!array)
        return defaults;
    QSet<QString> codes;
    for (const QJsonValue &v : *array) {
        if (v.isString())
            codes.insert(v.toString());
        else
            return defaults;
    }
    return codes;
}

// Stored through writeIds, so the codes are saved sorted as a JSON array of strings, the form
// getAllowedKidLanguages reads back.
bool ParentalService::setAllowedKidLanguages(const QSet<QString> &languages)
{
    return writeIds(QStringLiteral("kid_channel_languages"), languages);
}
