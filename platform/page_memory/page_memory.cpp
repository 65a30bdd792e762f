/*
 * Gets memory straight from mmap and keeps no record of it, so the caller must remember each size
 * for munmap.
 */
#include "platform/page_memory/page_memory.h"

#include <sys/mman.h>

namespace TessivoCore {

unsigned char* map_page_memory(std::size_t bytes)
{
    if (bytes == 0) return nullptr;
    void* memory =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null.
    return memory == MAP_FAILED ? nullptr : static_cast<unsigned char*>(memory);
}

void unmap_page_memory(unsigned char* memory, std::size_t bytes)
{
    if (memory != nullptr) ::munmap(memory, bytes);
}

}  // namespace TessivoCore
