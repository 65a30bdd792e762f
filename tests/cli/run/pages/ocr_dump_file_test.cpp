/*
 * Checks the tab-separated dump of recognised words, first the text of a single row and then the
 * file as a whole. A dump is opened on a target path, takes rows page by page, and puts its
 * content in place of the target on close.
 */
#include "cli/run/pages/ocr_dump_file.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace Tessivo {
namespace {

TEST(OcrDumpRow, TwelveTabSeparatedFieldsWithFixedDecimals)
{
    OcrPageResult result;
    result.engineUsed = 1;
    result.elapsedMs = 1234.56;
    result.bitonalConditioned = true;
    OcrWordBox word;
    // The tab inside the word comes out as a space, since a raw tab would split the text field and
    // shift the columns after it.
    word.text = QString::fromUtf8("na\xC3\xAFve\tword");
    word.x = 10.25f;
    word.y = 3.0f;
    // One decimal is kept, so 99.96 rounds up to 100.0 and the height 0.04 down to 0.0.
    word.width = 99.96f;
    word.height = 0.04f;
    word.confidence = 0.98765f;
    word.handwritten = true;
    // 10.25 lies exactly between 10.2 and 10.3: printf's rounding gives the even digit.
    EXPECT_EQ(ocrDumpRow(7, QString::fromUtf8("sc\xC3\xA4n.pdf"), result, word),
              "7\tsc\xC3\xA4n.pdf\tneural\t1234.6\t1\tna\xC3\xAFve word\t0.988\t1\t10.2\t3.0\t100.0"
              "\t0.0\n");

    result.engineUsed = 0;
    result.bitonalConditioned = false;
    word.confidence = -1.0f;
    word.handwritten = false;
    EXPECT_TRUE(ocrDumpRow(1, QStringLiteral("a.png"), result, word)
                    .startsWith("1\ta.png\twindows\t1234.6\t0\tna\xC3\xAFve word\t-1.000\t0\t"));
}

// The file the dump names (perhaps also reached by another name) keeps its bytes until the
// dump is closed, and then holds the whole dump.
TEST(OcrDumpFile, ReplacesItsTargetOnlyWhenClosed)
{
    const std::filesystem::path folder = TessivoTest::make_temp_dir("dump");
    const std::filesystem::path target = folder / "words.tsv";
    ASSERT_TRUE(TessivoTest::write_file_bytes(target, "earlier bytes"));
    // A second name for the same file data shows whether the dump replaces the file or writes into
    // it: writing in place would change other.tsv too.
    std::filesystem::create_hard_link(target, folder / "other.tsv");
    OcrPageResult result;
    OcrWordBox word;
    word.text = QStringLiteral("word");
    result.words = {word};

    OcrDumpFile dump;
    ASSERT_TRUE(dump.open(QString::fromStdString(target.string())));
    dump.writeRows(1, QStringLiteral("a.png"), result, {});
    EXPECT_EQ(TessivoTest::read_file_bytes(target), "earlier bytes");
    dump.close();
    EXPECT_TRUE(TessivoTest::read_file_bytes(target).starts_with("page\tsource\t"));
    EXPECT_NE(TessivoTest::read_file_bytes(target).find("1\ta.png\twindows"), std::string::npos);
    // The other name still leads to the old data, so close put a new file under the target name.
    EXPECT_EQ(TessivoTest::read_file_bytes(folder / "other.tsv"), "earlier bytes");
    EXPECT_FALSE(dump.isOpen());
}

}  // namespace
}  // namespace Tessivo
