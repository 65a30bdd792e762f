/*
 * Drives the start-up steps against real widgets and a running event loop: the order of import,
 * recovery offer and snapshot, the way the first window opens, the import of command-line paths,
 * and the capture that writes a window to an image and ends the run. The row tables build a fresh
 * context or window for each row, so that one row leaves nothing behind for the next. The capture
 * is queued with a timer before app.exec() is entered, because its result is the exit code of the
 * running loop. The stored program settings are state shared between rows, which the window test
 * clears each time.
 */
#include "app/shell/startup/startup_actions.h"

#include "app/shell/settings_stores.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/test_environment.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

using Tessivo::MainWindowTestAccess;
using Tessivo::StartupOptions;

class StartupActions : public TessivoTest::DesktopTest {};

TEST_F(StartupActions, RunInTimerOrderAndTheRecoveryOfferOnlyWithoutFilesPreviewOrSnapshot)
{
    struct Row {
        const char* name;
        StartupOptions options;
        QStringList expected;
    };
    const QString file = QStringLiteral("/tmp/scan.pdf");
    const QString png = QStringLiteral("out.png");
    // The options are snapshot path, split preview and files, in that order. Recovery is expected
    // only where all three are unset. A snapshot alone imports nothing, but together with a file
    // or the split preview it comes after the import.
    const Row rows[] = {
        {"nothing", {}, {QStringLiteral("recovery")}},
        {"files", {{}, false, {file}}, {QStringLiteral("import")}},
        {"split preview alone", {{}, true, {}}, {QStringLiteral("import")}},
        {"snapshot", {png, false, {}}, {QStringLiteral("snapshot")}},
        {"snapshot and a file",
         {png, false, {file}},
         {QStringLiteral("import"), QStringLiteral("snapshot")}},
        {"snapshot and split preview",
         {png, true, {}},
         {QStringLiteral("import"), QStringLiteral("snapshot")}},
    };
    for (const Row& row : rows) {
        QObject context;
        QStringList calls;
        // The import receives a callback to report its end. Calling it at once plays an import
        // that finishes immediately, and the last two rows then expect the snapshot logged behind
        // it.
        Tessivo::scheduleStartupActions(&context, row.options,
                                        {[&](const std::function<void()>& done) {
                                             calls << QStringLiteral("import");
                                             done();
                                         },
                                         [&] { calls << QStringLiteral("recovery"); },
                                         [&] { calls << QStringLiteral("snapshot"); }});
        // Every start-up timer is due before this one.
        bool allDue = false;
        QTimer::singleShot(500, &context, [&] { allDue = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return allDue; }, 10000)) << row.name;
        // The whole list is compared, so a step that ran twice or should not have run at all fails
        // the row just as a missing one does.
        EXPECT_EQ(calls, row.expected) << row.name;
    }
}

TEST_F(StartupActions, WindowOpensMaximizedUnlessStoredOtherwiseAndPlainForASnapshot)
{
    // Differs from the 300 x 200 window below in size, so a match shows that the stored geometry
    // was applied.
    const QRect stored(120, 90, 640, 480);
    struct Row {
        const char* name;
        bool storeGeometry;
        QVariant storedMaximized;  // invalid: key absent
        QString snapshot;
        bool maximized;
        // Checked against geometry() for a plain window and normalGeometry() for a maximized one.
        // The fresh installation row is maximized with nothing to restore, so there the geometry
        // is not compared.
        bool geometryRestored;
    };
    const Row rows[] = {
        {"fresh installation", false, {}, {}, true, false},
        {"maximized stored as false", true, false, {}, false, true},
        {"geometry restored under a maximized window", true, true, {}, true, true},
        {"snapshot reads nothing", true, false, QStringLiteral("out.png"), false, false},
    };
    for (const Row& row : rows) {
        {
            // This object goes out of scope before the window is shown, so showStartupWindow has
            // to find the values in the store itself.
            Tessivo::ProgramSettings settings;
            settings.clear();
            if (row.storeGeometry) {
                // Never shown: it only turns the rectangle into the byte format that
                // QWidget::saveGeometry produces.
                QWidget model;
                model.setGeometry(stored);
                settings.setValue(QStringLiteral("window/geometry"), model.saveGeometry());
            }
            // An invalid variant leaves the key out, which keeps "absent" apart from a stored
            // false: the first opens maximized, the second does not.
            if (row.storedMaximized.isValid())
                settings.setValue(QStringLiteral("window/maximized"), row.storedMaximized);
        }
        QWidget window;
        window.resize(300, 200);
        Tessivo::showStartupWindow(window, {row.snapshot, false, {}});
        // The window system applies position and state when the window appears, so they are read
        // only after it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << row.name;
        EXPECT_EQ(window.isMaximized(), row.maximized) << row.name;
        if (!row.maximized) {
            // Compares two truths: the snapshot row has a stored geometry but expects false, so
            // the window must not have taken it.
            EXPECT_EQ(window.geometry() == stored, row.geometryRestored) << row.name;
        } else if (row.geometryRestored) {
            // A maximized window reports the screen's area as its geometry. The stored rectangle
            // is what it would return to, and normalGeometry() holds that.
            EXPECT_EQ(window.normalGeometry(), stored) << row.name;
        }
    }
}

