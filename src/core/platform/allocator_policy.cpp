/*
 * Tunes glibc's malloc. Each mallopt and malloc_trim call is compiled only where its glibc option
 * or macro exists. A process-wide atomic count of FreedMemoryHold objects makes only the first
 * hold raise the trim threshold, and only the last release restore it and trim the heap.
 */
#include "platform/allocator_policy.h"

#include <malloc.h>

#include <atomic>

namespace {
constexpr int kDirectFromSystemBytes = 64 * 1024 * 1024;
// glibc's own default: what a heap may keep free at its top outside a burst.
constexpr int kKeptFreeBytes = 128 * 1024;
constexpr int kKeptFreeInBurstBytes = 256 * 1024 * 1024;
std::atomic<int> holders{0};
}

void applyAllocatorPolicy()
{
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, kDirectFromSystemBytes);
#endif
}

FreedMemoryHold::FreedMemoryHold()
{
    // Nested or overlapping holds act only on the transitions from zero holders and back to zero.
    if (holders.fetch_add(1) == 0) {
#ifdef M_TRIM_THRESHOLD
        mallopt(M_TRIM_THRESHOLD, kKeptFreeInBurstBytes);
#endif
    }
}

FreedMemoryHold::~FreedMemoryHold()
{
    if (holders.fetch_sub(1) == 1) {
#ifdef M_TRIM_THRESHOLD
        mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
        malloc_trim(0);
#endif
    }
}

void giveBackFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
