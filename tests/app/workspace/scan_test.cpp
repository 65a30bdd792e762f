#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"
#include "app/intake/twain_controller.h"
#include "app/shell/settings_stores.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/test_environment.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

using Access = Tessivo::MainWindowTestAccess;
using Tessivo::TwainController;

QPushButton* button(QDialog& dialog, const QString& text)
{
    for (QPushButton* candidate : dialog.findChildren<QPushButton*>())
        if (candidate->text() == text) return candidate;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// The combo whose items include `text`.
QComboBox* comboWith(QDialog& dialog, const QString& text)
{
    for (QComboBox* combo : dialog.findChildren<QComboBox*>())
        if (combo->findText(text) >= 0) return combo;
    ADD_FAILURE() << "no combo with " << text.toStdString();
    return nullptr;
}

void choose(QDialog& dialog, const QString& text)
{
    if (QComboBox* combo = comboWith(dialog, text)) combo->setCurrentText(text);
}

class Scanning : public TessivoTest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        window = std::make_unique<Tessivo::DesktopWindow>();
        waitForScannerList();
    }

    // The window lists the scanners in the background; the dialog of most tests needs them.
    void waitForScannerList()
    {
        TwainController* controller = TessivoTest::windowPart<Tessivo::TwainController>(*window);
        // The bound only keeps a listing that never ends from hanging the test program.
        ASSERT_TRUE(
            QTest::qWaitFor([controller] { return !controller->listingSources(); }, 120000));
    }

    // Runs the event loop until the controller reports the acquisition's outcome and the
    // pages scanned have joined the batch; the single shot only keeps a broken acquisition
    // from hanging the test program.
    void waitForOutcome()
    {
        QEventLoop loop;
        TwainController* controller = TessivoTest::windowPart<Tessivo::TwainController>(*window);
        QObject::connect(controller, &TwainController::scanCompleted, &loop, &QEventLoop::quit);
        QObject::connect(controller, &TwainController::scanFailed, &loop, &QEventLoop::quit);
        QTimer::singleShot(300000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_FALSE(controller->busy());
        Access::finishScanIntake(*window);
    }

    QStringList names()
    {
        QStringList out;
        for (const Tessivo::BatchPage& page : TessivoTest::pageRecords(Access::batch(*window)))
            out << page.sourceName;
        return out;
    }

    std::unique_ptr<Tessivo::DesktopWindow> window;
};

TEST_F(Scanning, VirtualFeederPagesArriveWithTheirResolution)
{
    prompts.handleDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Scan Document (TWAIN / WIA)"));
        choose(dialog, QString(TwainController::kVirtualFeederEntry));
        choose(dialog, QStringLiteral("200 DPI (Standard Archival)"));
        choose(dialog, QStringLiteral("ADF Single-Sided (Simplex)"));
        button(dialog, QStringLiteral("Scan Now"))->click();
        return dialog.result();
    });
    Access::bindings(*window).run(Tessivo::CommandId::Scan);
    EXPECT_TRUE(Access::busy(*window));
    waitForOutcome();

    EXPECT_FALSE(Access::busy(*window));
    EXPECT_EQ(names(), (QStringList{"Scan #1", "Scan #2"}));
    for (const Tessivo::BatchPage& page : TessivoTest::pageRecords(Access::batch(*window))) {
        EXPECT_EQ(page.dpi, 200);
        EXPECT_EQ(page.pageWidth, 1700);  // 8.5 inch
        EXPECT_EQ(page.sourceStem, QStringLiteral("Tessivo_Scan"));
    }
    EXPECT_EQ(Access::batch(*window).currentIndex(), 1);
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Scan complete. Ingested 2 page(s)."));
    const Tessivo::ProgramSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("scanner/dpi")).toInt(), 200);
    EXPECT_EQ(settings.value(QStringLiteral("scanner/sourceMode")).toInt(), 1);
    EXPECT_EQ(settings.value(QStringLiteral("scanner/lastSelected")).toString(),
              QString(TwainController::kVirtualFeederEntry));
}

