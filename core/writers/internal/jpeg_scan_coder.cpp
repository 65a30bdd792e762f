#include "core/writers/internal/jpeg_scan_coder.h"

#include "core/writers/internal/jpeg_bit_writer.h"
#include "core/writers/internal/jpeg_standard_tables.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace TessivoCore::Export {
namespace {

// Notes:
// (1) Same arithmetic as the scalar definition: vector code computes several outputs side
//     by side, one per lane, and every lane does exactly the scalar operations in the same
//     order (single precision, each sum starting at 0 and adding its products from index 0
//     up, no fused multiply-add: the library is built with -ffp-contract=off). So the
//     output bytes do not depend on the vector width.
// (2) The kernels are templates forced inline into one function per vector width, so that
//     the eight-lane copy is compiled for AVX2 alone and runs only where the processor has
//     it; GCC's generic vectors become one register per vector there, and SSE2 (which every
//     x86-64 processor has) runs the four-lane copy.

template <int Lanes>
struct Simd;
template <>
struct Simd<4> {
    typedef float Float __attribute__((vector_size(16)));
    typedef std::int32_t Int __attribute__((vector_size(16)));
};
template <>
struct Simd<8> {
    typedef float Float __attribute__((vector_size(32)));
    typedef std::int32_t Int __attribute__((vector_size(32)));
};

struct HuffmanTable {
    std::uint16_t code[256] = {};
    std::uint8_t length[256] = {};
};

struct ScanTables {
    HuffmanTable dcLuma, acLuma, dcChroma, acChroma;
    float dct[8][8];         // dct[u][x]
    float dctByInput[8][8];  // [x][u] = dct[u][x]: one sample's weight in each output
    // [v][bits]: the zigzag positions, as bits of a word, of the natural positions v * 8 + u
    // for the set bits u of `bits`.
    std::uint64_t zigzagBits[8][256];
};

// T.81 Annex C: codes assigned in order of increasing length, counting up, shifting left by
// one at each new length.
HuffmanTable build_jpeg_huffman_table(const std::uint8_t (&bits)[16], const std::uint8_t* values)
{
    HuffmanTable table;
    std::uint16_t code = 0;
    int k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < bits[length - 1]; ++i, ++k) {
            table.code[values[k]] = code++;
            table.length[values[k]] = static_cast<std::uint8_t>(length);
        }
        code = static_cast<std::uint16_t>(code << 1);
    }
    return table;
}

const ScanTables& init_jpeg_tables()
{
    // A function-local static is initialised once even when the first calls race.
    static const ScanTables tables = [] {
        ScanTables t;
        t.dcLuma = build_jpeg_huffman_table(kDcLumaBits, kDcValues);
        t.acLuma = build_jpeg_huffman_table(kAcLumaBits, kAcLumaValues);
        t.dcChroma = build_jpeg_huffman_table(kDcChromaBits, kDcValues);
        t.acChroma = build_jpeg_huffman_table(kAcChromaBits, kAcChromaValues);
        const double pi = std::acos(-1.0);
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x) {
                const double scale = u == 0 ? 1.0 / (2.0 * std::sqrt(2.0)) : 0.5;
                t.dct[u][x] = static_cast<float>(std::cos((2 * x + 1) * u * pi / 16) * scale);
                t.dctByInput[x][u] = t.dct[u][x];
            }
        int zigzagOf[64];
        for (int k = 0; k < 64; ++k) zigzagOf[kZigzag[k]] = k;
        for (int v = 0; v < 8; ++v)
            for (int bits = 0; bits < 256; ++bits) {
                std::uint64_t word = 0;
                for (int u = 0; u < 8; ++u)
                    if ((bits >> u) & 1) word |= std::uint64_t{1} << zigzagOf[v * 8 + u];
                t.zigzagBits[v][bits] = word;
            }
        return t;
    }();
    return tables;
}

bool has_avx2()
{
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
}

// Most bytes one unit (three blocks) can take: 64 codes of at most 16 + 11 bits per block,
// every byte stuffed.
constexpr std::size_t kMaxUnitBytes = 3 * 2 * (64 * 27 / 8 + 1);

int size_category(int value)
{
    const auto magnitude = static_cast<unsigned>(value < 0 ? -value : value);
    return magnitude == 0 ? 0 : 32 - __builtin_clz(magnitude);
}

// The code of `symbol` followed by the `size` low bits of `value`, a negative value v sent
// as v + 2^size - 1.
inline void put_symbol_and_value(JpegBitWriter& writer, const HuffmanTable& table, int symbol,
                                 int value, int size)
{
    const auto bits = static_cast<std::uint32_t>(value < 0 ? value + (1 << size) - 1 : value);
    writer.put((std::uint32_t{table.code[symbol]} << size) | bits, table.length[symbol] + size);
}

// The stripe of 8 image rows being coded, as three sample planes of `stride` floats per
// row: the rows converted, the last row and column repeated to fill whole cells.
struct StripePlanes {
    std::size_t stride = 0;
    std::vector<float> y, cb, cr;
};

