#include "platform/page_memory/page_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace TessivoCore {
namespace {

TEST(PageMemory, GivesZeroedWritableMemoryOfTheSizeAsked)
{
    // An A4 grey page at 300 dpi, not a whole number of system pages.
    const std::size_t bytes = std::size_t(2484) * 3508 + 3;
    unsigned char* memory = map_page_memory(bytes);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % 4096, 0u) << "page aligned";
    EXPECT_EQ(memory[0], 0);
    EXPECT_EQ(memory[bytes - 1], 0);
    memory[0] = 7;
    memory[bytes - 1] = 9;
    EXPECT_EQ(memory[0] + memory[bytes - 1], 16);
    unmap_page_memory(memory, bytes);
}

TEST(PageMemory, RefusesWhatItCannotGive)
{
    EXPECT_EQ(map_page_memory(0), nullptr);
    EXPECT_EQ(map_page_memory(std::numeric_limits<std::size_t>::max() - 4096), nullptr);
    unmap_page_memory(nullptr, 100);  // nothing to give back
}

}  // namespace
}  // namespace TessivoCore
