// The inner loops over the samples of one scan line, shared by the readers: the range
// and mean that set a line's threshold, and where a thresholded line changes between
// dark and light (run cutting and the QR Code finder search). Edges are sought sixteen
// samples at a time where the processor has SSE2 (every x86-64 one), one at a time
// elsewhere; both give the same answer.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TESSIVO_SAMPLE_EDGES_SSE2 1
#endif

namespace TessivoCore {

struct LineStatistics {
    int minimum = 255;
    int maximum = 0;
    int mean = 0;  // sum / count, rounded down
};

// Range and mean of `count` (at least 1) samples.
inline LineStatistics line_statistics(const std::uint8_t* samples, int count)
{
    LineStatistics s;
    std::uint8_t lo = 255;
    std::uint8_t hi = 0;
    std::int64_t sum = 0;
    // Partial sums in 32 bits, which the compiler keeps in vector lanes; 65536 samples of
    // 255 cannot overflow them.
    for (int from = 0; from < count; from += 65536) {
        const int to = count - from < 65536 ? count : from + 65536;
        std::uint32_t part = 0;
        for (int i = from; i < to; ++i) {
            const std::uint8_t v = samples[i];
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
            part += v;
        }
        sum += part;
    }
    s.minimum = lo;
    s.maximum = hi;
    s.mean = static_cast<int>(sum / count);
    return s;
}

namespace line_samples_detail {

// Thresholds of a line: one for every sample, or the same for all.
struct PerSample {
    const std::uint8_t* thresholds;
    std::uint8_t at(int i) const { return thresholds[i]; }
#ifdef TESSIVO_SAMPLE_EDGES_SSE2
    __m128i at16(int i) const
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(thresholds + i));
    }
#endif
};

struct Uniform {
    std::uint8_t threshold;
    std::uint8_t at(int) const { return threshold; }
#ifdef TESSIVO_SAMPLE_EDGES_SSE2
    __m128i at16(int) const
    {
        return _mm_set1_epi8(static_cast<char>(threshold));
    }
#endif
};

template <typename Thresholds>
int next_edge(const std::uint8_t* samples, const Thresholds& t, int from, int count, bool dark)
{
    int i = from;
#ifdef TESSIVO_SAMPLE_EDGES_SSE2
    for (; i + 16 <= count; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        // x >= t exactly where max(x, t) == x: those lanes are light.
        const unsigned light =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, t.at16(i)), x)));
        const unsigned changed = dark ? light : ~light & 0xFFFFu;
        if (changed != 0) return i + std::countr_zero(changed);
    }
#endif
    for (; i < count; ++i) {
        if ((samples[i] < t.at(i)) != dark) return i;
    }
    return count;
}

}  // namespace line_samples_detail

// The first index in [from, count) whose sample is dark (below `threshold`) when `dark`
// is false, or light when it is true; count when the run reaches the end.
inline int next_edge(const std::uint8_t* samples, int from, int count, std::uint8_t threshold,
                     bool dark)
{
    return line_samples_detail::next_edge(samples, line_samples_detail::Uniform{threshold}, from,
                                          count, dark);
}

// The same with one threshold per sample.
inline int next_edge(const std::uint8_t* samples, const std::uint8_t* thresholds, int from,
                     int count, bool dark)
{
    return line_samples_detail::next_edge(samples, line_samples_detail::PerSample{thresholds}, from,
                                          count, dark);
}

}  // namespace TessivoCore
