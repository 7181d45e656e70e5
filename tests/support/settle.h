#pragma once
// A fixture's wait for its screen to load: when it runs out the test fails there, instead of going on
// against a screen that never loaded and failing somewhere that says nothing.
#include <QTest>

#include <functional>

namespace TestSupport {
inline void settleOrFail(const std::function<bool()> &done, int ms, const char *what, const char *file, int line)
{
    if (!QTest::qWaitFor(done, ms))
        QTest::qFail(what, file, line);
}
} // namespace TestSupport

#define SETTLE_OR_FAIL(done, ms, what) TestSupport::settleOrFail(done, ms, what, __FILE__, __LINE__)