TEST_F(Scanning, DialogOpensOnTheStoredChoicesAndSavesOnlyWhenAsked)
{
    Tessivo::ProgramSettings().setValue(QStringLiteral("scanner/dpi"), 250);
    Tessivo::ProgramSettings().setValue(QStringLiteral("scanner/sourceMode"), 0);
    window = std::make_unique<Tessivo::DesktopWindow>();
    waitForScannerList();

    // Cancel stores nothing.
    prompts.handleDialog([](QDialog& dialog) {
        choose(dialog, QStringLiteral("600 DPI (High Detail)"));
        button(dialog, QStringLiteral("Cancel"))->click();
        return dialog.result();
    });
    window->features().scanning->openScanDialog(true);
    // Still the active job profile's resolution, which replaced the stored one at start.
    EXPECT_EQ(window->features().scanning->settings().dpi, 300);

    prompts.handleDialog([](QDialog& dialog) {
        EXPECT_EQ(comboWith(dialog, QStringLiteral("300 DPI (Recommended)"))->currentText(),
                  QStringLiteral("300 DPI (Recommended)"));
        EXPECT_EQ(comboWith(dialog, QStringLiteral("Flatbed (Single Page)"))->currentText(),
                  QStringLiteral("Flatbed (Single Page)"));
        const QStringList scanners = [&] {
            QStringList items;
            QComboBox* combo = comboWith(dialog, QString(TwainController::kVirtualFeederEntry));
            for (int i = 0; combo && i < combo->count(); ++i) items << combo->itemText(i);
            return items;
        }();
        EXPECT_EQ(scanners, (QStringList{QString(TwainController::kVirtualFeederEntry),
                                         QString(TwainController::kVirtualFlatbedEntry)}));
        choose(dialog, QString(TwainController::kVirtualFlatbedEntry));
        choose(dialog, QStringLiteral("24-bit Color (For Hybrid Color MRC / Stamps)"));
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) box->setChecked(true);
        button(dialog, QStringLiteral("Save Settings"))->click();
        return dialog.result();
    });
    window->features().scanning->openScanDialog(true);

    EXPECT_FALSE(Access::busy(*window));
    EXPECT_FALSE(TessivoTest::windowPart<Tessivo::TwainController>(*window)->busy());
    EXPECT_EQ(window->features().scanning->settings().dpi, 300);
    EXPECT_TRUE(window->features().scanning->settings().color);
    EXPECT_TRUE(window->features().scanning->settings().skipDialog);
    const Tessivo::ProgramSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("scanner/dpi")).toInt(), 300);
    EXPECT_EQ(settings.value(QStringLiteral("scanner/sourceMode")).toInt(), 0);
    EXPECT_TRUE(settings.value(QStringLiteral("scanner/colorMode")).toBool());
    EXPECT_TRUE(settings.value(QStringLiteral("scanner/showNativeUi")).toBool());
    EXPECT_TRUE(settings.value(QStringLiteral("scanner/skipDialog")).toBool());
    EXPECT_EQ(TessivoTest::windowPart<Tessivo::TwainController>(*window)->selectedSource(),
              QString(TwainController::kVirtualFlatbedEntry));
}

// The window does not wait for the scanners at start: a dialog opened before the list
// arrives shows an empty scanner list that fills in, the remembered scanner selected.
TEST_F(Scanning, ScannerListFillsInWhenTheStartupListingArrives)
{
    Tessivo::ProgramSettings().setValue(QStringLiteral("scanner/lastSelected"),
                                        QString(TwainController::kVirtualFlatbedEntry));
    window = std::make_unique<Tessivo::DesktopWindow>();
    TwainController* controller = TessivoTest::windowPart<Tessivo::TwainController>(*window);
    EXPECT_TRUE(controller->sourceNames().isEmpty());

    QStringList atFirst;
    QStringList filledIn;
    QString selected;
    prompts.handleDialog([&](QDialog& dialog) {
        QComboBox* scanners = dialog.findChildren<QComboBox*>().value(0);
        for (int i = 0; i < scanners->count(); ++i) atFirst << scanners->itemText(i);
        EXPECT_TRUE(QTest::qWaitFor([scanners] { return scanners->count() > 0; }, 120000));
        for (int i = 0; i < scanners->count(); ++i) filledIn << scanners->itemText(i);
        selected = scanners->currentText();
        return int(QDialog::Rejected);
    });
    window->features().scanning->openScanDialog(true);

    EXPECT_EQ(atFirst, QStringList());
    EXPECT_EQ(filledIn, (QStringList{QString(TwainController::kVirtualFeederEntry),
                                     QString(TwainController::kVirtualFlatbedEntry)}));
    EXPECT_EQ(selected, QString(TwainController::kVirtualFlatbedEntry));
}

