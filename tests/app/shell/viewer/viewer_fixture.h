// The page canvas tests' fixture: a shown 800 x 600 DocumentViewer on the offscreen
// platform, pages drawn in code, mouse input through QTest and pixel probes of the grabbed
// viewport.
#pragma once

#include "app/shell/viewer/document_viewer.h"
#include "tests/app/shell/viewer/document_viewer_test_access.h"
#include "tests/support/desktop/desktop_test.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

namespace TessivoTest {

using Tessivo::DocumentViewer;
using Tessivo::DocumentViewerTestAccess;
using Tessivo::ViewerTool;
using Tessivo::ViewMode;

inline QImage uniformPage(int width, int height, int gray)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(gray);
    return image;
}

// Grey value x mod 256: the readout shows which pixel it read.
inline QImage rampPage(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) row[x] = uchar(x % 256);
    }
    return image;
}

// Black left half, white right half, as a 1-bit page is shown.
inline QImage halfBlackPage(int width, int height)
{
    QImage image = uniformPage(width, height, 255);
    for (int y = 0; y < height; ++y) std::fill_n(image.scanLine(y), width / 2, uchar(0));
    return image;
}

inline bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Some pixel of `area` within `tolerance` of `colour` on each channel.
inline bool areaShows(const QImage& image, const QRect& area, const QColor& colour,
                      int tolerance = 10)
{
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (near(image.pixelColor(x, y), colour, tolerance)) return true;
    return false;
}

// `over` with `alpha` painted on `under`.
inline QColor blend(const QColor& over, int alpha, const QColor& under)
{
    const auto mix = [alpha](int o, int u) { return (o * alpha + u * (255 - alpha) + 127) / 255; };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()),
                  mix(over.blue(), under.blue()));
}

class ViewerTest : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        viewer = std::make_unique<DocumentViewer>();
        viewer->resize(800, 600);
        viewer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    }

    QWidget* viewport() const { return viewer->viewport(); }

    // Shows the page and waits for its deferred fit.
    void showPage(const QImage& original, const QImage& processed)
    {
        QSignalSpy zoomed(viewer.get(), &DocumentViewer::zoomChanged);
        viewer->setImages(original, processed, true);
        ASSERT_TRUE(zoomed.wait());
    }

    // Viewport pixel of a scene point; exact for points that land on whole pixels.
    QPoint toViewport(QPointF scene) const { return viewer->mapFromScene(scene); }
    QPointF toScene(QPoint pos) const { return viewer->mapToScene(pos); }

    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(viewport(), button, {}, from);
        QTest::mouseMove(viewport(), (from + to) / 2);
        QTest::mouseMove(viewport(), to);
        QTest::mouseRelease(viewport(), button, {}, to);
    }

    // Runs the event loop until a timer started now with `ms` has fired: everything due
    // earlier has run by then.
    static void runEventsFor(int ms)
    {
        QTimer marker;
        marker.setSingleShot(true);
        QSignalSpy fired(&marker, &QTimer::timeout);
        marker.start(ms);
        ASSERT_TRUE(fired.wait());
    }

    QImage grabViewport() const
    {
        return viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<DocumentViewer> viewer;
};

}  // namespace TessivoTest
