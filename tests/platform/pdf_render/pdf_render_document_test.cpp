#include "platform/pdf_render/pdf_render_document.h"

#include "tests/support/documents/test_pdf.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QColor>

namespace Tessivo {
namespace {

using TessivoTest::TestPdfPage;

QString writePdf(const std::string& name, const std::vector<TestPdfPage>& pages)
{
    const auto path = TessivoTest::make_temp_dir("pdf") / name;
    EXPECT_TRUE(TessivoTest::write_file_bytes(path, TessivoTest::make_test_pdf(pages)));
    return QString::fromStdString(path.string());
}

// Dark at the centre of the top-left quarter, light at the centre of the bottom-right one.
bool inkSitsTopLeft(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    return qGray(image.pixel(w / 4, h / 4)) < 64 && qGray(image.pixel(3 * w / 4, 3 * h / 4)) > 192;
}

TEST(PdfRenderDocument, ReportsPagesInDeviceIndependentPixels)
{
    PdfRenderDocument document;
    ASSERT_TRUE(
        document.load(writePdf("sizes.pdf", {{612, 792, 0}, {612, 792, 90}, {595.28, 841.89, 0}})));
    ASSERT_EQ(document.pageCount(), 3);
    EXPECT_EQ(document.pageSize(0), QSizeF(816, 1056));
    EXPECT_EQ(document.pageSize(1), QSizeF(1056, 816))
        << "a quarter-turned page is shown landscape";
    EXPECT_NEAR(document.pageSize(2).width(), 793.71, 0.01);
    EXPECT_NEAR(document.pageSize(2).height(), 1122.52, 0.01);
    EXPECT_TRUE(document.pageSize(3).isEmpty());
    EXPECT_TRUE(document.pageSize(-1).isEmpty());
    EXPECT_EQ(document.preferredZoom(0), 1.0);
}

TEST(PdfRenderDocument, RendersAtExactlyTheAskedSizeAndUpright)
{
    PdfRenderDocument document;
    ASSERT_TRUE(
        document.load(writePdf("render.pdf", {{612, 792, 0}, {612, 792, 90}, {612, 792, 270}})));
    const struct {
        const char* name;
        int page;
        QSize size;
    } cases[] = {
        {"natural aspect", 0, {255, 330}},  {"odd pixel sizes", 0, {101, 131}},
        {"aspect not kept", 0, {300, 100}}, {"rotated 90", 1, {330, 255}},
        {"rotated 270", 2, {330, 255}},
    };
    for (const auto& c : cases) {
        const QImage image = document.render(c.page, c.size);
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.size(), c.size) << c.name;
        EXPECT_TRUE(inkSitsTopLeft(image)) << c.name;
    }
    EXPECT_TRUE(document.render(3, {10, 10}).isNull());
    EXPECT_TRUE(document.render(0, {0, 10}).isNull());
}

TEST(PdfRenderDocument, RefusesLockedDamagedAndMissingFiles)
{
    const QString plain = writePdf("plain.pdf", {{612, 792, 0}});
    const auto dir = TessivoTest::make_temp_dir("bad");
    const std::string locked = (dir / "locked.pdf").string();
    ASSERT_TRUE(TessivoTest::encrypt_pdf_with_qpdf(plain.toStdString(), locked))
        << "qpdf is needed";
    const std::string pdf = TessivoTest::make_test_pdf({{612, 792, 0}});
    ASSERT_TRUE(TessivoTest::write_file_bytes(dir / "empty.pdf", ""));
    ASSERT_TRUE(TessivoTest::write_file_bytes(dir / "header-only.pdf", pdf.substr(0, 9)));
    ASSERT_TRUE(TessivoTest::write_file_bytes(dir / "garbage.pdf", std::string(4096, '\x5a')));

    for (const char* name :
         {"locked.pdf", "empty.pdf", "header-only.pdf", "garbage.pdf", "missing.pdf"}) {
        PdfRenderDocument document;
        EXPECT_FALSE(document.load(QString::fromStdString((dir / name).string()))) << name;
        EXPECT_EQ(document.pageCount(), 0) << name;
        EXPECT_TRUE(document.render(0, {10, 10}).isNull()) << name;
    }
}

}  // namespace
}  // namespace Tessivo
