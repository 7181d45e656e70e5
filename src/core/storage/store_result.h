#pragma once

#include <QString>

#include <exception>
#include <optional>

// Why the store could not answer. The accessors never throw: every read hands back one of these
// with the value, and the caller decides what an unanswered read means for it.
enum class StoreFailure {
    none,
    keychainLocked, // the system keychain did not hand over the store's key (locked, slow, entry missing)
    failed,         // anything else: the file or the key file cannot be read, a second cipher failure
};

template<typename T>
struct [[nodiscard]] StoreResult
{
    T value{};
    StoreFailure failure = StoreFailure::none;

    bool ok() const { return failure == StoreFailure::none; }
};

// A read of one key: the stored text, absent when the key is not stored (or the read failed).
using StoreRead = StoreResult<std::optional<QString>>;

// Prints an accessor's store failures: an error is printed once, not again for every key that meets
// it, until the store answers again.
class StoreFailureLog
{
public:
    explicit StoreFailureLog(QString prefix) : m_prefix(std::move(prefix)) {}
    // Prints prefix + what + " failed: " + the error's text.
    void failed(const QString &what, const std::exception &error);
    void answered() { m_last.clear(); }

private:
    QString m_prefix;
    QString m_last;
};

// The failure kind of an error the store raised.
StoreFailure storeFailureOf(const std::exception &error);
