#pragma once

// Whole bodies of the largest lists (tens of megabytes) come straight from the system and go back to it
// when freed. Left to itself, glibc raises that threshold after the first large free, and from then on
// keeps freed bodies in the heap of the thread that received them, where the thread decoding the
// records cannot reuse them: the process then holds a body's worth of memory after every list.
// The pieces a list arrives in (up to a few megabytes) stay below the threshold: taken from and given
// back to the heap, they are reused instead of being mapped, faulted in page by page and unmapped
// again, which cost a quarter of a sign-in. Call once, first thing in main.
void applyAllocatorPolicy();

// While a burst of big transfers runs (the sign-in's lists), the heap keeps what is freed at its top
// instead of handing it back at once: otherwise every piece of a list and every buffer the network
// thread reads into are fresh pages, faulted in one by one (a fifth of a sign-in). When the last
// holder goes, what is free goes back to the system in one pass.
class FreedMemoryHold
{
public:
    FreedMemoryHold();
    ~FreedMemoryHold();
    FreedMemoryHold(const FreedMemoryHold &) = delete;
    FreedMemoryHold &operator=(const FreedMemoryHold &) = delete;
};

// After a burst of big transfers (the sign-in's lists), the memory their pieces and buffers left free
// inside the heaps goes back to the system in one pass; the heaps would keep it otherwise, since only
// free memory at a heap's very top is handed back on its own.
void giveBackFreeMemory();
