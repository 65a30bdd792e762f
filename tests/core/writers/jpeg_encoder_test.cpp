#include "core/writers/internal/jpeg_encoder.h"

#include "core/writers/internal/sha256.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

namespace TessivoCore::Export {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

struct RgbImage {
    int width = 0;
    int height = 0;
    Bytes pixels;  // RGB, rows packed
    bool ok = false;
};

// Smooth colour gradients with a few hard edges and some texture: a typical colour layer.
RgbImage make_colour_image(int width, int height)
{
    RgbImage image{width, height, Bytes(std::size_t(width) * height * 3), true};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &image.pixels[(std::size_t(y) * width + x) * 3];
            const bool inBox = x > width / 4 && x < width / 2 && y > height / 3 && y < height / 2;
            p[0] = inBox ? 200 : std::uint8_t(255 * x / width);
            p[1] = inBox ? 30 : std::uint8_t(255 * y / height);
            p[2] = std::uint8_t(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.07));
        }
    return image;
}

std::string ppm_of(const RgbImage& image)
{
    std::string ppm =
        "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    ppm.append(reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size());
    return ppm;
}

RgbImage parse_ppm(const std::string& ppm)
{
    RgbImage image;
    int maxValue = 0;
    int consumed = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &maxValue,
                    &consumed) != 3 ||
        maxValue != 255)
        return image;
    const std::size_t size = std::size_t(image.width) * image.height * 3;
    const std::size_t start = std::size_t(consumed) + 1;
    if (ppm.size() < start + size) return image;
    image.pixels.assign(ppm.begin() + start, ppm.begin() + start + size);
    image.ok = true;
    return image;
}

// djpeg's decoding of a JPEG file.
RgbImage djpeg(const Bytes& jpeg, const fs::path& folder)
{
    const fs::path file = folder / "decode.jpg";
    TessivoTest::write_file_bytes(file, std::string(jpeg.begin(), jpeg.end()));
    const auto result = TessivoTest::run_command({"djpeg", "-pnm", file.string()});
    if (result.exit_code != 0) return {};
    return parse_ppm(result.output);
}

Bytes cjpeg(const RgbImage& image, int quality, const fs::path& folder)
{
    const fs::path input = folder / "input.ppm";
    TessivoTest::write_file_bytes(input, ppm_of(image));
    const auto result =
        TessivoTest::run_command({"cjpeg", "-baseline", "-sample", "1x1", "-quality",
                                  std::to_string(quality), input.string()});
    if (result.exit_code != 0) return {};
    return Bytes(result.output.begin(), result.output.end());
}

double psnr(const RgbImage& a, const RgbImage& b)
{
    if (!a.ok || !b.ok || a.pixels.size() != b.pixels.size()) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const double d = double(a.pixels[i]) - b.pixels[i];
        sum += d * d;
    }
    const double mse = sum / a.pixels.size();
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Everything before the entropy-coded data: SOI up to the end of the SOS header.
Bytes headers_of(const Bytes& jpeg)
{
    for (std::size_t i = 2; i + 3 < jpeg.size();) {
        if (jpeg[i] != 0xFF) return {};
        const std::size_t length = std::size_t(jpeg[i + 2]) << 8 | jpeg[i + 3];
        if (jpeg[i + 1] == 0xDA) return Bytes(jpeg.begin(), jpeg.begin() + i + 2 + length);
        i += 2 + length;
    }
    return {};
}

Bytes encode(const RgbImage& image, int quality)
{
    return encode_jpeg(image.pixels.data(), image.width, image.height, quality);
}

TEST(JpegEncoder, HeadersMatchTheIjgEncoderAtTheSameQuality)
{
    ASSERT_TRUE(TessivoTest::program_available("cjpeg"));
    const fs::path folder = TessivoTest::make_temp_dir("jpeg");
    const RgbImage image = make_colour_image(203, 157);
    struct Case {
        const char* name;
        int quality;
        int ijgQuality;
    };
    const Case cases[] = {
        {"quality 5 is used as 10", 5, 10},
        {"quality 10: chroma 99 clamps to 255", 10, 10},
        {"quality 49: scale 102", 49, 49},
        {"quality 50: Annex K tables", 50, 50},
        {"quality 75", 75, 75},
        {"quality 100 is used as 98", 100, 98},
    };
    for (const auto& c : cases) {
        const Bytes expected = headers_of(cjpeg(image, c.ijgQuality, folder));
        ASSERT_FALSE(expected.empty()) << c.name;
        EXPECT_EQ(headers_of(encode(image, c.quality)), expected) << c.name;
    }
}