template <int Lanes>
[[gnu::always_inline]] inline void convert_stripe(const std::uint8_t* rgb, int width, int height,
                                                  int cellY, StripePlanes& planes)
{
    using Float = typename Simd<Lanes>::Float;
    using Int = typename Simd<Lanes>::Int;
    const std::size_t rowBytes = std::size_t(width) * 3;
    for (int r = 0; r < 8; ++r) {
        const int row = cellY + r < height ? cellY + r : height - 1;
        const std::uint8_t* line = rgb + row * rowBytes;
        float* y = planes.y.data() + r * planes.stride;
        float* cb = planes.cb.data() + r * planes.stride;
        float* cr = planes.cr.data() + r * planes.stride;
        int x = 0;
        for (; x + Lanes <= width; x += Lanes) {
            Int red8;
            Int green8;
            Int blue8;
            for (int i = 0; i < Lanes; ++i) {
                red8[i] = line[(x + i) * 3];
                green8[i] = line[(x + i) * 3 + 1];
                blue8[i] = line[(x + i) * 3 + 2];
            }
            const Float red = __builtin_convertvector(red8, Float);
            const Float green = __builtin_convertvector(green8, Float);
            const Float blue = __builtin_convertvector(blue8, Float);
            const Float luma = 0.299f * red + 0.587f * green + 0.114f * blue - 128.0f;
            const Float blueDifference = -0.168736f * red - 0.331264f * green + 0.5f * blue;
            const Float redDifference = 0.5f * red - 0.418688f * green - 0.081312f * blue;
            std::memcpy(y + x, &luma, sizeof luma);
            std::memcpy(cb + x, &blueDifference, sizeof blueDifference);
            std::memcpy(cr + x, &redDifference, sizeof redDifference);
        }
        for (; x < width; ++x) {
            const float red = line[x * 3];
            const float green = line[x * 3 + 1];
            const float blue = line[x * 3 + 2];
            y[x] = 0.299f * red + 0.587f * green + 0.114f * blue - 128.0f;
            cb[x] = -0.168736f * red - 0.331264f * green + 0.5f * blue;
            cr[x] = 0.5f * red - 0.418688f * green - 0.081312f * blue;
        }
        for (; x < int(planes.stride); ++x) {
            y[x] = y[width - 1];
            cb[x] = cb[width - 1];
            cr[x] = cr[width - 1];
        }
    }
}

// lroundf in every lane, into `out`: halves away from zero. value - trunc(value) is exact.
// Returns bit `firstBit` + i set for every non-zero lane i.
template <int Lanes>
[[gnu::always_inline]] inline int round_half_away(const typename Simd<Lanes>::Float& value,
                                                  int* out, int firstBit)
{
    using Float = typename Simd<Lanes>::Float;
    using Int = typename Simd<Lanes>::Int;
    const Int truncated = __builtin_convertvector(value, Int);
    const Float fraction = value - __builtin_convertvector(truncated, Float);
    // A true comparison is -1 in its lane.
    const Int rounded = truncated - (fraction >= 0.5f) + (fraction <= -0.5f);
    std::memcpy(out, &rounded, sizeof rounded);
    Int laneBits;
    for (int i = 0; i < Lanes; ++i) laneBits[i] = 1 << (firstBit + i);
    Int bits = (rounded != 0) & laneBits;
    // Or of the lanes, halving the distance each step.
    if constexpr (Lanes == 8) {
        bits |= __builtin_shufflevector(bits, bits, 4, 5, 6, 7, 0, 1, 2, 3);
        bits |= __builtin_shufflevector(bits, bits, 2, 3, 0, 1, 6, 7, 4, 5);
        bits |= __builtin_shufflevector(bits, bits, 1, 0, 3, 2, 5, 4, 7, 6);
    } else {
        bits |= __builtin_shufflevector(bits, bits, 2, 3, 0, 1);
        bits |= __builtin_shufflevector(bits, bits, 1, 0, 3, 2);
    }
    return bits[0];
}

// DCT of the block at `first` (8 rows `stride` floats apart), rows first, then columns,
// then each coefficient divided by its quantiser and rounded, into `coefficients` (natural
// order). Returns the zigzag positions of the non-zero coefficients as bits.
template <int Lanes>
[[gnu::always_inline]] inline std::uint64_t transform_block(const float* first, std::size_t stride,
                                                            const ScanTables& tables,
                                                            const float (&quant)[64],
                                                            int (&coefficients)[64])
{
    using Float = typename Simd<Lanes>::Float;
    constexpr int kParts = 8 / Lanes;  // vectors per row of eight outputs
    Float rows[8][kParts];             // rows[y]: row y transformed
    for (int y = 0; y < 8; ++y) {
        const float* samples = first + y * stride;
        Float sums[kParts] = {};
        for (int x = 0; x < 8; ++x)
            for (int p = 0; p < kParts; ++p) {
                Float weights;
                std::memcpy(&weights, &tables.dctByInput[x][p * Lanes], sizeof weights);
                sums[p] += weights * samples[x];
            }
        for (int p = 0; p < kParts; ++p) rows[y][p] = sums[p];
    }
    std::uint64_t nonZero = 0;
    for (int v = 0; v < 8; ++v) {
        Float sums[kParts] = {};
        for (int y = 0; y < 8; ++y)
            for (int p = 0; p < kParts; ++p) sums[p] += tables.dct[v][y] * rows[y][p];
        int bits = 0;  // bit u: coefficient (v, u) is not zero
        for (int p = 0; p < kParts; ++p) {
            Float divisors;
            std::memcpy(&divisors, &quant[v * 8 + p * Lanes], sizeof divisors);
            bits |= round_half_away<Lanes>(sums[p] / divisors, &coefficients[v * 8 + p * Lanes],
                                           p * Lanes);
        }
        nonZero |= tables.zigzagBits[v][bits];
    }
    return nonZero;
}

