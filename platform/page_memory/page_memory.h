// Memory for page rasters taken straight from the system, apart from the C library's heap:
// what the PDF import's page buffer pool (core/imaging/qt/decoder/page_buffer_pool.h) lends
// its pages, so that rasters that pass between the render threads and the page threads, and
// outlive the pages' other buffers, leave no holes among those in the heap.
//
// Built on anonymous private mappings (mmap). Any thread.
#pragma once

#include <cstddef>

namespace TessivoCore {

// `bytes` of zero-filled memory of the caller's own, page aligned; nullptr when `bytes` is 0
// or the system refuses (too large, out of memory). Give it back with unmap_page_memory and
// the same size.
unsigned char* map_page_memory(std::size_t bytes);

// Gives back memory of map_page_memory with the size it was asked for; nullptr does nothing.
void unmap_page_memory(unsigned char* memory, std::size_t bytes);

}  // namespace TessivoCore
