// The big lists through the windowed decoder. A body becomes big by a run of white space put in
// front of it, after it or anywhere inside it (between elements it makes a window boundary, inside
// a string it is part of a name). It is decoded whole and from pieces cut wherever the input says, on
// the scan way the input picks; every reading must agree with the others, with the same body
// unpadded where the run is only around it, and with QJsonDocument.

#include "fuzz_support.h"

#include "api/xtream_decode.h"

namespace {
const QStringList &ways()
{
    static const QStringList offered = XtreamDecode::scanWays();
    return offered;
}

XtreamDecode::BodyPieces inPieces(const QByteArray &body, qsizetype pieceBytes, qsizetype readBytes)
{
    XtreamDecode::BodyPieces pieces(pieceBytes);
    for (qsizetype at = 0; at < body.size(); at += readBytes)
        pieces.append(body.mid(at, readBytes));
    return pieces;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const unsigned type = in.byte();
    const unsigned where = in.byte();
    const unsigned way = in.byte();
    // The run's length moves the body across the grid of piece cuts and scan blocks.
    const qsizetype run = 1024 * 1024 + qsizetype(in.u16());
    const qsizetype pieceBytes = 1 + qsizetype(in.u16());
    const qsizetype readBytes = 512 + qsizetype(in.u16());
    const qsizetype at = qsizetype(in.u16());
    const QByteArray body = in.rest();

    QByteArray big = body;
    const qsizetype insertAt = where % 4 == 0 ? 0 : where % 4 == 1 ? body.size() : at % (body.size() + 1);
    big.insert(insertAt, QByteArray(run, where & 4 ? '\n' : ' '));
    XtreamDecode::useScanWay(ways().at(qsizetype(way % unsigned(ways().size()))));
    // Tiny pieces of a whole mebibyte would only measure the allocator.
    const qsizetype pieces = pieceBytes < 4096 ? pieceBytes + 4096 : pieceBytes;

    fuzz::withRecordType(type, [&](auto record) {
        using Record = decltype(record);
        const auto decoded = XtreamDecode::list<Record>(big);
        const auto whole = fuzz::rows(decoded);
        const auto inParts = fuzz::rows(XtreamDecode::list<Record>(inPieces(big, pieces, readBytes)));
        if (whole != inParts)
            fuzz::fail("a big body whole and in pieces disagree",
                       QLatin1String("whole:  ") + fuzz::describe(whole) + QLatin1String("\npieces: ") + fuzz::describe(inParts));
        if (insertAt == 0 || insertAt == body.size()) {
            const auto small = fuzz::rows(XtreamDecode::list<Record>(body));
            if (small != whole)
                fuzz::fail("a body and the same body padded disagree",
                           QLatin1String("small: ") + fuzz::describe(small) + QLatin1String("\nbig:   ") + fuzz::describe(whole));
        }
        fuzz::checkAgainstReference<Record>(big, decoded);
    });
    return 0;
}
