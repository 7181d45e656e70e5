#pragma once

// Large buffers (list bodies and their pieces, pictures being decoded) come straight from the system
// and go back to it when freed. Left to itself, glibc raises that threshold after the first large
// free, and from then on keeps freed bodies in the heap of the thread that received them, where the
// thread decoding the records cannot reuse them: the process then holds a body's worth of memory
// after every list. Call once, first thing in main.
void applyAllocatorPolicy();