TEST(JpegEncoder, DecodesWithLibjpegAsWellAsTheIjgEncoderOutput)
{
    ASSERT_TRUE(TessivoTest::program_available("djpeg"));
    const fs::path folder = TessivoTest::make_temp_dir("jpeg");
    const RgbImage image = make_colour_image(203, 157);
    for (int quality : {20, 50, 75, 90}) {
        const RgbImage ours = djpeg(encode(image, quality), folder);
        const RgbImage theirs = djpeg(cjpeg(image, quality, folder), folder);
        ASSERT_TRUE(ours.ok) << "quality " << quality;
        ASSERT_TRUE(theirs.ok) << "quality " << quality;
        EXPECT_EQ(ours.width, image.width);
        EXPECT_EQ(ours.height, image.height);
        EXPECT_GT(psnr(image, ours), 30.0) << "quality " << quality;
        EXPECT_GT(psnr(image, ours), psnr(image, theirs) - 0.3) << "quality " << quality;
    }
    // The oracle tells a wrong image from a right one.
    RgbImage shifted = image;
    std::rotate(shifted.pixels.begin(), shifted.pixels.begin() + 3, shifted.pixels.end());
    EXPECT_LT(psnr(image, djpeg(encode(shifted, 90), folder)), 30.0);
}

TEST(JpegEncoder, PartialCellsRepeatTheLastRowAndColumn)
{
    const fs::path folder = TessivoTest::make_temp_dir("jpeg");
    struct Case {
        const char* name;
        int width;
        int height;
    };
    for (const Case& c : {Case{"1 x 1", 1, 1}, Case{"9 x 9", 9, 9}, Case{"17 x 3", 17, 3}}) {
        RgbImage image{c.width, c.height, Bytes(std::size_t(c.width) * c.height * 3), true};
        for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
            image.pixels[i] = 40;
            image.pixels[i + 1] = 160;
            image.pixels[i + 2] = 220;
        }
        const RgbImage decoded = djpeg(encode(image, 90), folder);
        ASSERT_TRUE(decoded.ok) << c.name;
        EXPECT_EQ(decoded.width, c.width) << c.name;
        EXPECT_EQ(decoded.height, c.height) << c.name;
        EXPECT_GT(psnr(image, decoded), 40.0) << c.name;
    }
}

TEST(JpegEncoder, EntropyDataStuffsFfBytesAndEndsWithEoi)
{
    RgbImage noise{64, 64, Bytes(64 * 64 * 3), true};
    std::uint32_t state = 1;
    for (auto& b : noise.pixels) b = std::uint8_t((state = state * 1664525 + 1013904223) >> 24);
    const Bytes jpeg = encode(noise, 98);
    const std::size_t start = headers_of(jpeg).size();
    ASSERT_GT(start, 0u);
    ASSERT_GE(jpeg.size(), start + 2);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
    int stuffed = 0;
    for (std::size_t i = start; i + 2 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF) {
            EXPECT_EQ(jpeg[i + 1], 0x00) << "at " << i;
            ++stuffed, ++i;
        }
    EXPECT_GT(stuffed, 0) << "noise at quality 98 produces 0xFF bytes";
    EXPECT_TRUE(djpeg(jpeg, TessivoTest::make_temp_dir("jpeg")).ok);
}

