// A main window holding pages drawn in code, for the export tests: each page has a grey
// original with a few words on it, its 1-bit plane thresholded at 128, and OCR words already
// recognised, so that exports need no recogniser. Completion dialogs are answered with
// their texts kept.
#pragma once

#include "app/desktop/desktop_window.h"
#include "app/tools/export/unified_export_options.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_test_access.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <string>

namespace TessivoTest {

// A Grayscale8 page of `size` with `text` in large black letters at `textBox`.
QImage drawTextPage(QSize size, const QString& text, QRect textBox);

// A resident batch page from a grey original: the 1-bit plane at 128, `words` as its valid
// OCR result (one box per word, side by side across the top), swap id `swapId`.
Tessivo::BatchPage makeBatchPage(qint64 swapId, const QImage& original, const QStringList& words,
                                 int dpi = 300);

class ExportTest : public DesktopTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Tessivo::DesktopWindow& window() { return *owned; }
    QList<Tessivo::BatchPage>& records()
    {
        return TessivoTest::pageRecords(Tessivo::MainWindowTestAccess::batch(*owned));
    }
    // `count` pages 400 x 300 px at 300 dpi, page i reading "Alpha<i+1>" (1-based).
    void addPages(int count);
    // Answers the next completion dialog; its labels' texts land in `completion`.
    void expectCompletion();
    void run(const Tessivo::UnifiedExportOptions& options);
    // A fresh folder under the test's temporary root.
    std::filesystem::path folder(const std::string& label);

    QStringList completion;
    std::unique_ptr<Tessivo::DesktopWindow> owned;
};

// Texts of an external tool's standard output; fails the test when it does not run cleanly.
std::string toolOutput(const std::vector<std::string>& argv);

// The number of pages pdfinfo reports, -1 on failure.
int pdfPageCount(const std::filesystem::path& pdf);

}  // namespace TessivoTest
