#pragma once

#include "storage/store_key_provider.h"

// A system keychain whose answer the test sets: locked (the Secret Service prompt never finished),
// without the store's entry (another keyring is unlocked), or holding a secret.
class ScriptedKeychain final : public Keychain
{
public:
    Answer::Outcome outcome = Answer::failed;
    QByteArray secret;
    int reads = 0;
    int writes = 0;

    void lock() { outcome = Answer::failed; }
    void lose() { outcome = Answer::notFound; }
    void hold(const QByteArray &key)
    {
        outcome = Answer::found;
        secret = key;
    }

    Answer read() override
    {
        ++reads;
        if (outcome == Answer::failed)
            return {Answer::failed, {}, QStringLiteral("the keychain did not answer in time")};
        if (outcome == Answer::notFound)
            return {Answer::notFound, {}, {}};
        return {Answer::found, secret, {}};
    }
    bool write(const QByteArray &key) override
    {
        ++writes;
        hold(key);
        return true;
    }
};
