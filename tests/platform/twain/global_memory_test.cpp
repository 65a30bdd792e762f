// The global memory layer and the memory functions built on it: sizes that bound reads,
// and the fallback of each manager function on its own.

#include "platform/twain/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/twain/twain_memory.h"
#include "platform/twain/twain_text.h"

namespace TessivoCore {
namespace {

TEST(GlobalMemory, BlocksKnowTheirSizeAndStartZeroed)
{
    for (const Twain::TW_UINT32 bytes : {1u, 6u, 4096u}) {
        Twain::TW_HANDLE handle = global_alloc(bytes);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(global_size(handle), bytes);
        auto* data = static_cast<unsigned char*>(global_lock(handle));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data[0], 0);
        EXPECT_EQ(data[bytes - 1], 0);
        data[bytes - 1] = 0xAB;  // the whole size is usable
        global_unlock(handle);
        EXPECT_EQ(global_lock(handle), data);  // blocks never move
        global_free(handle);
    }
}

TEST(GlobalMemory, EmptyAndNullHandlesHaveNoBytes)
{
    EXPECT_EQ(global_alloc(0), nullptr);
    EXPECT_EQ(global_size(nullptr), 0u);
    EXPECT_EQ(global_lock(nullptr), nullptr);
    global_unlock(nullptr);
    global_free(nullptr);
}

TEST(GlobalMemory, ASizeIsKnownOnlyWhereTheLockGaveTheLayersAddress)
{
    Twain::TW_HANDLE handle = global_alloc(24);
    ASSERT_NE(handle, nullptr);
    auto* data = static_cast<unsigned char*>(global_lock(handle));
    EXPECT_EQ(global_size_at(handle, data), 24u);
    // Another allocator's lock hands out bytes elsewhere: the size is unknown.
    EXPECT_EQ(global_size_at(handle, data + 1), 0u);
    EXPECT_EQ(global_size_at(handle, nullptr), 0u);
    EXPECT_EQ(global_size_at(nullptr, data), 0u);
    global_free(handle);
}

int manager_allocations = 0;

Twain::TW_HANDLE counting_allocate(Twain::TW_UINT32 bytes)
{
    ++manager_allocations;
    return global_alloc(bytes);
}

TEST(TwainMemory, EachMissingManagerFunctionFallsBackOnItsOwn)
{
    Twain::TW_ENTRYPOINT entry_point{};
    entry_point.DSM_MemAllocate = counting_allocate;
    const TwainMemory memory = TwainMemory::from_entry_point(entry_point);
    EXPECT_EQ(memory.lock, nullptr);

    Twain::TW_HANDLE handle = memory.alloc_block(6);
    EXPECT_EQ(manager_allocations, 1);
    ASSERT_NE(memory.lock_block(handle), nullptr);
    EXPECT_EQ(memory.lock_block(handle), global_lock(handle));
    memory.unlock_block(handle);
    memory.free_block(handle);
    EXPECT_EQ(TwainMemory{}.alloc_block(0), nullptr);
}

TEST(TwainText, FieldsAreCutAtTheFirstZeroOrTheirEnd)
{
    Twain::TW_STR32 field;
    set_str32_text(field, std::string(40, 'x'));
    EXPECT_EQ(str32_text(field), std::string(33, 'x'));  // a terminating zero remains
    std::memset(field, 'y', sizeof field);               // a driver that fills every byte
    EXPECT_EQ(str32_text(field), std::string(34, 'y'));
    set_str32_text(field, "Tessivo");
    EXPECT_EQ(str32_text(field), "Tessivo");
}

}  // namespace
}  // namespace TessivoCore