// Opening the scan dialog (F5) lists the scanners again without waiting for them: while
// SANE holds the listing (here until the test lets it go, which it does only once the
// dialog is open), the dialog opens on the scanners listed before, and the scanner SANE
// then reports fills in.
TEST_F(Scanning, TheDialogOpensWhileSaneHoldsTheScannerListing)
{
    const std::filesystem::path sane = TessivoTest::test_root() / "sane";
    const std::filesystem::path gate = TessivoTest::make_temp_dir("gate") / "listing_gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    const std::filesystem::path script = sane / "fake_sane_script.txt";
    ASSERT_TRUE(TessivoTest::write_file_bytes(script, "pages 1\nhold " + gate.string() + "\n"));
    ASSERT_TRUE(TessivoTest::write_file_bytes(sane / "dll.conf", "tessivofake\n"));
    const char* libraryPath = std::getenv("LD_LIBRARY_PATH");
    const std::optional<std::string> previousLibraryPath =
        libraryPath ? std::optional<std::string>(libraryPath) : std::nullopt;
    // SANE's dll backend searches LD_LIBRARY_PATH for its backends; the lister inherits it.
    setenv("LD_LIBRARY_PATH", TESSIVO_FAKE_SANE_DIR, 1);
    setenv("TESSIVO_FAKE_SANE_SCRIPT", script.c_str(), 1);
    std::mutex mutex;
    std::condition_variable changed;
    bool opened = false;
    bool openedFirst = false;
    // Opened for reading too, so that the byte waits in the FIFO for a listing that has not
    // opened it yet; closed once the test is done with the listing.
    int fifo = -1;
    // A window that waits for the listing is let go after a while, so that the test fails
    // instead of hanging; the bound serves nothing else.
    std::thread release([&] {
        std::unique_lock lock(mutex);
        openedFirst =
            changed.wait_for(lock, std::chrono::seconds(20), [&opened] { return opened; });
        lock.unlock();
        fifo = ::open(gate.c_str(), O_RDWR);
        if (fifo >= 0) static_cast<void>(::write(fifo, "x", 1));
    });

    QStringList atOpen;
    QStringList filledIn;
    prompts.handleDialog([&](QDialog& dialog) {
        {
            const std::lock_guard lock(mutex);
            opened = true;
        }
        changed.notify_all();
        QComboBox* scanners = comboWith(dialog, QString(TwainController::kVirtualFeederEntry));
        for (int i = 0; scanners && i < scanners->count(); ++i) atOpen << scanners->itemText(i);
        EXPECT_TRUE(
            QTest::qWaitFor([scanners] { return scanners && scanners->count() > 2; }, 120000));
        for (int i = 0; scanners && i < scanners->count(); ++i) filledIn << scanners->itemText(i);
        return int(QDialog::Rejected);
    });
    window->features().scanning->openScanDialog(true);
    release.join();
    if (fifo >= 0) ::close(fifo);
    if (previousLibraryPath)
        setenv("LD_LIBRARY_PATH", previousLibraryPath->c_str(), 1);
    else
        unsetenv("LD_LIBRARY_PATH");
    unsetenv("TESSIVO_FAKE_SANE_SCRIPT");

    EXPECT_TRUE(openedFirst);
    EXPECT_EQ(atOpen, (QStringList{QString(TwainController::kVirtualFeederEntry),
                                   QString(TwainController::kVirtualFlatbedEntry)}));
    EXPECT_TRUE(filledIn.contains(QStringLiteral("Tessivo Fake Feeder [WIA]")))
        << filledIn.join(QStringLiteral(", ")).toStdString();
}

// With "skip this dialog" the scan command scans at once; a scan command during a scan
// does nothing (an unexpected dialog would fail the test).
TEST_F(Scanning, SkippedDialogScansAtOnceAndNothingStartsDuringAScan)
{
    prompts.handleDialog([](QDialog& dialog) {
        choose(dialog, QString(TwainController::kVirtualFlatbedEntry));
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            if (box->text().startsWith(QStringLiteral("Skip"))) box->setChecked(true);
        button(dialog, QStringLiteral("Save Settings"))->click();
        return dialog.result();
    });
    window->features().scanning->openScanDialog(true);

    Access::bindings(*window).run(Tessivo::CommandId::Scan);
    ASSERT_TRUE(Access::busy(*window));
    window->features().scanning->openScanDialog(true);
    window->features().scanning->startScan(2);
    waitForOutcome();
    EXPECT_EQ(names(), (QStringList{"Scan #1"}));
}

