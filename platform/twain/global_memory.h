// Movable global memory blocks, the Linux stand-in for the handles that TWAIN managers,
// sources and applications pass each other (GlobalAlloc and its relatives on Windows).
//
// Every block records its own size in front of its bytes, so whoever receives a handle,
// even one allocated by another module (a data source manager or driver linking this
// layer too), can bound each read from it by global_size_at. Blocks never move: a lock
// returns the same address every time and unlocking only balances the lock.
//
// Safe on any thread for distinct blocks; one block is not to be freed while another
// thread uses it. The signatures are those of the manager's memory entry points, so these
// functions can be handed out in a TW_ENTRYPOINT.
#pragma once

#include <cstddef>

#include "platform/twain/twain_types.h"

namespace TessivoCore {

// A new block of `bytes` zero bytes; null when `bytes` is 0 or memory is short.
Twain::TW_HANDLE global_alloc(Twain::TW_UINT32 bytes);

// Releases the block; a null handle does nothing.
void global_free(Twain::TW_HANDLE handle);

// The address of the block's first byte; null for a null handle or one that is not a
// live block of this layer.
Twain::TW_MEMREF global_lock(Twain::TW_HANDLE handle);

// Ends a lock; nothing else happens.
void global_unlock(Twain::TW_HANDLE handle);

// The number of bytes the block holds; 0 for a null handle or one that is not a live
// block of this layer. `handle` must be null or have come from global_alloc.
std::size_t global_size(Twain::TW_HANDLE handle);

// The size of a block laid out by this layer, whichever module's copy of it allocated the
// block, given the address its lock returned: 0 (unknown) unless `locked` lies where this
// layer puts a block's bytes and the block carries the layer's live mark. Safe for handles
// of other allocators, whose locks never return that address.
std::size_t global_size_at(Twain::TW_HANDLE handle, Twain::TW_MEMREF locked);

}  // namespace TessivoCore
