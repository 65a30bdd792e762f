// The OCR choice on a main window: the preferences dialog, the inspector's engine combo and
// the way both make recognised page text stale.

#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/tools/ocr_preferences/ocr_preferences_dialog.h"
#include "tests/app/tools/export_fixture.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/desktop/page_inspector_test_access.h"
#include "tests/support/test_environment.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using Access = Tessivo::MainWindowTestAccess;

namespace TessivoTest {
namespace {

using Panel = Tessivo::PageInspectorTestAccess;

// Drives the OCR choice through a real DesktopWindow with two pages in its batch, and through the
// preferences dialog alone. A choice made in the dialog or by chooseEngine has to reach the stored
// settings, clear ocrValid on the pages and show in the status bar. Dialogs and questions are
// answered by prompts, whose handlers and answers must be registered before the action that opens
// them. The window and the stored settings live on across the rows of a table, so a row starts
// from what the previous one left.
class OcrPreferencesTest : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // An empty model folder, so the model check fails whatever the machine has installed.
        emptyModels = QString::fromStdString(make_temp_dir("no-models").string());
        // Stored before the window is constructed, so that the window starts out with the empty
        // model folder.
        Tessivo::OcrSettings stored;
        stored.modelDir = emptyModels;
        Tessivo::saveOcrSettings(stored);
        window = std::make_unique<Tessivo::DesktopWindow>();

        // A button that claims ready models, so that a refresh shows.
        Panel::modelsButton(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
            ->setText("Models: Ready");

        const QImage page = drawTextPage({200, 120}, "Text", {10, 10, 150, 60});
        for (int i = 0; i < 2; ++i)
            TessivoTest::pageRecords(Access::batch(*window))
                .append(makeBatchPage(i + 1, page, {"Text"}));
    }
    void TearDown() override { window.reset(); }

    // One recognised page is enough for true, so a false result says that both pages are stale.
    bool anyPageOcrValid()
    {
        for (const Tessivo::BatchPage& page : TessivoTest::pageRecords(Access::batch(*window)))
            if (page.ocrValid) return true;
        return false;
    }
    // Sets the flags directly, without running OCR. Table rows call this first, because the
    // previous row has already made the pages stale and the check would otherwise prove nothing.
    void markPagesRecognised()
    {
        for (Tessivo::BatchPage& page : TessivoTest::pageRecords(Access::batch(*window)))
            page.ocrValid = true;
    }
    QString status() { return window->statusBar()->currentMessage(); }

