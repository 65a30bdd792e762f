/*
 * Gives each watch-folder test a temporary root with an intake folder, cleared settings and short
 * waits, and supplies the documents the tests feed in. Pages are drawn as 8-bit grey images,
 * turned into file bytes by encodeImage or grayTiff, and put into the intake folder by drop, which
 * prepares them outside it. The output folder is only named here and not created.
 */
#include "tests/app/intake/watch/watch_folder_fixture.h"

#include "app/intake/watch/batch_worker.h"

#include "tests/support/documents/test_tiff.h"
#include "tests/support/gui_application.h"
#include "tests/support/test_environment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSettings>

#include <cstdlib>

namespace TessivoTest {

void WatchFolderTest::SetUp()
{
    ensure_gui_application();
    root_ = make_temp_dir("watch");
    ASSERT_FALSE(root_.empty());
    intake_ = root_ / "intake";
    output_ = root_ / "output";
    std::filesystem::create_directory(intake_);
    // The store outlives a single test, so entries left by an earlier one could otherwise change
    // what a worker does here.
    QSettings(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise")).clear();
    // Notification, rescan, decode retry and cut-short waits in milliseconds.
    setenv("TESSIVO_WATCH_FOLDER_TEST_TIMERS_MS", "20,60,20,5000", 1);
}

Tessivo::WatchFolderSettings WatchFolderTest::quickSettings() const
{
    Tessivo::WatchFolderSettings settings;
    settings.inputFolder = QString::fromStdString(intake_.string());
    settings.outputFolder = QString::fromStdString(output_.string());
    settings.ocrTextLayer = false;
    settings.autoDeskew = false;
    settings.cleanBorders = false;
    settings.removePunchHoles = false;
    return settings;
}

void WatchFolderTest::watch(Tessivo::BatchWorker& worker) const
{
    // A failed ASSERT returns only from this helper; the calling test goes on and meets the
    // failure in its own waits.
    ASSERT_TRUE(worker.configureWatchFolder(quickSettings()));
    worker.setWatching(true);
    worker.scanWatchFolder();
}

QString WatchFolderTest::intakeFile(const QString& name) const
{
    return QString::fromStdString(intake_.string()) + QLatin1Char('/') + name;
}

QString WatchFolderTest::outputFile(const QString& name) const
{
    return QString::fromStdString(output_.string()) + QLatin1Char('/') + name;
}

void WatchFolderTest::drop(const QString& name, const std::string& bytes, int ageSeconds)
{
    // The staging file lies under the same root as the intake folder, so the rename moves it in
    // one step and no pass sees it half written.
    const std::filesystem::path staging = root_ / "staging";
    ASSERT_TRUE(write_file_bytes(staging, bytes));
    QFile file(QString::fromStdString(staging.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The time is set before the rename, so the first pass that sees the file already finds its
    // final age. The tests rely on this for their oldest-first order.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                 QFileDevice::FileModificationTime));
    file.close();
    std::filesystem::rename(staging, intake_ / name.toStdString());
}

QStringList WatchFolderTest::outputs() const
{
    // Hidden files are listed too, so a dot file left behind in the output folder would make a
    // comparison fail.
    return QDir(QString::fromStdString(output_.string()))
        .entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QImage inkedPage(int width, int height, int dpi)
{
    QImage page(width, height, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    painter.setPen(QPen(Qt::black, 6));
    painter.drawRect(width / 8, height / 8, width * 3 / 4, height * 3 / 4);
    // At a height of 260 the bars start at 65 and follow every 21 rows up to 191, which gives
    // seven bars, each 6 rows high. The height must be at least 12, because a smaller one makes
    // the step 0.
    for (int y = height / 4; y < height * 3 / 4; y += height / 12)
        painter.fillRect(width / 5, y, width * 3 / 5, height / 40, Qt::black);
    // The painter has to let go of the image before the image is changed further and returned.
    painter.end();
    // QImage stores dots per metre, so 100 dpi becomes 100 / 0.0254, rounded to 3937.
    page.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.setDotsPerMeterY(qRound(dpi / 0.0254));
    return page;
}

QImage blankPage(int width, int height, int dpi)
{
    QImage page(width, height, QImage::Format_Grayscale8);
    page.fill(255);
    page.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.setDotsPerMeterY(qRound(dpi / 0.0254));
    return page;
}

std::string encodeImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

std::string grayTiff(const std::vector<QImage>& pages, int dpi)
{
    std::vector<TestTiffFrame> frames;
    for (const QImage& page : pages) {
        TestTiffFrame frame;
        frame.width = page.width();
        frame.height = page.height();
        frame.x_resolution = dpi;
        frame.y_resolution = dpi;
        // Rows are copied one at a time because QImage pads each scan line to a multiple of 4
        // bytes: a page 210 pixels wide has lines of 212 bytes, and the 2 extra must not reach the
        // frame.
        for (int y = 0; y < page.height(); ++y) {
            const uchar* row = page.constScanLine(y);
            frame.pixels.insert(frame.pixels.end(), row, row + page.width());
        }
        frames.push_back(std::move(frame));
    }
    const std::filesystem::path path = make_temp_dir("tiff") / "pages.tif";
    // A failed write gives an empty string, which callers can check for before they cut or drop
    // the bytes.
    if (!write_test_tiff(path.string(), frames)) return {};
    return read_file_bytes(path);
}

}  // namespace TessivoTest
