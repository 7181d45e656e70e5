/*
 * Tells undecryptable data apart from other failures by looking for lowercase markers in a
 * StoreError's message and details. Any other exception type counts as some other failure.
 */
#include "storage/secure_store.h"

bool looksLikeBadCipher(const std::exception &error)
{
    const auto *platform = dynamic_cast<const StoreError *>(&error);
    if (!platform)
        return false;
    const QString text = (platform->message() + QLatin1Char(' ') + platform->details()).toLower();
    for (const char *marker : {"badpadding", "bad_decrypt", "mac check", "keystoreexception"}) {
        if (text.contains(QLatin1String(marker)))
            return true;
    }
    return false;
}