TEST_F(StartupActions, SplitPreviewChecksTheSplitViewOnlyWhenTheBatchHoldsPages)
{
    struct Row {
        const char* name;
        bool splitPreview;
        int pages;
        bool checked;
    };
    const Row rows[] = {
        {"preview with a page", true, 1, true},
        {"preview of an empty batch", true, 0, false},
        {"pages without preview", false, 2, false},
    };
    for (const Row& row : rows) {
        Tessivo::DesktopWindow window;
        const QAction* splitView = TessivoTest::menuItem(window, QStringLiteral("&View|Split"));
        // The pages are put straight into the batch, so the test needs no files and no import.
        // Each page gets an id of its own, starting at 1.
        for (int i = 0; i < row.pages; ++i) {
            Tessivo::BatchPage page;
            page.swapId = i + 1;
            TessivoTest::pageRecords(MainWindowTestAccess::batch(window)).append(page);
        }
        // With no paths given, only the pages already in the batch and the flag can decide whether
        // the view is switched.
        Tessivo::deferredStartupImport(window, {}, row.splitPreview);
        EXPECT_EQ(splitView->isChecked(), row.checked) << row.name;
    }
}

// A folder named on the command line brings its document files, in name order and without
// its subfolders, as a dropped folder does; the trailing slash of a typed path changes
// nothing.
TEST_F(StartupActions, FoldersOnTheCommandLineImportTheirDocumentFiles)
{
    const QDir root(QString::fromStdString(TessivoTest::make_temp_dir("startup").string()));
    ASSERT_TRUE(root.mkpath(QStringLiteral("scans/sub")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("empty")));
    QImage page(60, 40, QImage::Format_Grayscale8);
    page.fill(200);
    // b.png is written before A.png, so the expected order is not that of creation. The image in
    // the subfolder must not turn up in any row.
    for (const char* name : {"scans/b.png", "scans/A.png", "scans/sub/c.png", "single.png"})
        ASSERT_TRUE(page.save(root.filePath(QString::fromLatin1(name))));
    // A file that is no document sits beside the images and must be left out without a warning.
    ASSERT_TRUE(TessivoTest::write_file_bytes(
        root.filePath(QStringLiteral("scans/notes.txt")).toStdString(), "not a page"));
    const QString scans = root.filePath(QStringLiteral("scans"));
    const QString single = root.filePath(QStringLiteral("single.png"));

    struct Row {
        const char* name;
        QStringList arguments;
        QStringList pages;
    };
    // Name order holds within a folder, not over the whole list: in the third row single.png stays
    // ahead of A.png and b.png, though it sorts behind both, because it was named first.
    const Row rows[] = {
        {"folder", {scans}, {"A.png", "b.png"}},
        {"folder with a trailing slash", {scans + QLatin1Char('/')}, {"A.png", "b.png"}},
        {"file, then folder", {single, scans}, {"single.png", "A.png", "b.png"}},
        {"folder without documents", {root.filePath(QStringLiteral("empty"))}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Tessivo::DesktopWindow window;
        Tessivo::deferredStartupImport(window, row.arguments, false);
        // The pages may be read only once the import's long task has ended; before that the list
        // could still be incomplete.
        MainWindowTestAccess::finishLongTask(window);
        QStringList names;
        for (const Tessivo::BatchPage& page :
             TessivoTest::pageRecords(MainWindowTestAccess::batch(window)))
            names.append(page.sourceName);
        EXPECT_EQ(names, row.pages);
        // No "Could not load" warning.
        EXPECT_TRUE(prompts.asked().isEmpty());
    }
}

TEST_F(StartupActions, SnapshotEndsTheEventLoopWithoutClosingTheWindow)
{
    Tessivo::DesktopWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A window that would ask before closing, or refuse: the snapshot must end the run anyway.
    TessivoTest::pageRecords(MainWindowTestAccess::batch(window)).append(Tessivo::BatchPage{});
    MainWindowTestAccess::batch(window).setUnsavedChanges(true);
    const QString png =
        QString::fromStdString((TessivoTest::test_root() / "tmp" / "w.png").string());

    QApplication& app = *qApp;
    // Fires only once exec() runs. An exit requested before the loop has started would have no
    // effect, and the test would then wait for the 20 second timer.
    QTimer::singleShot(0, &window, [&] { Tessivo::captureUiSnapshot(window, app, png); });
    QTimer::singleShot(20000, &window, [&] { app.exit(99); });  // ends a run that went wrong
    EXPECT_EQ(app.exec(), 0);

    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(prompts.asked().isEmpty());
    // This is the key from which a later start restores its window, so a snapshot run must leave
    // it unwritten.
    EXPECT_FALSE(Tessivo::ProgramSettings().contains(QStringLiteral("window/geometry")));
    // A missing or unreadable file gives a null image of size 0 x 0, so this also checks that the
    // picture was written.
    EXPECT_EQ(QImage(png).size(), window.size());
}

// The snapshot keeps the outputs' rule: a read-only file is refused, kept, and the run ends
// with exit code 1; a link is replaced by the image, never written through.
TEST_F(StartupActions, SnapshotRefusesAReadOnlyFileAndReplacesALink)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::filesystem::path folder = TessivoTest::make_temp_dir("snapshots");
    const std::filesystem::path locked = folder / "locked.png";
    ASSERT_TRUE(TessivoTest::write_file_bytes(locked, "earlier"));
    // The file cannot be opened for writing now, but its folder still is writable, so replacing
    // the file by a rename would succeed. The refusal therefore has to come from looking at the
    // file's own permissions.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    // Lies in a folder of its own, so the link leads out of the snapshot folder and a write
    // through it would show in this file.
    const std::filesystem::path victim = TessivoTest::make_temp_dir("victim") / "victim.png";
    ASSERT_TRUE(TessivoTest::write_file_bytes(victim, "victim"));
    const std::filesystem::path link = folder / "link.png";
    std::filesystem::create_symlink(victim, link);

    QApplication& app = *qApp;
    // Exit code 1 stands for the refused file, 0 for the replaced link. One window serves both
    // runs, since the capture ends the loop without closing it.
    for (const auto& [path, code] : {std::pair{locked, 1}, std::pair{link, 0}}) {
        const QString png = QString::fromStdString(path.string());
        // The lambda holds png by reference, which works because exec() returns before this turn
        // of the loop ends.
        QTimer::singleShot(0, &window, [&] { Tessivo::captureUiSnapshot(window, app, png); });
        EXPECT_EQ(app.exec(), code) << path;
    }
    EXPECT_EQ(TessivoTest::read_file_bytes(locked), "earlier");
    EXPECT_EQ(TessivoTest::read_file_bytes(victim), "victim");
    // The name must now belong to a regular file holding the picture, while the former target
    // keeps its bytes.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(QImage(QString::fromStdString(link.string())).size(), window.size());
}

