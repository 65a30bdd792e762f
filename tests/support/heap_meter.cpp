#include "tests/support/heap_meter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace TessivoTest {
namespace {

// Constant-initialised, so allocations made before main are counted too.
std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> highest{0};
std::atomic<std::uint64_t> allocatedTotal{0};
std::atomic<std::uint64_t> allocationCount{0};

void note_allocation(std::size_t bytes)
{
    allocatedTotal.fetch_add(bytes, std::memory_order_relaxed);
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t now =
        live.fetch_add(std::int64_t(bytes), std::memory_order_relaxed) + std::int64_t(bytes);
    std::int64_t high = highest.load(std::memory_order_relaxed);
    while (now > high && !highest.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
    }
}

void note_release(std::size_t bytes)
{
    live.fetch_sub(std::int64_t(bytes), std::memory_order_relaxed);
}

}  // namespace

HeapMeter::HeapMeter()
    : startLive_(live.load()),
      startAllocated_(allocatedTotal.load()),
      startAllocations_(allocationCount.load())
{
    highest.store(startLive_);
}

std::uint64_t HeapMeter::peak_bytes() const
{
    const std::int64_t above = highest.load() - startLive_;
    return above > 0 ? std::uint64_t(above) : 0;
}

std::uint64_t HeapMeter::allocated_bytes() const
{
    return allocatedTotal.load() - startAllocated_;
}

std::uint64_t HeapMeter::allocations() const
{
    return allocationCount.load() - startAllocations_;
}

}  // namespace TessivoTest

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer owns malloc; it reports every block to these hooks instead. Frees are
// reported before the block is released, so its size can still be asked for.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                              void (*)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void*);
}

namespace {

void on_malloc(const volatile void*, std::size_t bytes)
{
    TessivoTest::note_allocation(bytes);
}

void on_free(const volatile void* block)
{
    TessivoTest::note_release(__sanitizer_get_allocated_size(block));
}

[[maybe_unused]] const int hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);

}  // namespace

#else

// glibc lets a program replace malloc and its kin, and then routes its own allocations
// through the replacement too; these count each block by its usable size and hand the
// work to glibc's allocator.
extern "C" {
void* __libc_malloc(std::size_t);
void __libc_free(void*);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
}

namespace {

void* counted(void* block)
{
    if (block != nullptr) TessivoTest::note_allocation(malloc_usable_size(block));
    return block;
}

bool valid_alignment(std::size_t alignment)
{
    return alignment != 0 && (alignment & (alignment - 1)) == 0;
}

}  // namespace

extern "C" {

void* malloc(std::size_t bytes)
{
    return counted(__libc_malloc(bytes));
}

void free(void* block)
{
    if (block != nullptr) TessivoTest::note_release(malloc_usable_size(block));
    __libc_free(block);
}

void* calloc(std::size_t count, std::size_t bytes)
{
    return counted(__libc_calloc(count, bytes));
}

void* realloc(void* block, std::size_t bytes)
{
    const std::size_t before = block != nullptr ? malloc_usable_size(block) : 0;
    void* moved = __libc_realloc(block, bytes);
    // A null result keeps the old block, unless a size of 0 freed it.
    if (moved != nullptr || bytes == 0) TessivoTest::note_release(before);
    return counted(moved);
}

void* memalign(std::size_t alignment, std::size_t bytes)
{
    return counted(__libc_memalign(alignment, bytes));
}

void* aligned_alloc(std::size_t alignment, std::size_t bytes)
{
    if (!valid_alignment(alignment)) {
        errno = EINVAL;
        return nullptr;
    }
    return counted(__libc_memalign(alignment, bytes));
}

int posix_memalign(void** out, std::size_t alignment, std::size_t bytes)
{
    if (!valid_alignment(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
    void* block = counted(__libc_memalign(alignment, bytes));
    if (block == nullptr) return ENOMEM;
    *out = block;
    return 0;
}

void* valloc(std::size_t bytes)
{
    return counted(__libc_valloc(bytes));
}

void* pvalloc(std::size_t bytes)
{
    return counted(__libc_pvalloc(bytes));
}

}  // extern "C"

#endif