    QString emptyModels;
    std::unique_ptr<Tessivo::DesktopWindow> window;
};

TEST_F(OcrPreferencesTest, SavedChoicesAreReadBackAndMakePageTextStale)
{
    struct Row {
        const char* name;
        // These are combo positions, while expected holds the stored values. The two differ for
        // the device: position 1 stores 2 and position 2 stores 1.
        int engineRow;
        int modeRow;
        int deviceRow;
        const char* folderText;
        Tessivo::OcrSettings expected;
        const char* status;
    };
    // The folder text is trimmed on saving: "  chosen  " is stored as "chosen" and three spaces as
    // an empty string. The third row repeats the second row's choices, so saving without a change
    // must still make the pages stale.
    const Row rows[] = {
        // The device combo lists DirectML (2) before CPU only (1).
        {"neural on DirectML",
         1,
         2,
         1,
         "  chosen  ",
         {1, 2, 2, 300, 0, "chosen", true},
         "Saved OCR preferences (Neural ICR)"},
        {"auto on the CPU, blank folder",
         2,
         1,
         2,
         "   ",
         {2, 1, 1, 300, 0, "", true},
         "Saved OCR preferences (Auto)"},
        {"unchanged engine still invalidates",
         2,
         1,
         2,
         "",
         {2, 1, 1, 300, 0, "", true},
         "Saved OCR preferences (Auto)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        markPagesRecognised();
        // The handler acts as the user while the dialog is open, and its return value serves as
        // the dialog's result.
        prompts.handleDialog([&](QDialog& dialog) {
            auto& preferences = dynamic_cast<Tessivo::OcrPreferencesDialog&>(dialog);
            preferences.engineCombo->setCurrentIndex(row.engineRow);
            preferences.icrModeCombo->setCurrentIndex(row.modeRow);
            preferences.deviceCombo->setCurrentIndex(row.deviceRow);
            preferences.modelDirEdit->setText(row.folderText);
            return int(QDialog::Accepted);
        });
        TessivoTest::menuItem(
            *window, QStringLiteral("&Workflow && Automation|OCR && Neural ICR Preferences..."))
            ->trigger();

        // The same values must be in the store and in the window's own copy. The other members of
        // expected are not compared.
        for (const Tessivo::OcrSettings& settings :
             {Tessivo::loadOcrSettings(), Access::ocrSettings(*window)}) {
            EXPECT_EQ(settings.engine, row.expected.engine);
            EXPECT_EQ(settings.icrMode, row.expected.icrMode);
            EXPECT_EQ(settings.device, row.expected.device);
            EXPECT_EQ(settings.modelDir, row.expected.modelDir);
        }
        EXPECT_FALSE(anyPageOcrValid());
        // The inspector follows without running its own handler (no question, no message).
        EXPECT_EQ(Panel::ocrEngineCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
                      ->currentData()
                      .toInt(),
                  row.expected.engine);
        EXPECT_EQ(status(), row.status);
        // SetUp wrote "Models: Ready" on this button, so the first row shows that saving refreshed
        // it; later rows check that the text stays.
        EXPECT_EQ(
            Panel::modelsButton(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))->text(),
            "Models...");
    }
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(OcrPreferencesTest, CancelKeepsEverythingEvenAfterVisitingTheModelManager)
{
    const Tessivo::OcrSettings before = Access::ocrSettings(*window);
    // The two handlers are used in the order of registration. The click inside the first one opens
    // the model manager, which the second one answers while the preferences dialog is still open.
    prompts.handleDialog([&](QDialog& dialog) {
        auto& preferences = dynamic_cast<Tessivo::OcrPreferencesDialog&>(dialog);
        preferences.engineCombo->setCurrentIndex(1);
        // The button is found by its caption, so a changed caption means no click, and
        // managerTitle stays empty.
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "Download / Manage Offline Model Pack...") button->click();
        return int(QDialog::Rejected);
    });
    QString managerTitle;
    prompts.handleDialog([&](QDialog& dialog) {
        managerTitle = dialog.windowTitle();
        return int(QDialog::Accepted);
    });
    TessivoTest::menuItem(
        *window, QStringLiteral("&Workflow && Automation|OCR && Neural ICR Preferences..."))
        ->trigger();

    EXPECT_EQ(managerTitle, "Neural ICR Offline Model Pack Manager");
    EXPECT_EQ(Access::ocrSettings(*window).engine, before.engine);
    EXPECT_EQ(Tessivo::loadOcrSettings().modelDir, before.modelDir);
    // Nothing here calls markPagesRecognised: the pages come from makeBatchPage already recognised
    // and must remain so.
    EXPECT_TRUE(anyPageOcrValid());
    EXPECT_EQ(
        Panel::modelsButton(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))->text(),
        "Models: Ready")
        << "not refreshed";
}

class OcrPreferencesDialogTest : public DesktopTest {};