// The import writes its counts ("All (4)") and the snapshot follows at once: the picture
// shows the texts in the room the layouts give them afterwards, not cut to the old texts'.
TEST_F(StartupActions, SnapshotShowsTheLayoutsFollowingTextsJustSet)
{
    QWidget window;
    auto* outer = new QVBoxLayout(&window);
    auto* card = new QWidget(&window);
    outer->addWidget(card);
    // The stretches here and in the row take up the spare room, so the label gets just the width
    // of its size hint. The width check below relies on that.
    outer->addStretch(1);
    auto* row = new QHBoxLayout(card);
    auto* label = new QLabel(QStringLiteral("All"), card);
    row->addWidget(label);
    row->addStretch(1);
    window.resize(400, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString png =
        QString::fromStdString((TessivoTest::test_root() / "tmp" / "w.png").string());

    QApplication& app = *qApp;
    // Text and capture share one callback, so no event is handled between them. The layout update
    // that setText asks for is still pending when the capture begins.
    QTimer::singleShot(0, &window, [&] {
        label->setText(QStringLiteral("All pages of the batch (4)"));
        Tessivo::captureUiSnapshot(window, app, png);
    });
    QTimer::singleShot(20000, &window, [&] { app.exit(99); });  // ends a run that went wrong
    ASSERT_EQ(app.exec(), 0);

    EXPECT_EQ(label->width(), label->sizeHint().width());
    // Lets any layout work still pending finish, so that grab() shows the settled window. Both
    // images are brought to one pixel format, as images of different formats do not compare equal.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QImage(png).convertToFormat(QImage::Format_RGB32) ==
                window.grab().toImage().convertToFormat(QImage::Format_RGB32))
        << "the snapshot differs from the settled window";
}

}  // namespace
