// A main window whose pages carry real pictures for the page commands: each page resident
// with its pristine file, its 1-bit page and tone map consistent with its grey original,
// so that eviction, reloading and undo work on it as on an imported page.
#pragma once

#include "tests/app/workspace/batch_fixture.h"

#include "app/desktop/desktop_features.h"

#include <QImage>
#include <QMetaObject>
#include <QRect>
#include <QStatusBar>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace TessivoTest {

class PageEditTest : public BatchWindowTest {
protected:
    // Appends a page holding `image` (any format, stored as Grayscale8) at `dpi`.
    void addPage(const QImage& image, int dpi = 100)
    {
        Tessivo::BatchPage page;
        page.swapId = ++store().lastSwapId;
        page.sourceName = QStringLiteral("P%1").arg(records().size() + 1);
        page.dpi = dpi;
        page.original = image.convertToFormat(QImage::Format_Grayscale8);
        const int w = page.original.width();
        const int h = page.original.height();
        page.scanOutput.width = w;
        page.scanOutput.height = h;
        page.bitonalImage = QImage(w, h, QImage::Format_Grayscale8);
        for (int y = 0; y < h; ++y) {
            const uchar* row = page.original.constScanLine(y);
            page.scanOutput.map.insert(page.scanOutput.map.end(), row, row + w);
            for (int x = 0; x < w; ++x) {
                const uchar bit = row[x] < 128 ? 0 : 255;
                page.bitonal.push_back(bit);
                page.bitonalImage.scanLine(y)[x] = bit;
            }
        }
        Tessivo::writeRawGray(store().pristinePath(page.swapId), page.original);
        records().append(page);
        Access::batch(*window).refreshDerived(static_cast<int>(records().size()) - 1, true);
        list()->addItem(new QListWidgetItem);
        Access::updateBatchControls(*window);
    }

    // Runs the private slot `name` of the window, as a menu or button would, and lets the
    // long task it may have started run to its end.
    void run(const char* name)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), name));
        Access::finishLongTask(*window);
    }
    // Runs the feature command `id`, as a menu or button would, and lets the long task it may
    // have started run to its end.
    void run(Tessivo::CommandId id)
    {
        Access::bindings(*window).run(id);
        Access::finishLongTask(*window);
    }
    // Runs `command` (a feature's entry that a control of the window calls, such as the
    // inspector's style choice) and lets the long task it may have started run to its end.
    void run(const std::function<void()>& command)
    {
        command();
        Access::finishLongTask(*window);
    }
    // The window's feature objects.
    Tessivo::DesktopFeatures& features() { return window->features(); }
    // The canvas's zone `rect` chosen with `tool`, as the canvas reports it.
    void zone(Tessivo::ViewerTool tool, QRect rect) { features().pageEdits->editZone(tool, rect); }

    QString status() { return window->statusBar()->currentMessage(); }
    Tessivo::BatchPage& page(int index) { return records()[index]; }
    int undoSteps(int index) { return static_cast<int>(records()[index].undoStack.size()); }
};

// What an edit of a page may change: its grey original, enhancement map and 1-bit page,
// its automatic levels and its threshold.
struct PageState {
    explicit PageState(const Tessivo::BatchPage& page)
        : original(page.original.copy()),
          map(page.scanOutput.map),
          bitonal(page.bitonal),
          levels{page.tLight, page.tMedium, page.tDark, page.currentThreshold}
    {
    }
    QImage original;
    std::vector<uint8_t> map;
    std::vector<uint8_t> bitonal;
    std::array<int, 4> levels;  // light, medium, dark, threshold
};

// The pixels outside `area` where the two pages' grey originals, maps or 1-bit pages differ.
inline int changedOutside(const PageState& before, const PageState& after, const QRect& area)
{
    const int width = before.original.width();
    const int height = before.original.height();
    if (after.original.size() != before.original.size() || after.map.size() != before.map.size() ||
        after.bitonal.size() != before.bitonal.size())
        return width * height;
    int changed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (area.contains(x, y)) continue;
            const size_t i = static_cast<size_t>(y) * width + x;
            if (before.original.constScanLine(y)[x] != after.original.constScanLine(y)[x] ||
                before.map[i] != after.map[i] || before.bitonal[i] != after.bitonal[i])
                ++changed;
        }
    return changed;
}

// True when every pixel of `rect` (clipped to the image) is 0 in the Grayscale8 `image`.
inline bool allBlack(const QImage& image, const QRect& rect)
{
    const QRect zone = rect & image.rect();
    if (zone.isEmpty()) return false;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            if (image.constScanLine(y)[x] != 0) return false;
    return true;
}

// A white Grayscale8 page of `size` with a black square of `side` pixels at `at`.
inline QImage pageWithMark(QSize size, QPoint at, int side = 6)
{
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    for (int y = at.y(); y < at.y() + side; ++y)
        for (int x = at.x(); x < at.x() + side; ++x) image.scanLine(y)[x] = 0;
    return image;
}

}  // namespace TessivoTest
