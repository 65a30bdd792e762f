// The main window's control of the watch folder: configuring the worker through the
// settings dialog, the watch button switching monitoring on and off, and the report of a
// finished job.

#include "app/desktop/desktop_features.h"
#include "app/intake/watch/batch_worker.h"
#include "app/tools/watch_folder/watch_folder_dialog.h"
#include "tests/app/workspace/batch_fixture.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QThreadPool>

#include <cstdlib>

namespace TessivoTest {
namespace {

// Drives the watch button and the configure entry of a real main window, with a real worker that
// turns PNG pages from a temporary intake folder into PDFs. A test first drops its pages and
// queues the reply to the settings dialog, then clicks, and waits until the status bar shows the
// report of the job. The status bar is the shared channel: a new message replaces the old one, so
// tests that expect silence clear it first. Faults are injected through environment variables,
// which have to be set before the job starts its engine.
const QString kGreen =
    QStringLiteral("background-color: #059669; color: white; border-color: #10b981;");

class WatchFolderControl : public BatchWindowTest {
protected:
    void SetUp() override
    {
        // The worker reads its waits when the window builds it.
        setenv("TESSIVO_WATCH_FOLDER_TEST_TIMERS_MS", "20,60,20,5000", 1);
        BatchWindowTest::SetUp();
        root = make_temp_dir("watch");
        intake = QString::fromStdString((root / "intake").string());
        output = QString::fromStdString((root / "output").string());
        // The intake folder must exist, because the worker refuses a missing one. The output
        // folder is left out on purpose, so that a test can see it being created.
        std::filesystem::create_directory(root / "intake");
    }

    Tessivo::BatchWorker& worker()
    {
        return *TessivoTest::windowPart<Tessivo::BatchWorker>(*window);
    }
    QPushButton& button()
    {
        return *TessivoTest::windowPart<QPushButton>(*window, "watchFolderButton");
    }
    // Gives what is on show at this moment. The job reports from the background, so tests for its
    // report wait on this text and do not read it once.
    QString status() { return window->statusBar()->currentMessage(); }

    // The next settings dialog gets these folders typed and is saved, or is cancelled.
    void answerDialog(const QString& intakeText, const QString& outputText, bool save = true)
    {
        // The folder texts are captured by copy, because the handler runs later, inside the click
        // or menu command, when the arguments of this call are gone.
        prompts.handleDialog([=, this](QDialog& dialog) {
            auto& form = static_cast<Tessivo::WatchFolderDialog&>(dialog);
            // Noted before anything is typed, so a test can see which folder the form was opened
            // with.
            shownIntake = form.intakeEdit->text();
            if (!save) return int(QDialog::Rejected);
            form.intakeEdit->setText(intakeText);
            form.outputEdit->setText(outputText);
            // The quickest job: no text layer, no cleanups.
            form.ocrLayerCheck->setChecked(false);
            form.autoDeskewCheck->setChecked(false);
            form.cleanBordersCheck->setChecked(false);
            form.punchHolesCheck->setChecked(false);
            form.validateAndAccept();
            // Hands back the form's own result. If its check refuses the folders this is not
            // Accepted, and the window sees an unsaved dialog.
            return form.result();
        });
    }

    // A page with dark bars, so that it is not skipped as blank.
    void dropPage(const QString& name)
    {
        QImage page(300, 400, QImage::Format_Grayscale8);
        page.fill(255);
        QPainter painter(&page);
        // Draws seven bars, at y = 60, 100 and so on up to 300, each 220 by 12 pixels. That is
        // 18480 of 120000 pixels, about 15 percent ink.
        for (int y = 60; y < 340; y += 40) painter.fillRect(40, y, 220, 12, Qt::black);
        // The painter has to let go of the image before its resolution is set and it is saved.
        painter.end();
        // QImage counts dots per metre, so 150 dpi becomes 150 / 0.0254 = 5905.5, rounded to 5906.
        page.setDotsPerMeterX(qRound(150 / 0.0254));
        page.setDotsPerMeterY(qRound(150 / 0.0254));
        // An ASSERT inside a helper ends the helper and not the calling test, which would go on
        // without the page.
        ASSERT_TRUE(page.save(intake + QLatin1Char('/') + name, "PNG"));
    }

