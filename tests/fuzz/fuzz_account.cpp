// The account answer (the call without action) of any shape.

#include "api/xtream_decode.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const XtreamDecode::Account account = XtreamDecode::account(body);
    // A user_info object must come with a valid, object-shaped answer that marks user_info
    // present. Any other combination aborts, so libFuzzer keeps the input.
    if (account.userInfoObject && (!account.valid || !account.isObject || !account.userInfoPresent))
        std::abort();
    // Formatting the expiry date reaches the parsed value.
    if (account.info.exp_date)
        (void)account.info.exp_date->toString(Qt::ISODate);
    return 0;
}
