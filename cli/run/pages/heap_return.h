// Gives the heap memory that tessivo-cli's page threads freed back to the operating system
// while a run goes on, so that the run's resident memory does not creep up with its page
// count.
//
// Used by the page stream (page_stream.h) between commits.
#pragma once

namespace Tessivo {

// Pages committed between two returns of the freed heap.
inline constexpr int kPagesBetweenHeapReturns = 32;

// Gives every whole free memory page of the C library's heap arenas back to the system; the
// memory still in use is untouched. Any thread; while it runs (a tenth to a third of a
// second on a heap of a few hundred megabytes) other threads wait for their allocations.
void returnFreedHeap();

}  // namespace Tessivo