    std::filesystem::path root;
    QString intake;
    QString output;
    QString shownIntake;
};

// Follows the button through a full cycle: the first click has no settings yet and opens the
// dialog, saving it starts the watching at once, and the second click stops it.
TEST_F(WatchFolderControl, FirstClickConfiguresThenWatchesAndReportsTheJob)
{
    dropPage(QStringLiteral("waiting.png"));
    answerDialog(intake, output);
    button().click();

    EXPECT_TRUE(button().isChecked());
    EXPECT_EQ(button().text(), QStringLiteral("Watch: ON"));
    EXPECT_EQ(button().styleSheet(), kGreen);
    EXPECT_TRUE(worker().watching());
    // The settings typed into the form must have reached the worker. The text layer switched off
    // by the dialog reply stands for the options.
    EXPECT_EQ(worker().watchFolderSettings().inputFolder, intake);
    EXPECT_FALSE(worker().watchFolderSettings().ocrTextLayer);

    // The page that was already waiting is processed and reported.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return status().startsWith(QStringLiteral("Watch Folder processed")); }, 120000));
    // Time and speed differ from run to run, so the pattern fixes the wording, the page count and
    // one decimal and leaves the digits open.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Watch Folder processed 1 page\\(s\\) in \\d+\\.\\d s "
                                          "\\(\\d+\\.\\d pages/sec\\)\\.$"))
            .match(status())
            .hasMatch())
        << status().toStdString();
    // isHidden() tells whether the bar itself was hidden. isVisible() would also be false when
    // just the window around it is not shown.
    EXPECT_TRUE(TessivoTest::windowPart<QProgressBar>(*window, "watchProgressBar")->isHidden());
    // The PDF takes the stem of the scan with "_1bit" added, so waiting.png gives
    // waiting_1bit.pdf.
    EXPECT_TRUE(std::filesystem::exists(root / "output" / "waiting_1bit.pdf"));

    // No dialog reply is queued for this click, since switching off has nothing to ask.
    button().click();
    EXPECT_FALSE(button().isChecked());
    EXPECT_EQ(button().text(), QStringLiteral("Watch: OFF"));
    EXPECT_TRUE(button().styleSheet().isEmpty());
    EXPECT_FALSE(worker().watching());
    EXPECT_EQ(status(), QStringLiteral("Watch folder monitoring disabled."));
}

// Here the settings are saved through the menu first, which does not start the watching. That
// leaves room to make the output folder read-only before the button starts the job.
TEST_F(WatchFolderControl, AFileThatCannotBeWrittenIsNamedWithItsCauseInTheReport)
{
    dropPage(QStringLiteral("scan.png"));
    answerDialog(intake, output);
    TessivoTest::menuItem(
        *window, QStringLiteral("&Workflow && Automation|Configure Watch Folder / Hot Folder..."))
        ->trigger();
    // The claims and the ledger stay writable inside the read-only output folder, and the
    // job's thread starts after the rights were dropped.
    std::filesystem::create_directories(root / "output" / ".tessivo-watch");
    // Besides waiting for running tasks, this removes the idle threads from the pool. The job then
    // gets a new thread instead of one kept from before the rights changed.
    QThreadPool::globalInstance()->waitForDone();
    ReadOnlyFolder readOnly(root / "output");
    // Without the lowered rights the PDF would be written and the test would fail for a misleading
    // reason, so it stops here.
    ASSERT_TRUE(readOnly.active());
    button().click();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return status().startsWith(QStringLiteral("Watch Folder processed")); }, 120000));
    const QString cause =
        QStringLiteral("cannot create '%1/scan_1bit.pdf': Permission denied").arg(output);
    // The cause holds a path and punctuation that mean something in a pattern, so it is escaped
    // before it is joined to the parts with open digits. The page that was not written is not
    // counted either: the report says 0 pages.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Watch Folder processed 0 page\\(s\\) in "
                                                  "\\d+\\.\\d s \\(\\d+\\.\\d pages/sec\\)\\. "
                                                  "Not written: scan\\.png: ") +
                                   QRegularExpression::escape(cause) + QLatin1Char('$'))
                    .match(status())
                    .hasMatch())
        << status().toStdString();
    EXPECT_FALSE(std::filesystem::exists(root / "output" / "scan_1bit.pdf"));
    // Ends the watching while the folder is still read-only, so no later pass starts after the
    // guard has left its scope.
    button().click();
}

