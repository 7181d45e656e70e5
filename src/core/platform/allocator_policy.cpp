#include "platform/allocator_policy.h"

#include <malloc.h>

namespace {
constexpr int kDirectFromSystemBytes = 512 * 1024;
}

void applyAllocatorPolicy()
{
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, kDirectFromSystemBytes);
#endif
}
