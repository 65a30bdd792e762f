/*
 * Feeds argument lists to the start-up parser and compares the snapshot path, the split preview
 * flag and the files it returns. Two real files in a temporary folder, one of them with a leading
 * dash in its name, show that existing on disk does not turn a dashed argument into a file to
 * import. The test moves the process into that folder and a small guard moves it back.
 */
#include "app/shell/startup/startup_options.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using Tessivo::parseStartupArguments;
using Tessivo::StartupOptions;

TEST(StartupOptions, ReadsSnapshotSplitPreviewAndPathsInOrder)
{
    const QString folder = QString::fromStdString(TessivoTest::make_temp_dir("args").string());
    const QString scan = folder + QStringLiteral("/scan.pdf");
    const QString dashed = folder + QStringLiteral("/-dashed.png");
    // Opening for writing is enough to create the files; they stay empty.
    for (const QString& path : {scan, dashed}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Working in the folder makes "-dashed.png" a real relative path.
    const QString workingFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    // The working folder belongs to the whole process, so the destructor restores it on every way
    // out of the test; otherwise later tests would run in the temporary folder.
    struct RestoreWorkingFolder {
        QString path;
        ~RestoreWorkingFolder() { QDir::setCurrent(path); }
    } restore{workingFolder};

    struct Row {
        const char* name;
        QStringList arguments;  // after the program
        QString snapshot;
        bool splitPreview;
        QStringList files;
    };
    const QString missing = folder + QStringLiteral("/missing.tif");
    // The snapshot option takes exactly the one argument behind it: "--ui-snapshot out.png
    // scan.pdf" gives the path out.png and the file scan.pdf. With nothing behind it, the path
    // stays empty and the files named earlier are kept.
    const Row rows[] = {
        {"nothing", {}, {}, false, {}},
        {"a file and a folder", {scan, folder}, {}, false, {scan, folder}},
        {"a missing path is kept for the import to name",
         {missing, scan},
         {},
         false,
         {missing, scan}},
        {"snapshot takes the next argument",
         {QStringLiteral("--ui-snapshot"), QStringLiteral("out.png"), scan},
         QStringLiteral("out.png"),
         false,
         {scan}},
        {"snapshot path is consumed even when it exists",
         {QStringLiteral("--ui-snapshot"), scan},
         scan,
         false,
         {}},
        {"a lone snapshot option is ignored",
         {scan, QStringLiteral("--ui-snapshot")},
         {},
         false,
         {scan}},
        {"split preview alone", {QStringLiteral("--split-preview")}, {}, true, {}},
        {"an existing path starting with a dash is never imported",
         {QStringLiteral("-dashed.png"), QStringLiteral("--verbose")},
         {},
         false,
         {}},
        {"options are case-sensitive", {QStringLiteral("--Split-Preview")}, {}, false, {}},
    };
    for (const Row& row : rows) {
        // Argument 0 names an existing file but is the program, never a start-up file.
        const StartupOptions options = parseStartupArguments(QStringList{scan} + row.arguments);
        // QString treats null and empty as equal, so the rows with {} accept either.
        EXPECT_EQ(options.snapshotPath, row.snapshot) << row.name;
        EXPECT_EQ(options.splitPreview, row.splitPreview) << row.name;
        EXPECT_EQ(options.startupFiles, row.files) << row.name;
    }
}

}  // namespace