TEST_F(Scanning, PagesWithoutResolutionTakeTheScanResolutionAndNumbersRunOn)
{
    QImage page(400, 300, QImage::Format_Grayscale8);
    page.fill(200);
    window->features().scanning->queueScannedPage(page, 0, 0);
    window->features().scanning->queueScannedPage(page, 5, 150);
    Access::finishScanIntake(*window);
    TessivoTest::pageRecords(Access::batch(*window)).clear();
    window->features().scanning->queueScannedPage(page, 0, 600);
    Access::finishScanIntake(*window);

    ASSERT_EQ(window->features().scanning->scannedPageCount(), 3);
    ASSERT_EQ(Access::batch(*window).size(), 1);
    EXPECT_EQ(TessivoTest::pageRecords(Access::batch(*window))[0].sourceName,
              QStringLiteral("Scan #3"));
    EXPECT_EQ(TessivoTest::pageRecords(Access::batch(*window))[0].dpi, 600);
}

// Scanned pages are prepared away from the GUI thread and join in the order they came; what
// the controller reports after them (its outcome, its closing status) waits for them, and the
// window stays busy until the last one has joined.
TEST_F(Scanning, ScannedPagesJoinInOrderBeforeTheOutcome)
{
    TwainController* controller = TessivoTest::windowPart<TwainController>(*window);
    const int widths[] = {300, 420, 360};
    Access::setBusy(*window, true);
    for (int i = 0; i < 3; ++i) {
        QImage page(widths[i], 500, QImage::Format_Grayscale8);
        page.fill(230);
        emit controller->pageScanned(page, i, 100);
    }
    emit controller->scanCompleted(3);
    emit controller->scannerStatusChanged(QStringLiteral("Scan complete. Ingested 3 page(s)."));

    EXPECT_TRUE(Access::busy(*window));
    EXPECT_NE(window->statusBar()->currentMessage(),
              QStringLiteral("Scan complete. Ingested 3 page(s)."));
    Access::finishScanIntake(*window);

    EXPECT_FALSE(Access::busy(*window));
    EXPECT_EQ(names(), (QStringList{"Scan #1", "Scan #2", "Scan #3"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TessivoTest::pageRecords(Access::batch(*window))[i].pageWidth, widths[i]);
    EXPECT_EQ(Access::batch(*window).currentIndex(), 2);
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Scan complete. Ingested 3 page(s)."));
}

// Closing the window once the scanner is done drops the scanned pages still waiting to join:
// the pages in the batch are whole, and the window closes.
TEST_F(Scanning, ClosingDuringTheScanIntakeDropsThePagesNotJoined)
{
    TwainController* controller = TessivoTest::windowPart<TwainController>(*window);
    Access::setBusy(*window, true);
    QImage page(400, 500, QImage::Format_Grayscale8);
    page.fill(230);
    for (int i = 0; i < 3; ++i) emit controller->pageScanned(page, i, 100);
    emit controller->scanCompleted(3);
    QEventLoop firstJoined;
    QObject::connect(&Access::batch(*window), &Tessivo::PageBatch::pageAdded, &firstJoined,
                     &QEventLoop::quit);
    firstJoined.exec();
    prompts.answer(QStringLiteral("Close Without Saving"));

    EXPECT_TRUE(window->close());
    EXPECT_FALSE(Access::busy(*window));
    EXPECT_GE(Access::batch(*window).size(), 1);
    EXPECT_LT(Access::batch(*window).size(), 3);
    for (const Tessivo::BatchPage& joined : TessivoTest::pageRecords(Access::batch(*window))) {
        EXPECT_EQ(joined.bitonal.size(), size_t(400 * 500));
        EXPECT_EQ(joined.bitonalImage.size(), QSize(400, 500));
    }
    Access::finishScanIntake(*window);
}

TEST_F(Scanning, ControllerNoticesReachTheUser)
{
    TwainController* controller = TessivoTest::windowPart<Tessivo::TwainController>(*window);
    prompts.answer(QStringLiteral("OK"));
    emit controller->oneBitScanDetected(2, 200);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("1-Bit Scan Mode Detected"));
    EXPECT_EQ(
        prompts.asked()[0].text,
        QStringLiteral("Your scanner delivered 2 pages in 1-bit (Black & White) mode (200 DPI)."));

    Access::setBusy(*window, true);
    prompts.answer(QStringLiteral("OK"));
    emit controller->scanFailed(QStringLiteral("The scanner is out of paper."));
    EXPECT_FALSE(Access::busy(*window));
    ASSERT_EQ(prompts.asked().size(), 2);
    EXPECT_EQ(prompts.asked()[1].title, QStringLiteral("TWAIN Scanner"));
    EXPECT_EQ(prompts.asked()[1].text, QStringLiteral("The scanner is out of paper."));

    emit controller->scannerStatusChanged(QStringLiteral("Selected: x"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Selected: x"));
    Access::setBusy(*window, true);
    emit controller->scanCompleted(0);
    EXPECT_FALSE(Access::busy(*window));
}

}  // namespace
