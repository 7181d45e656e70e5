#pragma once

// Where the elements of a big top-level array lie, found without parsing them.

#include <QtGlobal>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace XtreamDecode::detail {

inline constexpr qint64 kWindowBytes = 512 * 1024;

// Runs of whole elements of a list, each as [begin, end) of the body, and how many elements in all.
struct Windows
{
    std::vector<std::pair<qint64, qint64>> spans;
    qsizetype elements = 0;
};

// A big list is decoded a window of elements at a time, so the parser's buffers stay the size of a
// window instead of growing to several times the body, and a body held in pieces can let each piece
// go once it is decoded. Only the array's own brackets and commas are checked here; the parser
// checks every element.
class ArraySlicer
{
public:
    ArraySlicer();
    ~ArraySlicer();
    // The bytes of the body in order; at is the offset of data in the whole body.
    void feed(const char *data, qsizetype size, qint64 at);
    // Consecutive elements grouped into windows of at most kWindowBytes (an element larger than that
    // is a window of its own); nullopt when the body is not one whole array.
    std::optional<Windows> finish();
    // The windows that can no longer grow, taken out as the body arrives (finish() then gives the
    // rest); a window is closed once an element after it is complete.
    std::vector<std::pair<qint64, qint64>> takeClosedWindows();
    // The body is already known not to be one whole array.
    bool failed() const;

private:
    class Slicer;
    std::unique_ptr<Slicer> m_slicer;
};

} // namespace XtreamDecode::detail
