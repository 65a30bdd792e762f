#include "cli/run/pages/heap_return.h"

#include <malloc.h>

namespace Tessivo {

// Notes 1: the page threads share two arenas (shareAllocatorArenas), where multi-megabyte
// page buffers are freed in whatever order the pages finish. The holes between buffers
// still in use stay resident, and more of them are touched as the run goes on: on 528 pages
// the main process crept from 400 to 475 MB while the memory in use stayed flat. A fixed
// mmap threshold would give each buffer back at once, but costs some 15 % CPU time in page
// faults; returning the holes every few pages bounds the creep for a few per cent.
void returnFreedHeap()
{
    ::malloc_trim(0);
}

}  // namespace Tessivo
