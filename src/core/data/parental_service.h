#pragma once

#include "storage/secure_storage_helper.h"

#include <QObject>
#include <QSet>
#include <QString>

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

    bool isParentalEnabled();
    void setParentalEnabled(bool on);
    bool isKidModeEnabled();
    void setKidModeEnabled(bool on);

    QString getPin();
    void setPin(const QString &pin);
    bool verifyPin(const QString &pin);
    bool isUsingDefaultPin();
    QString defaultPin() const { return m_defaultPin; }

    // Categories opened with the PIN in this session; forgotten when the store is reset (sign-out).
    void unlockSession(const QString &categoryId);
    bool isSessionUnlocked(const QString &categoryId) const;

    void setParental(const QString &categoryId, const QString &categoryName, bool on);
    void setKidAllowed(bool on, const QString &categoryId, const QString &categoryName);

    QSet<QString> getAllowedKidLanguages();
    void setAllowedKidLanguages(const QSet<QString> &languages);

    int changes() const { return m_changes; }

signals:
    void changesChanged(int changes);

private:
    QSet<QString> readIds(const QString &key);
    void writeIds(const QString &key, const QSet<QString> &ids);
    bool readFlag(const QString &setting);
    void switchCategory(const char *extraKey, const char *excludedKey, bool matches, const QString &id, bool on);
    void bump();

    StorageService &m_settings;
    SecureStorageHelper &m_store;
    QString m_defaultPin;
    StoreBound<QSet<QString>> m_unlocked;
    int m_changes = 0;
};
