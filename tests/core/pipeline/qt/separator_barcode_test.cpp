#include "core/pipeline/qt/separator_barcode.h"

#include "core/analysis/pii/pii_category.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "tests/support/separator_sheets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tessivo {
namespace {

QImage sheet(const std::string& code)
{
    std::string error;
    QImage image = imageFromGrayBuffer(TessivoTest::separator_sheet(code, &error));
    EXPECT_EQ(error, "");
    return image;
}

// The 1-bit page of `gray` cut at 128; all white when `lost` (thresholding lost the bars).
std::vector<std::uint8_t> bitonalOf(const QImage& gray, bool lost)
{
    std::vector<std::uint8_t> bitonal;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) bitonal.push_back(line[x] < 128 && !lost ? 0 : 255);
    }
    return bitonal;
}

// The lookup both tessivo-cli's barcode split and the desktop's auto-split run: a separator
// found and named, pages that are none, and values holding personal data withheld whenever
// personal data is looked for. What each program makes of it: separator_sheets.h.
TEST(SeparatorBarcode, FindsSeparatorsAndWithholdsPersonalData)
{
    struct Row {
        const char* name;
        std::string text;  // the sheet's code; empty: none
        bool lost;         // the 1-bit page lost the code: only the gray page shows it
        const char* prefix;
        int piiMask;
        bool found;
        const char* value;
    };
    const int all = TessivoCore::kAllPiiCategories;
    const Row rows[] = {
        {"a separator", "INV 7/A", false, "", all, true, "INV_7_A"},
        {"the prefix in another case", "INV-7", false, "inv-", all, true, "INV-7"},
        {"read on the gray page", "INV-8", true, "", 0, true, "INV-8"},
        {"a page without a code", "", false, "", all, false, ""},
        {"a code without the prefix", "INV-7", false, "clm", all, false, ""},
        {"a code naming nothing", "///", false, "", all, false, ""},
        {"a social security number", "SSN 219-09-9999", false, "", all, true, ""},
        {"an address", "jane.doe@example.com", false, "", TessivoCore::PiiEmail, true, ""},
        {"a card number glued to its label", "CARD4539148803436467", false, "", all, true, ""},
        {"personal data not looked for", "SSN 219-09-9999", false, "", 0, true, "SSN_219-09-9999"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QImage gray = sheet(row.text);
        const SeparatorBarcode separator =
            findSeparatorBarcode(bitonalOf(gray, row.lost), gray.width(), gray.height(), gray,
                                 QString::fromLatin1(row.prefix), row.piiMask);
        EXPECT_EQ(separator.found, row.found);
        EXPECT_EQ(separator.value, QString::fromLatin1(row.value));
    }
}

}  // namespace
}  // namespace Tessivo