template <int Lanes>
[[gnu::always_inline]] inline void encode_block(JpegBitWriter& writer, const float* first,
                                                std::size_t stride, const ScanTables& tables,
                                                const float (&quant)[64],
                                                const HuffmanTable& dcTable,
                                                const HuffmanTable& acTable, int& dcPredictor)
{
    int coefficients[64];
    // Bit k: zigzag position k holds a non-zero AC value.
    std::uint64_t nonZero =
        transform_block<Lanes>(first, stride, tables, quant, coefficients) & ~std::uint64_t{1};

    const int diff = coefficients[0] - dcPredictor;
    dcPredictor = coefficients[0];
    const int dcSize = size_category(diff);
    put_symbol_and_value(writer, dcTable, dcSize, diff, dcSize);

    int last = 0;
    while (nonZero != 0) {
        const int k = __builtin_ctzll(nonZero);
        nonZero &= nonZero - 1;
        int zeros = k - last - 1;
        for (; zeros >= 16; zeros -= 16) writer.put(acTable.code[0xF0], acTable.length[0xF0]);
        const int value = coefficients[kZigzag[k]];
        const int size = size_category(value);
        put_symbol_and_value(writer, acTable, zeros * 16 + size, value, size);
        last = k;
    }
    if (last < 63) writer.put(acTable.code[0x00], acTable.length[0x00]);
}

struct ScanInput {
    const std::uint8_t* rgb;
    int width;
    int height;
    float lumaQuant[64];
    float chromaQuant[64];
};

template <int Lanes>
[[gnu::always_inline]] inline void encode_scan(std::vector<std::uint8_t>& out,
                                               const ScanInput& input)
{
    const ScanTables& tables = init_jpeg_tables();
    JpegBitWriter writer(out);
    int dcY = 0;
    int dcCb = 0;
    int dcCr = 0;
    StripePlanes planes;
    planes.stride = (std::size_t(input.width) + 7) / 8 * 8;
    planes.y.resize(planes.stride * 8);
    planes.cb.resize(planes.stride * 8);
    planes.cr.resize(planes.stride * 8);
    for (int cellY = 0; cellY < input.height; cellY += 8) {
        convert_stripe<Lanes>(input.rgb, input.width, input.height, cellY, planes);
        for (std::size_t cellX = 0; cellX < planes.stride; cellX += 8) {
            writer.reserve(kMaxUnitBytes);
            encode_block<Lanes>(writer, planes.y.data() + cellX, planes.stride, tables,
                                input.lumaQuant, tables.dcLuma, tables.acLuma, dcY);
            encode_block<Lanes>(writer, planes.cb.data() + cellX, planes.stride, tables,
                                input.chromaQuant, tables.dcChroma, tables.acChroma, dcCb);
            encode_block<Lanes>(writer, planes.cr.data() + cellX, planes.stride, tables,
                                input.chromaQuant, tables.dcChroma, tables.acChroma, dcCr);
        }
    }
    writer.reserve(8);
    writer.finish();
}

void encode_scan_four_lanes(std::vector<std::uint8_t>& out, const ScanInput& input)
{
    encode_scan<4>(out, input);
}

__attribute__((target("avx2"))) void encode_scan_eight_lanes(std::vector<std::uint8_t>& out,
                                                             const ScanInput& input)
{
    encode_scan<8>(out, input);
}

}  // namespace

JpegVectorWidth widest_jpeg_vector_width()
{
    return has_avx2() ? JpegVectorWidth::Eight : JpegVectorWidth::Four;
}

void append_jpeg_scan(std::vector<std::uint8_t>& out, const std::uint8_t* rgb, int width,
                      int height, const std::uint8_t (&lumaQuant)[64],
                      const std::uint8_t (&chromaQuant)[64], JpegVectorWidth vectorWidth)
{
    ScanInput input{rgb, width, height, {}, {}};
    for (int i = 0; i < 64; ++i) {
        input.lumaQuant[i] = lumaQuant[i];
        input.chromaQuant[i] = chromaQuant[i];
    }
    if (vectorWidth == JpegVectorWidth::Eight && has_avx2())
        encode_scan_eight_lanes(out, input);
    else
        encode_scan_four_lanes(out, input);
}

}  // namespace TessivoCore::Export
