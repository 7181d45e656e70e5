// The update server's version document: an offer, no offer or a failed check, never a crash.

#include "maintenance/update_service.h"

#include <QByteArray>

#include <cstdlib>

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const UpdateInfo info = UpdateService::evaluate(body, {QStringLiteral("7.0.0"), QStringLiteral("700")});
        if (info.mandatory && !info.available)
            std::abort();
        if (info.available && (!info.version || !info.downloadUrl || !info.sha256))
            std::abort();
    } catch (const std::runtime_error &) {
        // Malformed JSON: the check failed.
    }
    return 0;
}
