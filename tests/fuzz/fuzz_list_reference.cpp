// Differential: every list action's records, decoded from a body of any shape, are those a plain
// QJsonDocument reading gives, wherever both accept the body.

#include "fuzz_support.h"

#include "api/xtream_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const unsigned type = in.byte();
    const QByteArray body = in.rest();
    fuzz::withRecordType(type, [&](auto record) {
        using Record = decltype(record);
        fuzz::checkAgainstReference<Record>(body, XtreamDecode::list<Record>(body));
    });
    return 0;
}
