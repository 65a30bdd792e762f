/*
 * Checks how output names are handed out to intake files. A name is built from the base name,
 * "_1bit" and the extension, and a number from 2 upwards is added when another file already has
 * it. The first test writes nothing to disk, so its clashes come from reservations alone; the
 * second puts older files in the way.
 */
#include "app/intake/watch/batch_output_path.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using Tessivo::BatchQueueItem;
using Tessivo::reserveBatchOutputPath;

// Fills in the path alone, which is enough for these tests to tell one intake file from another.
BatchQueueItem intakeItem(const QString& path)
{
    BatchQueueItem item;
    item.path = path;
    return item;
}

// Reservations live as long as the process: every test uses folders of its own.
TEST(BatchOutputPath, NamesFollowTheBaseNameAndCountFromTwoOnAClash)
{
    const QString root = QString::fromStdString(TessivoTest::make_temp_dir("names").string());
    const QDir out(root + QStringLiteral("/out"));
    const QString in = root + QStringLiteral("/in/");
    const BatchQueueItem pdf = intakeItem(in + QStringLiteral("scan.pdf"));
    const BatchQueueItem tif = intakeItem(in + QStringLiteral("scan.tif"));
    const BatchQueueItem upper = intakeItem(in + QStringLiteral("SCAN.png"));
    const BatchQueueItem dotted = intakeItem(in + QStringLiteral("a.b.c.pdf"));
    // "%1" is a placeholder for QString::arg, so a name assembled that way could lose or change
    // it.
    const BatchQueueItem percent = intakeItem(in + QStringLiteral("100%1 done.png"));

    struct Row {
        const char* name;
        const BatchQueueItem& item;
        QString base;
        QString extension;
        QString expected;
    };
    // The rows build on one another and must stay in this order. SCAN.png gets number 3 because
    // the two earlier files hold the plain name and number 2, while ".tif" is counted separately
    // and starts plain again.
    const Row rows[] = {
        {"first", pdf, "scan", ".pdf", "scan_1bit.pdf"},
        {"another file, same base", tif, "scan", ".pdf", "scan_1bit_2.pdf"},
        {"the first file again", pdf, "scan", ".pdf", "scan_1bit.pdf"},
        {"the second again", tif, "scan", ".pdf", "scan_1bit_2.pdf"},
        {"first to ask for this extension", tif, "scan", ".tif", "scan_1bit.tif"},
        {"names compared without case", upper, "SCAN", ".pdf", "SCAN_1bit_3.pdf"},
        {"dots kept but the last", dotted, "a.b.c", ".pdf", "a.b.c_1bit.pdf"},
        {"per-cent sign kept", percent, "100%1 done", ".csv", "100%1 done_1bit.csv"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(reserveBatchOutputPath(out, row.base, row.extension, row.item),
                  out.filePath(row.expected))
            << row.name;
    }
}

TEST(BatchOutputPath, FilesOfEarlierRunsAreNeverOverwritten)
{
    const QString root = QString::fromStdString(TessivoTest::make_temp_dir("earlier").string());
    const QDir out(root);
    ASSERT_TRUE(TessivoTest::write_file_bytes((root + "/scan_1bit.pdf").toStdString(), "old"));
    ASSERT_TRUE(TessivoTest::write_file_bytes((root + "/scan_1bit_2.pdf").toStdString(), "old"));
    const BatchQueueItem item = intakeItem(root + QStringLiteral("/in/scan.pdf"));

    const QString first = reserveBatchOutputPath(out, "scan", ".pdf", item);
    // The plain name and number 2 are taken on disk, which leaves 3.
    EXPECT_EQ(first, out.filePath("scan_1bit_3.pdf"));
    // Once written, the name is the file's own: a changed version replaces it.
    ASSERT_TRUE(TessivoTest::write_file_bytes(first.toStdString(), "ours"));
    EXPECT_EQ(reserveBatchOutputPath(out, "scan", ".pdf", item), first);
}

}  // namespace
