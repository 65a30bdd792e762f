// A watch-folder test: its own intake and output folders, an empty settings store, short
// watch-folder waits, and pages drawn in code.
#pragma once

#include "app/intake/watch/watch_folder_settings.h"
#include "tests/app/intake/qt_test_printers.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

namespace Tessivo {
class BatchWorker;
}

namespace TessivoTest {

class WatchFolderTest : public testing::Test {
protected:
    void SetUp() override;

    // PDF output, no text layer, no cleanups: the quickest settings that still run every
    // step of a file.
    Tessivo::WatchFolderSettings quickSettings() const;

    // Configures `worker` with quickSettings, switches watching on and makes a pass.
    void watch(Tessivo::BatchWorker& worker) const;

    QString intakeFile(const QString& name) const;
    QString outputFile(const QString& name) const;
    // Writes `bytes` beside the intake folder and renames it in, so that it appears
    // complete; `age` seconds before now becomes its modification time.
    void drop(const QString& name, const std::string& bytes, int ageSeconds = 0);
    // The file names in the output folder, sorted.
    QStringList outputs() const;

    std::filesystem::path root_;
    std::filesystem::path intake_;
    std::filesystem::path output_;
};

// A white page with a black frame and bars, `dpi` stored in the image.
QImage inkedPage(int width, int height, int dpi);
// A white page.
QImage blankPage(int width, int height, int dpi);
// The image encoded in `format` ("PNG", "BMP", ...).
std::string encodeImage(const QImage& image, const char* format);
// An 8-bit grey multi-page TIFF of these pages.
std::string grayTiff(const std::vector<QImage>& pages, int dpi);

}  // namespace TessivoTest
