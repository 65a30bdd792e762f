// A binarisation engine that cannot start its threads: the desktop still opens, names the
// reason in the shared sentence, and refuses the page work that needs the engine.
#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"
#include "core/pipeline/qt/page_failure_text.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_program.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/desktop/resident_page.h"
#include "tests/support/test_environment.h"

#include <QCoreApplication>
#include <QImage>
#include <QMetaObject>
#include <QStatusBar>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

using Tessivo::MainWindowTestAccess;

const QString& engineSentence()
{
    static const QString sentence = Tessivo::engineNotStartedText(
        "injected engine start fault: Resource temporarily unavailable",
        QStringLiteral("close Tessivo and start it again"));
    return sentence;
}

// Sets the start fault for the life of the scope.
struct EngineStartFault {
    EngineStartFault() { setenv("TESSIVO_TEST_ENGINE_FAULT", "start", 1); }
    ~EngineStartFault() { unsetenv("TESSIVO_TEST_ENGINE_FAULT"); }
};

class EngineStartFailure : public TessivoTest::DesktopTest {};

TEST_F(EngineStartFailure, TheWindowOpensSaysWhyAndRefusesPageWork)
{
    std::unique_ptr<Tessivo::DesktopWindow> window;
    {
        const EngineStartFault fault;
        window = std::make_unique<Tessivo::DesktopWindow>();
    }
    EXPECT_EQ(window->statusBar()->currentMessage(), engineSentence());

    // The first page command that needs the engine warns; later ones say it in the status bar.
    QImage scan(400, 300, QImage::Format_Grayscale8);
    scan.fill(255);
    prompts.answer(QStringLiteral("OK"));
    EXPECT_FALSE(window->features().intake->addPageImage(scan, 300, QStringLiteral("a.png"),
                                                         QStringLiteral("a"), false));
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(prompts.asked()[0].text, engineSentence());
    EXPECT_EQ(MainWindowTestAccess::batch(*window).size(), 0);

    // The import and the scanner's pages, prepared on other threads, are refused before
    // they start.
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(scan.save(file));
    bool importEnded = false;
    window->features().importing->importFilePaths({file}, [&importEnded] { importEnded = true; });
    EXPECT_TRUE(importEnded);
    window->features().scanning->queueScannedPage(scan, 0, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(MainWindowTestAccess::batch(*window).size(), 0);
    EXPECT_EQ(prompts.asked().size(), 1);

    // A page already in the batch (as a restored state file brings it) is left as it is.
    Tessivo::PageBatch& batch = MainWindowTestAccess::batch(*window);
    TessivoTest::pageRecords(batch).append(
        TessivoTest::residentPage(batch.swapStore(), 400, 300, 200));
    batch.setCurrentIndex(0);
    window->statusBar()->clearMessage();
    using Tessivo::CommandId;
    for (const CommandId command :
         {CommandId::Rotate180, CommandId::AutoDeskewSelected, CommandId::ResetPageToOriginal}) {
        MainWindowTestAccess::bindings(*window).run(command);
        EXPECT_EQ(window->statusBar()->currentMessage(), engineSentence())
            << static_cast<int>(command);
        window->statusBar()->clearMessage();
    }
    EXPECT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(TessivoTest::pageRecords(batch)[0].original.size(), QSize(400, 300));
    EXPECT_TRUE(TessivoTest::pageRecords(batch)[0].undoStack.isEmpty());
    EXPECT_EQ(TessivoTest::pageRecords(batch)[0].scanTurns, 0);
}

// The real program, offscreen: it used to abort before its window was built.
TEST_F(EngineStartFailure, TheProgramStartsShowsItsWindowAndQuits)
{
    const std::string snapshot = (TessivoTest::test_root() / "tmp" / "window.png").string();
    TessivoTest::CommandResult run;
    {
        const EngineStartFault fault;
        run = TessivoTest::run_desktop_program({"--ui-snapshot", snapshot});
    }
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(QImage(QString::fromStdString(snapshot)).size(), QSize(1500, 930));
}

}  // namespace