// A file that failed is named with its reason in the job's report, which stays on show.
TEST_F(WatchFolderControl, TheJobReportNamesAPageThatCouldNotBePrepared)
{
    // The value equals the size of the page that dropPage() draws, 300 x 400 pixels.
    setenv("TESSIVO_TEST_ENGINE_FAULT", "300x400", 1);
    dropPage(QStringLiteral("jammed.png"));
    answerDialog(intake, output);
    button().click();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return status().startsWith(QStringLiteral("Watch Folder processed")); }, 120000));
    const QString reason = QStringLiteral(
                               "Page 1 of '%1/jammed.png' could not be prepared: the "
                               "binarisation engine failed (injected binarisation "
                               "engine fault).")
                               .arg(intake);
    // The start of the report holds varying times, so the comparison begins at the fixed
    // "pages/sec). " and also proves that the reason follows it directly.
    EXPECT_TRUE(status().endsWith(QStringLiteral("pages/sec). ") + reason))
        << status().toStdString();
    EXPECT_FALSE(std::filesystem::exists(root / "output" / "jammed_1bit.pdf"));
}

// A job whose engine cannot start says so once in its report, with the reason and what to do.
TEST_F(WatchFolderControl, TheJobReportSaysOnceThatTheEngineCouldNotStart)
{
    setenv("TESSIVO_TEST_ENGINE_FAULT", "start", 1);  // the window's own engine is running
    // Two pages are needed: with one, a message repeated for each file would look the same as a
    // message given once, and the count of 2 waiting files would not be tested.
    dropPage(QStringLiteral("first.png"));
    dropPage(QStringLiteral("second.png"));
    answerDialog(intake, output);
    button().click();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return status().startsWith(QStringLiteral("Watch Folder processed")); }, 120000));
    // The variable holds for the whole process, so it is removed as soon as the report is in and
    // the engine start has been tried.
    unsetenv("TESSIVO_TEST_ENGINE_FAULT");
    // The message has to fill everything after "pages/sec). ", so a second copy of it would break
    // the match.
    EXPECT_TRUE(status().endsWith(QStringLiteral(
        "pages/sec). The binarisation engine could not start (injected engine start fault: "
        "Resource temporarily unavailable), so no page was prepared. Close other programs to "
        "free memory, then switch Watch off and on to process the 2 file(s) left waiting.")))
        << status().toStdString();
    EXPECT_FALSE(std::filesystem::exists(root / "output" / "first_1bit.pdf"));
    button().click();
}

// What a pass found before the job started is part of that job's report.
TEST_F(WatchFolderControl, TheJobReportCarriesAWarningOfThePassBeforeIt)
{
    // The byte E9 on its own is not valid UTF-8. It occurs twice in the name, and the warning
    // shows each occurrence as the replacement character U+FFFD. The name is built as a
    // std::string to reach the file system as raw bytes.
    ASSERT_TRUE(TessivoTest::write_file_bytes(root / "intake" / std::string("r\xe9sum\xe9.png"),
                                              "not taken"));
    // A readable page must be there as well, because the warning is expected in the report of a
    // job and this page is what the job works on.
    dropPage(QStringLiteral("scan.png"));
    answerDialog(intake, output);
    button().click();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return status().startsWith(QStringLiteral("Watch Folder processed")); }, 120000));
    const QString warning = QStringLiteral(
                                "%1/r\uFFFDsum\uFFFD.png is not processed: its name is "
                                "not UTF-8 text, so the watch folder cannot open it. "
                                "Rename it.")
                                .arg(intake);
    EXPECT_TRUE(status().endsWith(QStringLiteral("pages/sec). ") + warning))
        << status().toStdString();
    // The badly named file must not keep its neighbour from being processed.
    EXPECT_TRUE(std::filesystem::exists(root / "output" / "scan_1bit.pdf"));
}

// The click itself toggles a checkable button, so a cancelled dialog has to take the check mark
// back as well as leave the worker idle.
TEST_F(WatchFolderControl, CancellingTheFirstConfigurationLeavesMonitoringOff)
{
    window->statusBar()->clearMessage();  // the active job profile's, from the start
    // The folders are empty because a cancelled reply returns before it types them.
    answerDialog({}, {}, false);
    button().click();
    EXPECT_FALSE(button().isChecked());
    EXPECT_EQ(button().text(), QStringLiteral("Watch: OFF"));
    EXPECT_FALSE(worker().watching());
    EXPECT_TRUE(status().isEmpty());
}

