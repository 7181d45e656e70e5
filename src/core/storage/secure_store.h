#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

// A failure of the platform store: a code, a message and details, as the platform reports them.
class StoreError : public std::runtime_error
{
public:
    StoreError(QString code, QString message, QString details = {})
        : std::runtime_error((code + QLatin1String(": ") + message).toStdString()),
          m_code(std::move(code)), m_message(std::move(message)), m_details(std::move(details))
    {
    }
    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const QString &details() const { return m_details; }

private:
    QString m_code;
    QString m_message;
    QString m_details;
};

// The platform's secure key-value store. Every operation may throw StoreError.
class SecureStore
{
public:
    virtual ~SecureStore() = default;
    virtual std::optional<QString> read(const QString &key) = 0;
    virtual void write(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual void removeAll() = 0;
    // Takes the store off the device altogether, for when it cannot be emptied: afterwards it holds
    // nothing, on disk or in memory. The default empties it.
    virtual void destroy() { removeAll(); }
};

// True when the error means "this data cannot be decrypted" (as opposed to any other failure).
bool looksLikeBadCipher(const std::exception &error);
