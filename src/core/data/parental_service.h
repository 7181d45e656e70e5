#pragma once

#include "storage/secure_storage_helper.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class StorageService;

// A snapshot of the parental and kid-mode configuration.
struct ParentalConfig
{
    QSet<QString> parentalExtraIds;
    QSet<QString> parentalExcludedIds;
    QSet<QString> kidExtraIds;
    QSet<QString> kidExcludedIds;
    bool parentalEnabled = false;
    bool kidModeEnabled = false;

    bool isParental(const QString &categoryId, const QString &categoryName) const;
    bool isKidAllowed(const QString &categoryId, const QString &categoryName) const;
};

// Parental control (adult-looking categories behind the PIN) and kid mode (only children's content).
class ParentalService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int changes READ changes NOTIFY changesChanged)

public:
    ParentalService(StorageService &settings, SecureStorageHelper &store, QString defaultPin,
                    QObject *parent = nullptr);

    static QString normalize(const QString &text);
    static bool matchesAdult(const QString &name);
    static bool matchesKidCategory(const QString &name);
    static bool isKidChannelName(const QString &name);
    // The language code of the first text, else of the second, else "other".
    static QString detectLanguage(const QString &first, const QString &second = {});

    ParentalConfig loadConfig();
    bool requiresPin(const ParentalConfig &config, const QString &categoryId, const QString &categoryName) const;

    // The setters return whether the store kept the change; `changes` moves only when it did.
    bool isParentalEnabled();
    bool setParentalEnabled(bool on);
    bool isKidModeEnabled();
    bool setKidModeEnabled(bool on);

    // The stored PIN; a PIN never stored is the default one (written then). None when the store
    // cannot say which PIN is stored: nothing may then open with the default.
    std::optional<QString> getPin();
    bool setPin(const QString &pin);
    enum class PinCheck { correct, wrong, unreadable };
    PinCheck checkPin(const QString &pin);
    // True only for the stored PIN (checkPin says correct).
    bool verifyPin(const QString &pin) { return checkPin(pin) == PinCheck::correct; }
    // False also when the PIN cannot be read.
    bool isUsingDefaultPin();
    QString defaultPin() const { return m_defaultPin; }

    // Categories opened with the PIN in this session; forgotten when the store is reset (sign-out).
    void unlockSession(const QString &categoryId);
    bool isSessionUnlocked(const QString &categoryId) const;

    bool setParental(const QString &categoryId, const QString &categoryName, bool on);
    bool setKidAllowed(bool on, const QString &categoryId, const QString &categoryName);

    QSet<QString> getAllowedKidLanguages();
    bool setAllowedKidLanguages(const QSet<QString> &languages);

    int changes() const { return m_changes; }

signals:
    void changesChanged(int changes);

private:
    QSet<QString> readIds(const QString &key);
    bool writeIds(const QString &key, const QSet<QString> &ids);
    bool readFlag(const QString &setting);
    bool switchCategory(const char *extraKey, const char *excludedKey, bool matches, const QString &id, bool on);
    void bump();

    StorageService &m_settings;
    SecureStorageHelper &m_store;
    QString m_defaultPin;
    StoreBound<QSet<QString>> m_unlocked;
    int m_changes = 0;
};
