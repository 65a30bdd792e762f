#include "core/analysis/barcode/document_name.h"

#include "tests/core/analysis/barcode/case_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TessivoTest::PrintTo;

struct NameCase {
    const char* name;
    std::string text;
    std::string expected;
};

class DocumentNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(DocumentNameTest, GivesAPortableFileNameStem)
{
    const std::string result = TessivoCore::sanitize_document_name(GetParam().text);
    EXPECT_EQ(result, GetParam().expected);
    EXPECT_LE(result.size(), 64u);
}

const std::string k70Letters(70, 'k');
// 63 ASCII bytes, then "é" (C3 A9) as bytes 64 and 65 (counted from 1), then more.
const std::string kCutInsideCharacter = std::string(63, 'a') + "\xC3\xA9" + "tail";
const std::string kConThenLong = "CON." + std::string(70, 'x');
// A truncated sequence, then an overlong "/".
const std::string kMalformed =
    "a\xE2\x80"
    "b\xC0\xAF";

INSTANTIATE_TEST_SUITE_P(
    Names, DocumentNameTest,
    testing::Values(
        NameCase{"Empty", "", ""}, NameCase{"OnlyUnsafeDotsAndUnderscores", " ./_:\t._ ", ""},
        NameCase{"SeparatorsBecomeUnderscores", "A/B:C", "A_B_C"},
        NameCase{"EveryUnsafeCharacter", "a\"b*c/d:e<f>g?h\\i|j", "a_b_c_d_e_f_g_h_i_j"},
        NameCase{"ControlBytesAndDelete",
                 "a\x01\x1F"
                 "b\x7F"
                 "c",
                 "a_b_c"},
        NameCase{"RunOfSpacesIsOneUnderscore", "Invoice    2026", "Invoice_2026"},
        NameCase{"LeadingAndTrailingSpaces", "   Contract  ", "Contract"},
        NameCase{"LeadingDots", "..name", "name"}, NameCase{"UnderscoresAroundTrimmed", "_x_", "x"},
        NameCase{"SpaceAfterUnderscoreAddsNothing", "a_ b", "a_b"},
        NameCase{"TrailingDotsAndSpaces", "report. . ", "report"},
        NameCase{"InnerDotsKept", "v1.2.final", "v1.2.final"},
        NameCase{"NonAsciiBytesKept", "Rechnung März – Nr 5", "Rechnung_März_–_Nr_5"},
        NameCase{"CutTo64Bytes", k70Letters, k70Letters.substr(0, 64)},
        NameCase{"CutNeverSplitsACharacter", kCutInsideCharacter, std::string(63, 'a')},
        NameCase{"CutExposesTrailingSeparator", std::string(63, 'b') + "_c", std::string(63, 'b')},
        NameCase{"ReservedLowerCase", "con", "Doc_con"},
        NameCase{"ReservedWithExtension", "con.txt", "Doc_con.txt"},
        NameCase{"ReservedComPort", "Com7", "Doc_Com7"},
        NameCase{"ReservedLptPort", "lPt9.pdf", "Doc_lPt9.pdf"},
        NameCase{"ReservedPrnAuxNul", "aux", "Doc_aux"},
        NameCase{"ReservedConout", "conout$", "Doc_conout$"},
        NameCase{"ReservedConin", "CONIN$.x", "Doc_CONIN$.x"},
        NameCase{"ComZeroIsNotReserved", "COM0", "COM0"},
        NameCase{"ComTenIsNotReserved", "COM10", "COM10"},
        NameCase{"ConsoleIsNotReserved", "CONSOLE", "CONSOLE"},
        NameCase{"ReservedAfterCleaning", " nul ", "Doc_nul"},
        NameCase{"ReservedAndLong", kConThenLong, ("Doc_" + kConThenLong).substr(0, 64)},
        // Format characters vanish: none of them may make a name read other than it is.
        NameCase{"RightToLeftOverrideDropped", "INV-\u202Egnp.exe", "INV-gnp.exe"},
        NameCase{"BidiIsolatesAndMarksDropped", "\u2067A\u200FB\u2069", "AB"},
        NameCase{"ZeroWidthAndSoftHyphenDropped", "In\u200Bvoi\u00ADce\uFEFF", "Invoice"},
        NameCase{"FormatCharactersBeyondTheBmpDropped", "Tag\U000E0041\U000E007F", "Tag"},
        NameCase{"FormatOnlyIsEmpty", "\u202E\u2066\u200D", ""},
        NameCase{"C1ControlsAreControlBytes",
                 "a\xC2\x85"
                 "b\xC2\x9B"
                 "c",
                 "a_b_c"},
        // Characters just outside the format ranges stay.
        NameCase{"NeighboursOfFormatCharactersKept", "\u00AC\u2010\u2065\uFFFC\U0001D172",
                 "\u00AC\u2010\u2065\uFFFC\U0001D172"},
        NameCase{"MalformedUtf8PassesUnchanged", kMalformed, kMalformed}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

}  // namespace
