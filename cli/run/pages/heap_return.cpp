#include "cli/run/pages/heap_return.h"

#include <malloc.h>

namespace Tessivo {

// Notes 1: the page threads share two arenas (shareAllocatorArenas), where multi-megabyte
// page buffers are freed in whatever order the pages finish. The holes between buffers
// still in use stay resident, and more of them are touched as the run goes on: on 528 pages
// the main process crept from 400 to 475 MB while the memory in use stayed flat. A fixed
// mmap threshold (4 MB) gives each buffer back at once and keeps the arenas flat, but every
// fresh page buffer then costs its page faults: 11-13 against 18-20 pages/s without OCR (runs
// that recognise their pages: note 2). Returning the holes every 32 pages bounds the creep as
// well as every 4 or 16 pages did (385-419 MB against 435-451 MB on 132 pages), for well under 1 %
// of CPU time.
void returnFreedHeap()
{
    ::malloc_trim(0);
}

// Notes 2: where pages are recognised, the page faults are small beside the reading, and the
// holes are what a long run gathers. Neural: on 500 degraded sheets the program climbed to
// 668-677 MB and was still climbing at the end; with this it held 590-611 MB from the first
// minute on, for 3457-3749 CPU seconds against 3489-3511. System OCR: 195-197 MB on 10 sheets,
// 240-246 MB on 500 against 209-221 and 276-289 MB, for no CPU time that shows beside the
// runs' own spread (927-987 s against 872-986 s on 500). The OCR workers are left as they
// are: the same setting there saved some 40 MB in all for 10 % more CPU time.
void mapPageBuffersApart()
{
    ::mallopt(M_MMAP_THRESHOLD, kPageBufferBytes);
}

}  // namespace Tessivo
