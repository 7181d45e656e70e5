#pragma once
// Called before every key or text the tests send to the client: the client's output up to here
// belongs to the steps before.
#include <functional>

namespace XDriver {
inline std::function<void()> &beforeInput()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace XDriver