// Configuring through the menu stores the folders but does not start the watching. The button then
// has its settings and may not ask again.
TEST_F(WatchFolderControl, SwitchingOnAgainNeedsNoDialog)
{
    answerDialog(intake, output);
    TessivoTest::menuItem(
        *window, QStringLiteral("&Workflow && Automation|Configure Watch Folder / Hot Folder..."))
        ->trigger();
    EXPECT_EQ(status(), QStringLiteral("Watch folder configured: %1 -> %2").arg(intake, output));
    EXPECT_FALSE(worker().watching());

    // With no reply queued, the click has to go straight to the worker.
    button().click();
    EXPECT_TRUE(worker().watching());
    EXPECT_EQ(button().text(), QStringLiteral("Watch: ON"));
    EXPECT_EQ(status(), QStringLiteral("Automated hot-folder monitoring active."));
}

// Opens the dialog twice. The second opening must show the folder saved by the first, and a record
// the worker refuses must not replace it.
TEST_F(WatchFolderControl, SavedSettingsAreShownNextTimeAndRefusedOnesAreDropped)
{
    answerDialog(QStringLiteral("  ") + intake + QStringLiteral("  "), output);
    TessivoTest::menuItem(
        *window, QStringLiteral("&Workflow && Automation|Configure Watch Folder / Hot Folder..."))
        ->trigger();
    // The blanks typed around the folder are gone in the worker's record.
    EXPECT_EQ(worker().watchFolderSettings().inputFolder, intake);
    // The folder did not exist before, so saving the settings has created it.
    EXPECT_TRUE(std::filesystem::is_directory(root / "output"));

    // An intake folder that does not exist: the worker refuses, nothing is said and the
    // earlier settings stay.
    window->statusBar()->clearMessage();
    // The form accepts this pair, since it checks that both are given and differ. That the folder
    // exists is the worker's condition.
    answerDialog(QString::fromStdString((root / "nowhere").string()), output);
    TessivoTest::menuItem(
        *window, QStringLiteral("&Workflow && Automation|Configure Watch Folder / Hot Folder..."))
        ->trigger();
    // The form fills this in when it opens, before the missing folder is typed, so it holds what
    // the first saving left behind.
    EXPECT_EQ(shownIntake, intake);
    EXPECT_EQ(worker().watchFolderSettings().inputFolder, intake);
    EXPECT_TRUE(status().isEmpty());
}

// Calls the report directly with fixed numbers, so the rounding can be checked exactly: 3.456 s
// and 3.472 pages per second both print as 3.5.
TEST_F(WatchFolderControl, AFinishedJobIsReportedWithOneDecimal)
{
    // Shown first, so that the hidden state checked at the end is the work of the report.
    TessivoTest::windowPart<QProgressBar>(*window, "watchProgressBar")->show();
    window->features().watchFolder->reportFinishedJob(12, 3.456, 3.472);
    EXPECT_EQ(status(),
              QStringLiteral("Watch Folder processed 12 page(s) in 3.5 s (3.5 pages/sec)."));
    EXPECT_TRUE(TessivoTest::windowPart<QProgressBar>(*window, "watchProgressBar")->isHidden());
}

// A job may end while a long command owns the window. The report must then leave the controls
// alone, and refresh them again once the command is over.
TEST_F(WatchFolderControl, AJobEndingDuringALongCommandLeavesTheControlsToIt)
{
    addPages(2);
    QLabel* count = TessivoTest::windowPart<QLabel>(*window, "batchPageCount");
    // A text the window would not write itself, so any refresh of the label can be recognised.
    count->setText(QStringLiteral("stale"));
    Access::setBusy(*window, true);
    window->features().watchFolder->reportFinishedJob(1, 1.0, 1.0);
    EXPECT_EQ(count->text(), QStringLiteral("stale"));
    Access::setBusy(*window, false);
    // The same call with the window idle shows that the busy state, and not something else, held
    // back the first refresh.
    window->features().watchFolder->reportFinishedJob(1, 1.0, 1.0);
    EXPECT_NE(count->text(), QStringLiteral("stale"));
}

}  // namespace
}  // namespace TessivoTest