TEST(JpegEncoder, RefusesInputItCannotEncode)
{
    const Bytes pixel{1, 2, 3};
    const Bytes wideRow(std::size_t(kMaxJpegSide + 1) * 3, 128);
    struct Case {
        const char* name;
        const std::uint8_t* rgb;
        int width;
        int height;
    };
    const Case cases[] = {
        {"null pixels", nullptr, 1, 1},
        {"zero width", pixel.data(), 0, 1},
        {"zero height", pixel.data(), 1, 0},
        {"width above 65535", wideRow.data(), kMaxJpegSide + 1, 1},
        {"height above 65535", wideRow.data(), 1, kMaxJpegSide + 1},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(encode_jpeg(c.rgb, c.width, c.height, 75).empty()) << c.name;
    const Bytes widest = encode_jpeg(wideRow.data(), kMaxJpegSide, 1, 75);
    ASSERT_GT(widest.size(), 170u);
    EXPECT_EQ(widest[165], 0xFF) << "width 65535 fits the frame header";
}

RgbImage make_noise_image(int width, int height, std::uint32_t seed)
{
    RgbImage image{width, height, Bytes(std::size_t(width) * height * 3), true};
    for (auto& b : image.pixels) b = std::uint8_t((seed = seed * 1664525 + 1013904223) >> 24);
    return image;
}

// `paint` gives the RGB of each pixel.
template <typename Paint>
RgbImage make_image(int width, int height, Paint paint)
{
    RgbImage image{width, height, Bytes(std::size_t(width) * height * 3), true};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            paint(x, y, &image.pixels[(std::size_t(y) * width + x) * 3]);
    return image;
}

// The exact bytes are part of the contract: files written before and after a change of the
// encoder's code must not differ. Digests of the output of the first, plain scalar encoder.
TEST(JpegEncoder, OutputBytesArePinned)
{
    const auto grey = [](std::uint8_t v) {
        return [v](int, int, std::uint8_t* p) { p[0] = p[1] = p[2] = v; };
    };
    const struct {
        const char* name;
        RgbImage image;
        int quality;
        std::size_t size;
        const char* sha256;
    } cases[] = {
        {"colour layer", make_colour_image(203, 157), 75, 4142,
         "004f1c6c8881a125f038c5263a358777e5208b23568cc2b927eb26a155d9416a"},
        {"colour layer, quality 10", make_colour_image(203, 157), 10, 1796,
         "0952b4ead00a3dfb8a187fd894005389ed10dfdb78d7548961e10c9621c21045"},
        {"large colour layer", make_colour_image(640, 480), 50, 19298,
         "1f267636f56747c5ae4327baf1e8e3fcfb7fa10e23d1fb40cb823f25443f9189"},
        {"noise: stuffed 0xFF bytes, no EOB", make_noise_image(64, 64, 1), 98, 13594,
         "ec3141cd82ab823a2054b72daa711fd3dac30eea4646ffd487df9e7660857022"},
        {"noise, quality 98: small quantisers show any change of a sum",
         make_noise_image(320, 240, 11), 98, 244087,
         "bb851f522e22f11e1274c71716ad4e2418b452f251369b79feb426c39f83140e"},
        {"flat cells of every grey: exact halves",
         make_image(128, 128,
                    [](int x, int y, std::uint8_t* p) {
                        p[0] = p[1] = p[2] = std::uint8_t(y / 8 * 16 + x / 8);
                    }),
         50, 1106, "182e19a0e5337c53947a8c4db3bdd85ec10954fd946d2515dbd8681eecadf105"},
        {"noise in partial cells: runs past 16 zeros", make_noise_image(61, 35, 7), 30, 1980,
         "2d5682940e4c6ce96e47c4c2705c8634f6a26e3ab1033c7514faf997ac1f4c5d"},
        {"1 x 1", make_noise_image(1, 1, 3), 90, 631,
         "8fca27597ad1e468edac1d1d731c8777d4651dae1620dc7d9150faa7ff14d374"},
        {"9 x 9", make_noise_image(9, 9, 5), 90, 838,
         "34af46bb710f9b53e25b7aa89cda9989a02001d942a1144eb623e7fe0201ac01"},
        {"flat grey: DC and EOB only", make_image(16, 16, grey(77)), 50, 633,
         "ac9884b6304624ec4a5f08aa7b7abf8371c45f2536009cb9fd9a8636a531d966"},
        {"one dark pixel on white",
         make_image(40, 24,
                    [](int x, int y, std::uint8_t* p) {
                        p[0] = p[1] = p[2] = (x == 13 && y == 6) ? 0 : 255;
                    }),
         75, 680, "c1c547200805dffbec5a3be45dd6d50cadab49750ba72b87c1606c3ad129ad1f"},
        {"pixel checkerboard: the last coefficient",
         make_image(24, 16,
                    [](int x, int y, std::uint8_t* p) {
                        p[0] = p[1] = p[2] = (x + y) % 2 == 0 ? 0 : 255;
                        p[1] = std::uint8_t(x * 9);
                    }),
         95, 1242, "169bd3ce9e49cbe2866dcfdb59b7239e17fdf85089643f2f05edd60636a7d8f0"},
    };
    // Eight lanes run as four where the processor lacks AVX2; both must give these bytes.
    for (const JpegVectorWidth vectorWidth : {JpegVectorWidth::Four, JpegVectorWidth::Eight})
        for (const auto& c : cases) {
            const Bytes jpeg = encode_jpeg(c.image.pixels.data(), c.image.width, c.image.height,
                                           c.quality, vectorWidth);
            const char* lanes = vectorWidth == JpegVectorWidth::Four ? "four lanes" : "eight lanes";
            EXPECT_EQ(jpeg.size(), c.size) << c.name << ", " << lanes;
            EXPECT_EQ(sha256_hex(jpeg.data(), jpeg.size()), c.sha256) << c.name << ", " << lanes;
        }
}

TEST(JpegEncoder, ConcurrentFirstCallsAgree)
{
    const RgbImage image = make_colour_image(64, 48);
    std::vector<Bytes> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) threads.emplace_back([&] { result = encode(image, 75); });
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, results[0]);
}

}  // namespace
}  // namespace TessivoCore::Export
