// JPEG: ours against libjpeg-turbo on the same 4:4:4 image at the same quality; PSNR of
// each after decoding with libjpeg. Ours runs at the widest vector width the processor has
// (eight lanes with AVX2) and, for processors without AVX2, at four.
#include <benchmark/benchmark.h>

#include <jpeglib.h>
#include <cmath>
#include <cstdio>

#include "bench/core/writers/encoders/bench_inputs.h"
#include "core/writers/internal/jpeg_encoder.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
constexpr int kQuality = 75;

const std::vector<std::uint8_t>& image()
{
    static const auto rgb = TessivoBench::colour_image(kWidth, kHeight);
    return rgb;
}

std::vector<std::uint8_t> libjpeg_encode(const std::vector<std::uint8_t>& rgb)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kQuality, TRUE);
    for (int c = 0; c < 3; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.data() + std::size_t(cinfo.next_scanline) * kWidth * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<std::uint8_t> libjpeg_decode(const std::vector<std::uint8_t>& jpeg)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<std::uint8_t> rgb(std::size_t(cinfo.output_width) * cinfo.output_height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rgb.data() + std::size_t(cinfo.output_scanline) * cinfo.output_width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return rgb;
}

double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size()) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    return 10.0 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

void report(benchmark::State& state, const std::vector<std::uint8_t>& jpeg)
{
    state.counters["Mpix_per_s"] = benchmark::Counter(
        double(kWidth) * kHeight * state.iterations() / 1e6, benchmark::Counter::kIsRate);
    state.counters["kB"] = double(jpeg.size()) / 1024.0;
    state.counters["psnr_dB"] = psnr(image(), libjpeg_decode(jpeg));
}

void BM_Jpeg_Tessivo(benchmark::State& state)
{
    const auto& rgb = image();
    std::vector<std::uint8_t> jpeg;
    for (auto _ : state)
        jpeg = TessivoCore::Export::encode_jpeg(rgb.data(), kWidth, kHeight, kQuality);
    report(state, jpeg);
}

void BM_Jpeg_TessivoFourLanes(benchmark::State& state)
{
    const auto& rgb = image();
    std::vector<std::uint8_t> jpeg;
    for (auto _ : state)
        jpeg = TessivoCore::Export::encode_jpeg(rgb.data(), kWidth, kHeight, kQuality,
                                                TessivoCore::Export::JpegVectorWidth::Four);
    report(state, jpeg);
}

void BM_Jpeg_LibjpegTurbo(benchmark::State& state)
{
    const auto& rgb = image();
    std::vector<std::uint8_t> jpeg;
    for (auto _ : state) jpeg = libjpeg_encode(rgb);
    report(state, jpeg);
}

BENCHMARK(BM_Jpeg_Tessivo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_TessivoFourLanes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_LibjpegTurbo)->Unit(benchmark::kMillisecond);

}  // namespace
