#include "platform/twain/global_memory.h"

#include <cstdint>
#include <cstdlib>

namespace TessivoCore {
namespace {

// Marks a live block, so that a stray or freed handle reads as size 0 instead of a size
// taken from whatever bytes lie there.
constexpr std::uint64_t kLiveBlock = 0x54657373476C6F62ULL;

struct BlockHeader {
    std::uint64_t mark;
    std::uint64_t bytes;
};

BlockHeader* live_header(Twain::TW_HANDLE handle)
{
    auto* header = static_cast<BlockHeader*>(handle);
    return header != nullptr && header->mark == kLiveBlock ? header : nullptr;
}

}  // namespace

Twain::TW_HANDLE global_alloc(Twain::TW_UINT32 bytes)
{
    if (bytes == 0) return nullptr;
    void* memory = std::calloc(1, sizeof(BlockHeader) + bytes);
    if (memory == nullptr) return nullptr;
    auto* header = static_cast<BlockHeader*>(memory);
    header->mark = kLiveBlock;
    header->bytes = bytes;
    return header;
}

void global_free(Twain::TW_HANDLE handle)
{
    BlockHeader* header = live_header(handle);
    if (header == nullptr) return;
    header->mark = 0;
    std::free(header);
}

Twain::TW_MEMREF global_lock(Twain::TW_HANDLE handle)
{
    BlockHeader* header = live_header(handle);
    return header != nullptr ? header + 1 : nullptr;
}

void global_unlock(Twain::TW_HANDLE)
{
}

std::size_t global_size(Twain::TW_HANDLE handle)
{
    const BlockHeader* header = live_header(handle);
    return header != nullptr ? static_cast<std::size_t>(header->bytes) : 0;
}

std::size_t global_size_at(Twain::TW_HANDLE handle, Twain::TW_MEMREF locked)
{
    if (handle == nullptr || locked != static_cast<BlockHeader*>(handle) + 1) return 0;
    return global_size(handle);
}

}  // namespace TessivoCore
