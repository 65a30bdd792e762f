#include "cli/run/documents/document_grouping.h"

#include <gtest/gtest.h>

namespace Tessivo {
namespace {

// A page list from its separator marks: "" a plain page, "=" a page that starts a
// document without a value, anything else a page that starts one named by it.
std::vector<CliSwappedPage> pagesOf(const std::vector<QString>& marks)
{
    std::vector<CliSwappedPage> pages;
    for (const QString& mark : marks) {
        CliSwappedPage page;
        page.startsDocument = !pages.empty() && !mark.isEmpty();
        page.separatorValue = mark == QLatin1String("=") ? QString() : mark;
        pages.push_back(page);
    }
    return pages;
}

TEST(DocumentGrouping, DocumentsOpenAtSeparatorsAndGetUniqueNames)
{
    struct Case {
        const char* name;
        std::vector<QString> marks;
        bool splitBarcode;
        std::vector<QString> names;
        std::vector<QList<int>> pages;
    };
    const Case cases[] = {
        {"no separator: one document named after the first input",
         {"", "", ""},
         false,
         {"scan"},
         {{0, 1, 2}}},
        {"splitting without a separator numbers the document",
         {"", ""},
         true,
         {"scan_001"},
         {{0, 1}}},
        {"a leading document without value, then named ones",
         {"", "INV-7", "", "=", ""},
         true,
         {"scan_001", "INV-7", "scan_003"},
         {{0}, {1, 2}, {3, 4}}},
        {"a value on the first page names the first document",
         {"INV-1", "", "INV-2"},
         true,
         {"INV-1", "INV-2"},
         {{0, 1}, {2}}},
        {"names unique without regard to letter case",
         {"INV-7", "inv-7", "INV-7", "INV-7_2"},
         true,
         {"INV-7", "inv-7_2", "INV-7_3", "INV-7_2_2"},
         {{0}, {1}, {2}, {3}}},
        {"a per-cent sign in a name stays as it is",
         {"100%1", "100%1"},
         true,
         {"100%1", "100%1_2"},
         {{0}, {1}}},
    };
    for (const Case& c : cases) {
        const std::vector<CliSegment> documents =
            groupPagesIntoDocuments(pagesOf(c.marks), QStringLiteral("scan"), c.splitBarcode);
        ASSERT_EQ(documents.size(), c.names.size()) << c.name;
        for (std::size_t i = 0; i < documents.size(); ++i) {
            EXPECT_EQ(documents[i].name, c.names[i]) << c.name;
            EXPECT_EQ(documents[i].pageIndexes, c.pages[i]) << c.name;
        }
    }
    EXPECT_TRUE(groupPagesIntoDocuments({}, QStringLiteral("scan"), true).empty());
}

}  // namespace
}  // namespace Tessivo
