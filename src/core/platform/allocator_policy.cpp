#include "platform/allocator_policy.h"

#include <malloc.h>

namespace {
constexpr int kDirectFromSystemBytes = 64 * 1024 * 1024;
}

void applyAllocatorPolicy()
{
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, kDirectFromSystemBytes);
#endif
}