TEST_F(OcrPreferencesDialogTest, ShowsStoredValuesByItemData)
{
    struct Row {
        int engine, icrMode, device;
        const char* engineText;
        const char* deviceText;
    };
    // The last row holds values that no item carries. Engine 7 and device 5 must fall back to the
    // Windows OCR and Auto items, and mode -1 to the item with data 0.
    const Row rows[] = {
        {1, 2, 2, "Offline Neural ICR (Print + Handwriting, DirectML/CPU)", "DirectML GPU / NPU"},
        {2, 1, 1, "Auto (Neural ICR when Models Ready, else Windows OCR)",
         "CPU Only (Multi-Threaded)"},
        {7, -1, 5, "Windows OCR (Fast — Built-in Printed Text)",
         "Auto (DirectML GPU/NPU, else Multi-Threaded CPU)"},
    };
    for (const Row& row : rows) {
        Tessivo::OcrSettings settings;
        settings.engine = row.engine;
        settings.icrMode = row.icrMode;
        settings.device = row.device;
        // The dialog shows a stored folder with its spaces intact; trimming belongs to saving.
        settings.modelDir = " kept as stored ";
        Tessivo::OcrPreferencesDialog dialog(settings);
        EXPECT_EQ(dialog.engineCombo->currentText().toStdString(), row.engineText);
        EXPECT_EQ(dialog.deviceCombo->currentText().toStdString(), row.deviceText);
        EXPECT_EQ(dialog.icrModeCombo->currentData().toInt(), row.icrMode < 0 ? 0 : row.icrMode);
        EXPECT_EQ(dialog.modelDirEdit->text(), " kept as stored ");
        EXPECT_FALSE(dialog.modelStatusLabel->text().startsWith("Ready"));
    }
}

TEST_F(OcrPreferencesDialogTest, EmptyFolderNamesTheFolderItStandsForOnThisMachine)
{
    // An override in the environment would otherwise change the default folder that the
    // placeholder names.
    unsetenv("TESSIVO_MODELS_DIR");
    const QString expected = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("Tessivo/models");
    Tessivo::OcrPreferencesDialog dialog(Tessivo::OcrSettings{});
    EXPECT_EQ(dialog.modelDirEdit->placeholderText(), "Default: " + expected);
}

TEST_F(OcrPreferencesTest, EngineComboAsksOnlyForNeuralWithoutModels)
{
    struct Row {
        const char* name;
        int row;
        const char* answer;  // nullptr: no question expected
        bool managerOpens;
        const char* status;
    };
    // Declining with "No" refuses the model manager, not the engine: Neural ICR is still stored
    // and reported. The rows with nullptr register no answer, as neither Auto nor Windows OCR may
    // raise a question, even with the model folder empty.
    const Row rows[] = {
        {"neural, declined", 1, "No", false, "OCR engine set to Neural ICR"},
        {"auto never asks", 2, nullptr, false, "OCR engine set to Auto"},
        {"neural, manager opened", 1, "Yes", true, "OCR engine set to Neural ICR"},
        {"windows", 0, nullptr, false, "OCR engine set to Windows OCR"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        markPagesRecognised();
        // The list of questions grows over the whole test, so each row compares against the count
        // before its own action.
        const qsizetype asked = prompts.asked().size();
        if (row.answer != nullptr) prompts.answer(row.answer);
        bool managerOpened = false;
        if (row.managerOpens)
            prompts.handleDialog([&](QDialog&) {
                managerOpened = true;
                return int(QDialog::Accepted);
            });
        window->features().ocrPreferences->chooseEngine(row.row);

        EXPECT_EQ(prompts.asked().size(), asked + (row.answer ? 1 : 0));
        if (row.answer != nullptr) {
            // The question just raised is the last one in the list, and the count check above
            // guards against reading an older one unnoticed.
            const Tessivo::MessagePrompt& question = prompts.asked().last();
            EXPECT_EQ(question.title, "Offline Neural ICR Models Not Installed");
            EXPECT_TRUE(question.text.endsWith(
                "\n\nWould you like to open the 1-click Model Pack Downloader now?"));
        }
        EXPECT_EQ(managerOpened, row.managerOpens);
        // For the engine, unlike the device, the combo position and the stored value are the same
        // number.
        EXPECT_EQ(Tessivo::loadOcrSettings().engine, row.row);
        // Choosing an engine must leave the folder from SetUp in the store, with or without a
        // visit to the manager.
        EXPECT_EQ(Tessivo::loadOcrSettings().modelDir, emptyModels);
        EXPECT_FALSE(anyPageOcrValid());
        EXPECT_EQ(status(), row.status);
    }
}

}  // namespace
}  // namespace TessivoTest
