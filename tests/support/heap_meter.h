// Heap use of the whole process (every thread; C, C++ and library code alike), so that a
// test can bound the memory a call takes, or the work it does, by counts instead of time.
//
// Link tests/support/heap_meter.cpp into the test program (target_sources): it watches
// every allocation from program start, through the sanitizer's allocation hooks in a
// sanitizer build and by taking over malloc and its kin (forwarding to glibc) otherwise.
#pragma once

#include <cstdint>

namespace TessivoTest {

// Measures from construction on. One meter at a time per process.
class HeapMeter {
public:
    HeapMeter();
    HeapMeter(const HeapMeter&) = delete;
    HeapMeter& operator=(const HeapMeter&) = delete;

    // The highest number of heap bytes live at once, above the level at construction.
    std::uint64_t peak_bytes() const;
    // Bytes and blocks allocated since construction, whatever was freed meanwhile.
    std::uint64_t allocated_bytes() const;
    std::uint64_t allocations() const;

private:
    std::int64_t startLive_;
    std::uint64_t startAllocated_;
    std::uint64_t startAllocations_;
};

}  // namespace TessivoTest
