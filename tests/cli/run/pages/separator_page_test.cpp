// tessivo-cli's page preparation on the separator sheets every program is held to
// (separator_sheets.h), under --split-barcode --remove-separator --redact-pii all.
#include "cli/run/pages/page_preparation.h"

#include "core/analysis/pii/pii_category.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "tests/cli/run/pages/stream_test_run.h"
#include "tests/support/separator_sheets.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace Tessivo {
namespace {

// Runs each shared sheet through the page preparation and compares the page's fate, whether a
// separator was found, and the value read from it.
TEST(SeparatorPage, SeparatorSheetsAsEveryProgramSplitsThem)
{
    CliRunSettings settings = TessivoTest::crisp_pdfa_settings();
    settings.splitBarcode = true;
    settings.removeSeparator = true;
    // Every category of personal data is masked as well, so the separator results must hold with
    // redaction switched on.
    settings.piiMask = TessivoCore::kAllPiiCategories;
    TessivoTest::StreamTestRun run(settings);
    for (const TessivoTest::SeparatorSheetCase& c : TessivoTest::separator_sheet_cases()) {
        SCOPED_TRACE(c.name);
        LoadedPage page;
        // The sheet is drawn anew for each case because prepareBitonalPage is handed the page by
        // move.
        page.image = imageFromGrayBuffer(TessivoTest::separator_sheet(c.code));
        page.dpi = 300;
        PageRecognitionInput recognition;
        const PreparedPage prepared =
            prepareBitonalPage(std::move(page), PageOfFile{QStringLiteral("sheet.png"), 1},
                               run.preparation, recognition);
        // With removeSeparator set, a separating sheet gets the fate Separator; a sheet whose code
        // doesn't separate must be kept as an ordinary page.
        EXPECT_EQ(prepared.fate,
                  c.separates ? PreparedPage::Fate::Separator : PreparedPage::Fate::Kept);
        EXPECT_EQ(prepared.separator.found, c.separates);
        // The value is compared for sheets that don't separate too.
        EXPECT_EQ(prepared.separator.value.toStdString(), c.value);
    }
}

}  // namespace
}  // namespace Tessivo
