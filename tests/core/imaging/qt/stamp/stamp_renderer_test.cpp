/*
 * Stamps text onto plain generated pages and checks the pixels without reference images. The main
 * method is to compare a page before and after: the bounding box of the changed pixels gives the
 * stamp's place and size, and the expected values come from Qt's metrics for the same font. One
 * test reads the stamp back with the tesseract program, and the last ones cover the variant that
 * works in place on raw bytes. Qt's font code needs an application object, so each test first
 * makes sure that one exists.
 */
#include "core/imaging/qt/stamp/stamp_renderer.h"

#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

using Tessivo::StampSettings;

namespace {

void ensure_gui_application()
{
    // Qt keeps using argc and argv for the life of the application object, so they are static and
    // defined before it. The object is static too, so repeated calls create it once.
    static int argc = 1;
    static char name[] = "stamp_renderer_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

QImage gray_page(int width, int height, int value)
{
    QImage page(width, height, QImage::Format_Grayscale8);
    page.fill(QColor(value, value, value));
    return page;
}

// The smallest rectangle holding every pixel that differs between the two pages.
QRect changed_area(const QImage& before, const QImage& after)
{
    // Starts empty and grows pixel by pixel, so identical pages give an empty rectangle. Both
    // images are read with the bounds of `before` and one byte per pixel, so they must be
    // greyscale and equal in size.
    QRect area;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.constScanLine(y)[x] != after.constScanLine(y)[x]) area |= QRect(x, y, 1, 1);
    return area;
}

QFont bold_arial(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

const QString kText = QStringLiteral("DOC-2026-000042");

}  // namespace

TEST(StampRenderer, ArialResolvesToAMetricCompatibleFace)
{
    ensure_gui_application();
    // The font system may answer a request for Arial with a substitute. This pins which one, as
    // the sizes measured below depend on it.
    EXPECT_EQ(QFontInfo(bold_arial(46)).family(), "Liberation Sans");
}

TEST(StampRenderer, BoxSizeAndPlacementAt300Dpi)
{
    ensure_gui_application();
    // 11 pt at 300 dpi: 46 px text, padding 23 x 11, margin 72 px.
    const QFontMetrics metrics(bold_arial(46));
    const int boxW = metrics.boundingRect(kText).width() + 2 * 23 + 2;
    const int boxH = metrics.height() + 2 * 11;
    const int W = 1200, H = 900;
    // Mid-grey differs from both the white box and the black text, so changed_area covers the
    // whole box.
    const QImage page = gray_page(W, H, 128);
    // Positions 0 to 2 run along the bottom from right to left and 3 to 5 along the top in the
    // same way; 9 is outside that range and is placed like 5.
    struct Case {
        int position;
        QPoint topLeft;
    } cases[] = {
        {0, {W - 72 - boxW, H - 72 - boxH}},
        {1, {(W - boxW) / 2, H - 72 - boxH}},
        {2, {72, H - 72 - boxH}},
        {3, {W - 72 - boxW, 72}},
        {4, {(W - boxW) / 2, 72}},
        {5, {72, 72}},
        {9, {72, 72}},
    };
    for (const Case& c : cases) {
        StampSettings settings;
        settings.position = c.position;
        const QImage stamped = Tessivo::renderStamp(page, kText, settings, 300);
        ASSERT_EQ(stamped.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(changed_area(page, stamped), QRect(c.topLeft, QSize(boxW, boxH))) << c.position;
    }
}

TEST(StampRenderer, TesseractReadsTheStamp)
{
    ensure_gui_application();
    const QImage stamped =
        Tessivo::renderStamp(gray_page(1000, 400, 255), kText, StampSettings(), 300);
    const std::string path = (TessivoTest::make_temp_dir("ocr") / "stamp.png").string();
    ASSERT_TRUE(stamped.save(QString::fromStdString(path)));
    // Page segmentation mode 7 makes tesseract treat the image as one line of text. The output is
    // searched and not compared whole, as it can have line breaks around the text.
    const auto result = TessivoTest::run_command({"tesseract", path, "stdout", "--psm", "7"});
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_NE(result.output.find("DOC-2026-000042"), std::string::npos) << result.output;
}

TEST(StampRenderer, ResolutionIsDefaultedAndClamped)
{
    ensure_gui_application();
    const QImage page = gray_page(3000, 600, 200);
    const StampSettings settings;
    EXPECT_EQ(Tessivo::renderStamp(page, kText, settings, 0),
              Tessivo::renderStamp(page, kText, settings, 300));
    EXPECT_EQ(Tessivo::renderStamp(page, kText, settings, 2400),
              Tessivo::renderStamp(page, kText, settings, 1200));
    EXPECT_EQ(Tessivo::renderStamp(page, kText, settings, 10),
              Tessivo::renderStamp(page, kText, settings, 72));
    // Without this, the equalities above would also hold if the resolution were ignored.
    EXPECT_NE(Tessivo::renderStamp(page, kText, settings, 300),
              Tessivo::renderStamp(page, kText, settings, 600));
}

TEST(StampRenderer, PagesThatComeBackUnstamped)
{
    ensure_gui_application();
    const StampSettings settings;
    EXPECT_TRUE(Tessivo::renderStamp(QImage(), kText, settings, 300).isNull());

    QImage colour(100, 100, QImage::Format_RGB32);
    colour.fill(Qt::gray);
    EXPECT_EQ(Tessivo::renderStamp(colour, QString(), settings, 300), colour)
        << "empty text: unchanged";

    // A side of 31 px is too small for a stamp, in width here and in height below, whereas the 40
    // x 40 page of the next test is stamped.
    const QImage narrow = gray_page(31, 100, 77);
    const QImage result = Tessivo::renderStamp(narrow, kText, settings, 300);
    EXPECT_EQ(result, narrow);
    // Plain QImage copies share their data, so a different address shows that the result has
    // pixels of its own.
    EXPECT_NE(result.constBits(), narrow.constBits()) << "a copy";
    // Unlike the page with empty text, a page that is too small comes back converted to greyscale.
    EXPECT_EQ(Tessivo::renderStamp(colour.copy(0, 0, 100, 31), kText, settings, 300).format(),
              QImage::Format_Grayscale8);
}

TEST(StampRenderer, WideTextShrinksOnceToFitThePage)
{
    ensure_gui_application();
    const QString longText =
        QStringLiteral("CONFIDENTIAL - PRIVILEGED AND ATTORNEY WORK PRODUCT ") + kText;
    const QImage page = gray_page(400, 300, 128);
    const QImage stamped = Tessivo::renderStamp(page, longText, StampSettings(), 300);
    const QRect area = changed_area(page, stamped);
    ASSERT_FALSE(area.isEmpty());
    EXPECT_GE(area.left(), 2);
    // right() is the last column inside the rectangle: 397 on a 400 px page leaves columns 398 and
    // 399 free.
    EXPECT_LE(area.right(), 400 - 3);
    EXPECT_LT(area.height(), QFontMetrics(bold_arial(46)).height())
        << "smaller than the 46 px text";

    // Far too wide even at 8 px: the box is cut at the page, still 2 px from each edge.
    const QImage tiny = gray_page(40, 40, 128);
    const QRect tinyArea =
        changed_area(tiny, Tessivo::renderStamp(tiny, longText, StampSettings(), 300));
    EXPECT_TRUE(QRect(2, 2, 36, 36).contains(tinyArea)) << tinyArea.x() << "," << tinyArea.width();
}

TEST(StampRenderer, BackingBoxAndBorder)
{
    ensure_gui_application();
    const QImage page = gray_page(1200, 900, 128);
    StampSettings plain;
    plain.whiteBackingBox = false;
    const QImage textOnly = Tessivo::renderStamp(page, kText, plain, 300);
    std::set<int> values;
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1200; ++x)
            if (textOnly.constScanLine(y)[x] != 128) values.insert(textOnly.constScanLine(y)[x]);
    // The single value 0 also means that the text has no grey edge pixels.
    EXPECT_EQ(values, std::set<int>{0}) << "without backing only dark text pixels change";

    StampSettings framed;
    framed.drawBorder = true;
    const QImage withBorder = Tessivo::renderStamp(page, kText, framed, 300);
    const QRect box = changed_area(page, withBorder);
    // Pen width 300 / 150 = 2 px along the outline.
    for (int inset = 0; inset < 2; ++inset) {
        for (int x = box.left(); x <= box.right(); ++x) {
            EXPECT_EQ(withBorder.pixelColor(x, box.top() + inset), QColor(Qt::black)) << x;
            EXPECT_EQ(withBorder.pixelColor(x, box.bottom() - inset), QColor(Qt::black)) << x;
        }
        for (int y = box.top(); y <= box.bottom(); ++y) {
            EXPECT_EQ(withBorder.pixelColor(box.left() + inset, y), QColor(Qt::black)) << y;
            EXPECT_EQ(withBorder.pixelColor(box.right() - inset, y), QColor(Qt::black)) << y;
        }
    }
    EXPECT_EQ(withBorder.pixelColor(box.left() + 3, box.top() + 3), QColor(Qt::white));
}

TEST(StampRenderer, BinaryPageStaysBinary)
{
    ensure_gui_application();
    const int W = 900, H = 700;
    std::vector<uint8_t> bytes(W * H, 255);
    for (int i = 0; i < W * H; i += 7) bytes[i] = 0;
    const std::vector<uint8_t> before = bytes;
    Tessivo::stampBinaryPage(bytes, W, H, kText, StampSettings(), 300);
    EXPECT_NE(bytes, before);
    for (uint8_t b : bytes) ASSERT_TRUE(b == 0 || b == 255);

    QImage page(W, H, QImage::Format_Grayscale8);
    // QImage aligns its rows to 4 bytes and the vector has no padding, so rows are copied and
    // compared one at a time.
    for (int y = 0; y < H; ++y) std::copy_n(before.data() + y * W, W, page.scanLine(y));
    const QImage expected = Tessivo::renderStamp(page, kText, StampSettings(), 300);
    for (int y = 0; y < H; ++y)
        ASSERT_EQ(0, std::memcmp(expected.constScanLine(y), bytes.data() + y * W, W));
}

TEST(StampRenderer, BinaryPageWithInconsistentInputIsUntouched)
{
    ensure_gui_application();
    struct Case {
        const char* name;
        size_t size;
        int width;
        int height;
        QString text;
    } cases[] = {
        {"empty bytes", 0, 64, 64, kText},     {"too few bytes", 64 * 64 - 1, 64, 64, kText},
        {"zero width", 64 * 64, 0, 64, kText}, {"negative height", 64 * 64, 64, -1, kText},
        {"empty text", 64 * 64, 64, 64, {}},
    };
    for (const Case& c : cases) {
        // 128 is neither black nor white, so a conversion to two levels would show even if no
        // stamp were drawn.
        std::vector<uint8_t> bytes(c.size, 128);
        Tessivo::stampBinaryPage(bytes, c.width, c.height, c.text, StampSettings(), 300);
        EXPECT_EQ(bytes, std::vector<uint8_t>(c.size, 128)) << c.name;
    }
}
