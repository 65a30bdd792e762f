// Time per page of the operating-system OCR layer and of the OCR orientation detector on
// an A4 letter at 300 dpi, next to the `tesseract` command line reading the same page
// with one thread (OMP_THREAD_LIMIT=1), the peer the layer must not be slower than.
#include "core/recognition/ocr_orientation.h"
#include "core/recognition/windows_ocr.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// 30 lines of 12 pt Liberation Serif on a 2480 x 3508 page: a dense business letter.
QImage letterPage()
{
    static const char* const kLines[] = {
        "Please find enclosed the signed contract for the new office lease.",
        "The invoice of March was paid in full on the fourth of April.",
        "Our records show a balance of 1250 dollars due within thirty days.",
        "Kindly return the attached form before the end of the month.",
        "The committee will meet again on Tuesday to review the budget.",
        "All documents must be scanned and filed in the central archive.",
    };
    QImage page(2480, 3508, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(50);
    painter.setFont(font);
    for (int line = 0; line < 30; ++line)
        painter.drawText(200, 300 + line * 100, QString::fromLatin1(kLines[line % 6]));
    return page;
}

const QImage& page()
{
    static const QImage letter = letterPage();
    return letter;
}

void setPageCounters(benchmark::State& state)
{
    state.counters["s_per_page"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WindowsOcrA4(benchmark::State& state)
{
    std::size_t words = 0;
    for (auto _ : state) {
        const auto result = Tessivo::recognizeWithWindowsOcr(page(), {});
        if (!result.ok) state.SkipWithError(result.warning.toStdString().c_str());
        words = static_cast<std::size_t>(result.words.size());
    }
    state.counters["words"] = static_cast<double>(words);
    setPageCounters(state);
}

void BM_OrientationByOcrA4(benchmark::State& state)
{
    const QImage turned =
        page().transformed(QTransform().rotate(static_cast<double>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(Tessivo::detectOrientationByOcr(turned));
    setPageCounters(state);
}

void BM_TesseractCommandLineA4(benchmark::State& state)
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("ocr_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto png = folder / "letter.png";
    page().save(QString::fromStdString(png.string()), "PNG");
    const std::string command =
        "OMP_THREAD_LIMIT=1 tesseract '" + png.string() + "' stdout > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("tesseract failed");
    }
    std::filesystem::remove_all(folder);
    setPageCounters(state);
}

BENCHMARK(BM_WindowsOcrA4)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_TesseractCommandLineA4)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OrientationByOcrA4)
    ->ArgName("turned")
    ->Arg(0)
    ->Arg(90)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Fonts for the page; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
