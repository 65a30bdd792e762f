// Batch pages made in code for the tests of the page batch model and of the main window.
#pragma once

#include "app/shell/batch/batch_page.h"

#include <cstdint>

namespace Tessivo {
class PageSwapStore;
}

namespace TessivoTest {

// A resident, dirty page of `width` x `height` (both > 0) whose grey original, map and 1-bit
// plane all carry `tone` (1-bit: black where the tone is below 128), so that a reload shows
// whose pixels came back. Its swap id is the next of `store`, which it advances; nothing is
// written to the store.
Tessivo::BatchPage residentPage(Tessivo::PageSwapStore& store, int width, int height,
                                std::uint8_t tone);

}  // namespace TessivoTest
