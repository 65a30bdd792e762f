// Gives the heap memory that tessivo-cli's page threads freed back to the operating system
// while a run goes on, so that the run's resident memory does not creep up with its page
// count.
//
// Used by the page stream (page_stream.h) between commits, and by the run (cli_run.cpp)
// before its pages start.
#pragma once

namespace Tessivo {

// Pages committed between two returns of the freed heap.
inline constexpr int kPagesBetweenHeapReturns = 32;

// Gives every whole free memory page of the C library's heap arenas back to the system; the
// memory still in use is untouched. Any thread; while it runs (a tenth to a third of a
// second on a heap of a few hundred megabytes) other threads wait for their allocations.
void returnFreedHeap();

// From now on, blocks of kPageBufferBytes or more come straight from the system and go
// straight back when freed, leaving no holes between the blocks still in use. Each fresh
// block then costs its page faults. Main thread, before the page threads start.
inline constexpr int kPageBufferBytes = 4 * 1024 * 1024;
void mapPageBuffersApart();

}  // namespace Tessivo
