#include "cli/run/documents/document_export.h"

#include "cli/run/comparable_path.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace Tessivo {
namespace {

TEST(UniqueExportPath, NeverTakesAnInputAnEarlierOutputOrWhereAskedAnExistingFile)
{
    const std::filesystem::path root =
        std::filesystem::canonical(TessivoTest::make_temp_dir("names"));
    const auto q = [&](const char* name) { return QString::fromStdString((root / name).string()); };
    for (const char* existing : {"scan.pdf", "scan_1bit.pdf", "Invoice.pdf", "taken"})
        ASSERT_TRUE(TessivoTest::write_file_bytes(root / existing, "x"));
    std::filesystem::create_directory_symlink(root, root / "link");
    std::filesystem::create_symlink(root / "gone.pdf", root / "dangling.pdf");
    const QSet<QString> inputs{comparablePath(q("scan.pdf")), comparablePath(q("scan_1bit.pdf")),
                               comparablePath(q("photo.PDF"))};
    struct Case {
        const char* name;
        QString path;
        bool avoidExisting;
        QString expected;
    };
    const Case cases[] = {
        {"named like an input: _1bit, then numbers", q("scan.pdf"), false, q("scan_1bit_2.pdf")},
        {"an input reached through a link", q("link/scan.pdf"), false, q("link/scan_1bit_2.pdf")},
        {"letter case makes another file", q("Photo.pdf"), false, q("Photo.pdf")},
        {"an existing file in folder output", q("Invoice.pdf"), true, q("Invoice_2.pdf")},
        {"an existing file in single-file output is replaced", q("Invoice.pdf"), false,
         q("Invoice.pdf")},
        {"a link leading nowhere in folder output", q("dangling.pdf"), true, q("dangling_2.pdf")},
        {"no extension", q("taken"), true, q("taken_2")},
        {"no base name", q(".pdf"), false, q("Document.pdf")},
    };
    for (const Case& c : cases) {
        QSet<QString> written;
        EXPECT_EQ(uniqueExportPath(c.path, inputs, written, c.avoidExisting), c.expected) << c.name;
        EXPECT_TRUE(written.contains(comparablePath(c.expected))) << c.name;
    }

    // Names taken earlier in the run stay taken, also for names differing in case only
    // through a link.
    QSet<QString> written;
    EXPECT_EQ(uniqueExportPath(q("doc.pdf"), inputs, written, true), q("doc.pdf"));
    EXPECT_EQ(uniqueExportPath(q("link/doc.pdf"), inputs, written, true), q("link/doc_2.pdf"));
    EXPECT_EQ(uniqueExportPath(q("DOC.pdf"), inputs, written, true), q("DOC.pdf"));
}

}  // namespace
}  // namespace Tessivo
