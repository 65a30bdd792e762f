// The page canvas with A4 pages at 300 dpi (2480 x 3508) in a 1600 x 1000 view on the
// offscreen platform: switching the shown page (setImages and the first paint, two pages
// taken in turn) and repainting the view in each layout, at the fitted zoom (filtered) and
// at zoom 2 (unfiltered). Beside them, the plain way: one QPainter drawing the same page
// smoothly scaled into a 1600 x 1000 image.
#include "app/shell/viewer/document_viewer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include <memory>

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

// Light paper with dark text rows; `shift` moves the rows so that two pages differ.
QImage grayPage(int shift)
{
    QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
    for (int y = 0; y < kHeight; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kWidth; ++x)
            row[x] = uchar((((y + shift) / 40) % 2 && (x / 9) % 3) ? 30 : 235 - (x + y) % 16);
    }
    return image;
}

// The display form of a 1-bit page: Grayscale8 holding 0 and 255.
QImage bitonalPage(const QImage& gray)
{
    QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
    for (int y = 0; y < kHeight; ++y) {
        const uchar* in = gray.constScanLine(y);
        uchar* out = image.scanLine(y);
        for (int x = 0; x < kWidth; ++x) out[x] = in[x] >= 128 ? 255 : 0;
    }
    return image;
}

struct Pages {
    QImage gray[2] = {grayPage(0), grayPage(20)};
    QImage bitonal[2] = {bitonalPage(gray[0]), bitonalPage(gray[1])};
};

const Pages& pages()
{
    static const Pages instance;
    return instance;
}

std::unique_ptr<Tessivo::DocumentViewer> shownViewer()
{
    auto viewer = std::make_unique<Tessivo::DocumentViewer>();
    viewer->resize(1600, 1000);
    viewer->show();
    viewer->setImages(pages().gray[0], pages().bitonal[0], false);
    viewer->zoomToFit();
    return viewer;
}

// The view painted into a frame of its size, as the window system would take it.
void paintView(Tessivo::DocumentViewer& viewer, QImage& frame)
{
    viewer.viewport()->render(&frame);
}

void BM_SwitchShownPage(benchmark::State& state)
{
    const auto viewer = shownViewer();
    QImage frame(viewer->viewport()->size(), QImage::Format_RGB32);
    int next = 1;
    for (auto _ : state) {
        viewer->setImages(pages().gray[next], pages().bitonal[next], false);
        paintView(*viewer, frame);
        next ^= 1;
    }
    state.counters["pages/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SwitchShownPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: view mode (0 cleaned, 1 split curtain, 2 side by side), zoom x 10 (0: fitted).
void BM_RepaintView(benchmark::State& state)
{
    const auto viewer = shownViewer();
    viewer->setViewMode(Tessivo::ViewMode(state.range(0)));
    if (state.range(1) > 0)
        viewer->setZoom(state.range(1) / 10.0);
    else
        viewer->zoomToFit();
    QImage frame(viewer->viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) paintView(*viewer, frame);
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RepaintView)
    ->ArgNames({"mode", "zoom10"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 20})
    ->Args({1, 20})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlainScaledDraw(benchmark::State& state)
{
    const QPixmap page =
        QPixmap::fromImage(pages().bitonal[0].convertToFormat(QImage::Format_RGB32));
    QImage target(1600, 1000, QImage::Format_RGB32);
    const QRectF fitted(800 - 1000.0 * kWidth / kHeight / 2, 0, 1000.0 * kWidth / kHeight, 1000);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(target.rect(), Qt::darkGray);
        painter.drawPixmap(fitted, page, QRectF(page.rect()));
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainScaledDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
