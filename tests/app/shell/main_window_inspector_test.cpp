/*
 * Checks the inspector dock from both sides: that its controls show the state of the batch and the
 * settings, and that using them reaches the window. Layout, texts and connections are examined on
 * a window without added pages, while the tests of page values fill the batch first and then read
 * the combos, the slider and the records. Settings that matter at start are stored before another
 * window is built, since the fixture's own window already exists by then. The threshold tests take
 * their pages through the real intake and must let the window's task finish before they compare
 * levels.
 */
#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"

#include "app/desktop/desktop_features.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/settings_stores.h"
#include "app/shell/viewer/document_viewer.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/recognition/qt/ocr_settings.h"
#include "tests/app/workspace/batch_fixture.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/page_inspector_test_access.h"
#include "tests/support/synthetic_text_page.h"
#include "tests/support/test_environment.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>

#include <cstdlib>
#include <optional>

namespace {

using Panel = Tessivo::PageInspectorTestAccess;

using Tessivo::DesktopWindow;
using Tessivo::PageInspector;
using TessivoTest::Access;

// Adds a lookup of push buttons to the batch window fixture, which supplies the window, the
// records and the selection used below.
class Inspector : public TessivoTest::BatchWindowTest {
protected:
    // The text must match exactly, with "&&" where the button shows a single "&". The first match
    // wins, and the result is null when no button fits, so a caller that clicks it at once relies
    // on the text being right.
    QPushButton* button(const QString& text)
    {
        for (QPushButton* candidate :
             Panel::body(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
                 ->findChildren<QPushButton*>())
            if (candidate->text() == text) return candidate;
        return nullptr;
    }
};

// Keeps the item order, because the position of an entry is the number a page record stores for
// it.
QStringList itemTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts.append(combo->itemText(i));
    return texts;
}

TEST_F(Inspector, DockHoldsTheFourCardsWithinItsWidthLimits)
{
    DesktopWindow& w = *window;
    // The inspector is itself the dock widget; `&*` turns what windowPart returns into a plain
    // pointer.
    QDockWidget* dock = &*TessivoTest::windowPart<Tessivo::PageInspector>(w);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Enhancement & Cleanup Inspector"));
    // The flags are compared as a whole, so making the dock floatable would fail here just as
    // losing one of the two would.
    EXPECT_EQ(dock->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    EXPECT_EQ(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    EXPECT_EQ(w.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    auto* scroll = qobject_cast<QScrollArea*>(dock->widget());
    ASSERT_NE(scroll, nullptr);
    // The limits sit on the scroll area inside the dock. With horizontal scrolling switched off,
    // the cards have to fit this width range.
    EXPECT_EQ(scroll->minimumWidth(), 332);
    EXPECT_EQ(scroll->maximumWidth(), 380);
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(scroll->widgetResizable());
    EXPECT_EQ(Panel::headerLabel(*TessivoTest::windowPart<Tessivo::PageInspector>(w))->text(),
              QStringLiteral("No Document Loaded — Ready for Intake"));

    // The headers are recognised by their object name and gathered in the order of the widget
    // tree, so the comparison also fixes the number and the sequence of the cards.
    QStringList titles;
    for (QLabel* label :
         Panel::body(*TessivoTest::windowPart<Tessivo::PageInspector>(w))->findChildren<QLabel*>())
        if (label->objectName() == QStringLiteral("inspectorCardHeader"))
            titles.append(label->text());
    EXPECT_EQ(titles,
              (QStringList{"1. DOCUMENT STYLE & THRESHOLD", "2. SMART PAGE CLEANUP",
                           "3. INTERACTIVE ZONE TOOLS", "4. STAMPS, SEARCH & PII REDACTION"}));

    // Reordering these entries would change the meaning of stored indices: a page with styleIndex
    // 2 shows the receipt style, one with strokeIndex 1 "Normal", and one with despeckleIndex 3
    // "Heavy (3 px)".
    EXPECT_EQ(itemTexts(Panel::styleCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(w))),
              (QStringList{"Crisp Text (Adaptive 1-Bit)", "Clean Page (White Background)",
                           "Faded / Receipt (Contour Rebuild)"}));
    EXPECT_EQ(itemTexts(Panel::strokeCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(w))),
              (QStringList{"Thin (Crisp)", "Normal", "Bold"}));
    EXPECT_EQ(itemTexts(Panel::despeckleCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(w))),
              (QStringList{"Off", "Light (1 px)", "Medium (2 px)", "Heavy (3 px)"}));
    QSlider* slider = Panel::thresholdSlider(*TessivoTest::windowPart<Tessivo::PageInspector>(w));
    // A fixed import threshold is held to the same range: 5 becomes 15 and 300 becomes 245.
    EXPECT_EQ(slider->minimum(), 15);
    EXPECT_EQ(slider->maximum(), 245);
    EXPECT_EQ(slider->value(), 128);
    EXPECT_TRUE(Panel::scopeSelectedRadio(*TessivoTest::windowPart<Tessivo::PageInspector>(w))
                    ->isChecked());
    EXPECT_EQ(
        Panel::ocrEngineCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(w))->currentIndex(),
        0);
    EXPECT_EQ(Panel::modelsButton(*TessivoTest::windowPart<Tessivo::PageInspector>(w))->text(),
              QStringLiteral("Models..."));
}

// The button tells from the start whether the configured folder holds the print models.
TEST_F(Inspector, ModelsButtonShowsInstalledModelsFromTheStart)
{
    // Without the runtime's folder the test fails at once instead of reporting a misleading button
    // text.
    const char* runtime = std::getenv("TESSIVO_ORT_LIB_DIR");
    ASSERT_TRUE(runtime != nullptr && *runtime != '\0') << "run through scripts/test";
    // The last argument lets the value replace one that is already set.
    setenv("TESSIVO_ORT_DIR", runtime, 1);
    struct Row {
        const char* name;
        std::vector<const char*> files;
        const char* text;
    };
    // A recogniser without its dictionary does not count as installed, so two of the three files
    // still leave the button at "Models...".
    const Row rows[] = {
        {"empty folder", {}, "Models..."},
        {"recogniser without its dictionary", {"ppocr_det.onnx", "ppocr_rec.onnx"}, "Models..."},
        {"print models installed",
         {"ppocr_det.onnx", "ppocr_rec.onnx", "ppocr_rec_dict.txt"},
         "Models: Ready"},
    };
    for (const Row& row : rows) {
        // Each row works in a folder it asks for itself, and the files hold a single byte: the
        // text depends on which files are present, not on a model that could be loaded.
        const std::filesystem::path folder = TessivoTest::make_temp_dir("models");
        for (const char* file : row.files)
            ASSERT_TRUE(TessivoTest::write_file_bytes(folder / file, "x"));
        Tessivo::OcrSettings stored;
        stored.modelDir = QString::fromStdString(folder.string());
        // Saved before the window is built, because the button gets its text during construction.
        // The other way round, the window would show the state of the folder stored before.
        Tessivo::saveOcrSettings(stored);
        DesktopWindow fresh;
        EXPECT_EQ(
            Panel::modelsButton(*TessivoTest::windowPart<Tessivo::PageInspector>(fresh))->text(),
            QString::fromUtf8(row.text))
            << row.name;
    }
}

// Proves the chain from button to command in two halves: first that the click is connected to the
// inspector's request, then that the request runs the window's command. No button is clicked, so
// no dialog or batch operation has to run for real.
TEST_F(Inspector, ButtonsReachTheirCommands)
{
    DesktopWindow& w = *window;
    PageInspector& inspector = *TessivoTest::windowPart<Tessivo::PageInspector>(w);
    using Request = void (PageInspector::*)();
    // One button and what it must lead to. The request is a pointer to the inspector's signal,
    // which serves both to look up the connection and to emit the signal directly.
    struct Row {
        const char* text;
        const char* toolTip;
        Request request;
        const char* slot;
        // A button that runs a feature's command names it here instead of a slot.
        std::optional<Tessivo::CommandId> command = std::nullopt;
    };
    // The texts are those set on the buttons, with "&&" for a visible "&"; tool tips have no
    // mnemonics and take a single "&".
    const Row rows[] = {
        {"Apply Style && Threshold to All Pages",
         "Apply the active Style, Stroke, Despeckle, and Threshold across every page in the batch",
         &PageInspector::applyToAllRequested, "", Tessivo::CommandId::ApplyStyleToAllPages},
        {"Rotate 90° L", "Rotate 90° counter-clockwise (Ctrl+L)",
         &PageInspector::rotateLeftRequested, "", Tessivo::CommandId::RotateLeft},
        {"Rotate 90° R", "Rotate 90° clockwise (Ctrl+R)", &PageInspector::rotateRightRequested, "",
         Tessivo::CommandId::RotateRight},
        {"Auto-Orient", "Detect sideways or upside-down text and rotate upright",
         &PageInspector::autoOrientRequested, "", Tessivo::CommandId::AutoOrientInScope},
        {"Auto-Deskew", "Detect skew angle and straighten text lines (Ctrl+D)",
         &PageInspector::autoDeskewRequested, "", Tessivo::CommandId::AutoDeskewInScope},
        {"Clean Borders", "Whiten dark scanner margins without changing page size",
         &PageInspector::cleanBordersRequested, "", Tessivo::CommandId::CleanBordersInScope},
        {"Crop Borders", "Trim outer dark scanner borders tightly",
         &PageInspector::cropBordersRequested, "", Tessivo::CommandId::AutoCropBordersInScope},
        {"Punch Holes", "Fill circular 2/3-hole binder marks along margins",
         &PageInspector::punchHolesRequested, "", Tessivo::CommandId::RemovePunchHolesInScope},
        {"Bleed-Through", "Suppress faint reverse-side duplex ink show-through",
         &PageInspector::bleedThroughRequested, "",
         Tessivo::CommandId::SuppressBleedThroughInScope},
        {"Remove Blank Pages from Batch",
         "Detect and discard blank separator/duplex sheets across the batch",
         &PageInspector::removeBlankPagesRequested, "", Tessivo::CommandId::RemoveBlankPages},
        {"Multi-Step Cleanup Checklist...",
         "Open full Page Cleanup & Auto-Import rules checklist (Ctrl+Shift+K)",
         &PageInspector::cleanupChecklistRequested, "", Tessivo::CommandId::PageCleanupPanel},
        {"Bates / Stamp...", "Configure Bates numbering or legal endorsements (Ctrl+B)",
         &PageInspector::stampDialogRequested, "", Tessivo::CommandId::StampDialog},
        {"Quick Stamp", "Apply saved Bates / endorsement stamp across batch (Ctrl+Shift+B)",
         &PageInspector::quickStampRequested, "", Tessivo::CommandId::QuickStampBatch},
        {"Search Batch && Auto-Redact PII...",
         "Search keywords/regex across batch or auto-detect & redact SSNs, Cards, Emails, Phones "
         "(Ctrl+F / Ctrl+Shift+R)",
         &PageInspector::searchRedactRequested, "", Tessivo::CommandId::PiiRedactDialog},
        // A literal "&" is shown escaped on a button, which reads "&" as a mnemonic.
        {"Inspect && Copy Page OCR Text",
         "Run selected OCR engine on active page and copy text to clipboard (Ctrl+Shift+C)",
         &PageInspector::pageOcrTextRequested, "", Tessivo::CommandId::CopyPageOcrText},
        {"Summarize Document && Key Facts...",
         "Extract document type, key facts, dates, totals, and top highlights 100% offline "
         "(Ctrl+Shift+U)",
         &PageInspector::summaryRequested, "", Tessivo::CommandId::SummarizeDocument},
        {"Models...",
         "Download or verify offline Neural ICR model pack (~85 MB) or configure ICR preferences",
         &PageInspector::modelsRequested, "", Tessivo::CommandId::ManageOcrModels},
    };
    for (const Row& row : rows) {
        // The pointer is asserted before use, since a changed caption makes the lookup return
        // null.
        QPushButton* found = button(QString::fromUtf8(row.text));
        ASSERT_NE(found, nullptr) << row.text;
        EXPECT_EQ(found->toolTip(), QString::fromUtf8(row.toolTip)) << row.text;
        // Exactly two buttons carry no icon, Quick Stamp and Models; each of the others must have
        // one. The check of the connection that follows works by cutting it: disconnect returns
        // true only if there was something to disconnect, so afterwards a click on this button no
        // longer reaches the inspector.
        EXPECT_EQ(found->icon().isNull(), row.command == Tessivo::CommandId::QuickStampBatch ||
                                              row.command == Tessivo::CommandId::ManageOcrModels)
            << row.text;
        // The button asks the inspector, whose request runs the window's command.
        EXPECT_TRUE(QObject::disconnect(found, &QPushButton::clicked, &inspector, row.request))
            << row.text;
        // The request is emitted on the inspector itself, as the click connection has just been
        // removed.
        if (row.command) {
            EXPECT_TRUE(Access::runsCommand(w, *row.command, [&] { (inspector.*row.request)(); }))
                << row.text;
        } else {
            EXPECT_TRUE(
                QObject::disconnect(&inspector, row.request, &w, Access::slotNamed(row.slot)))
                << row.text;
        }
    }
    // The combos are wired to the window too, through the inspector's choices.
    for (QComboBox* combo : {Panel::styleCombo(inspector), Panel::strokeCombo(inspector),
                             Panel::despeckleCombo(inspector), Panel::ocrEngineCombo(inspector)})
        EXPECT_TRUE(
            QObject::disconnect(combo, &QComboBox::currentIndexChanged, &inspector, nullptr));
    // These signals can share one list because they have the same type. A null slot stands for any
    // slot of the window, so the check shows that a connection exists without saying which
    // function receives it.
    for (const auto choice : {&PageInspector::styleChanged, &PageInspector::strokeChanged,
                              &PageInspector::despeckleChanged, &PageInspector::ocrEngineChanged})
        EXPECT_TRUE(QObject::disconnect(&inspector, choice, &w, nullptr));
}

TEST_F(Inspector, ZoneToolButtonsShareTheEditMenuActions)
{
    DesktopWindow& w = *window;
    // The default action is what a tool button triggers and takes its text and checked state from.
    QList<QAction*> defaults;
    for (QToolButton* tool : Panel::body(*TessivoTest::windowPart<Tessivo::PageInspector>(w))
                                 ->findChildren<QToolButton*>())
        defaults.append(tool->defaultAction());
    // Must hold before the fourth button is taken by index further down.
    ASSERT_EQ(defaults.size(), 4);
    // Each path names the menu and the item, divided by a bar, in the order the buttons stand in
    // the inspector.
    const char* const toolItems[] = {"&Edit && Zones|Pan / Inspect", "&Edit && Zones|Crop Zone",
                                     "&Edit && Zones|Erase Noise", "&Edit && Zones|Redact Zone"};
    QList<QAction*> tools;
    for (const char* path : toolItems)
        tools.append(TessivoTest::menuItem(w, QString::fromUtf8(path)));
    // The lists hold pointers, so they are equal only if button and menu share the very same
    // action objects in the same order; equal captions would not do.
    EXPECT_EQ(defaults, tools);

    // Index 3 is the redaction tool. Its click has to change the viewer's tool and the check marks
    // of the menu, which both hang on the shared action.
    Panel::body(*TessivoTest::windowPart<Tessivo::PageInspector>(w))
        ->findChildren<QToolButton*>()[3]
        ->click();
    EXPECT_EQ(TessivoTest::windowPart<Tessivo::DocumentViewer>(w, "pageCanvas")->currentTool(),
              Tessivo::ViewerTool::Redact);
    EXPECT_TRUE(tools[3]->isChecked());
    EXPECT_FALSE(tools[0]->isChecked());
}

TEST_F(Inspector, ControlsFollowTheCurrentPage)
{
    DesktopWindow& w = *window;
    addPages(2);
    // The values are written before the page is shown, and each differs from the others, so a
    // control that read the wrong field would be noticed.
    records()[1].styleIndex = 2;
    records()[1].strokeIndex = 1;
    records()[1].despeckleIndex = 3;
    records()[1].currentThreshold = 171;
    // Rows count from 0 while the header counts from 1: row 1 of two pages reads "Page 2 of 2".
    Access::showCurrentRow(w, 1);
    EXPECT_EQ(
        Panel::styleCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(w))->currentIndex(), 2);
    // The style is shown in two places, and the menu has to follow the page along with the combo.
    EXPECT_TRUE(TessivoTest::styleItem(w, 2)->isChecked());
    EXPECT_EQ(
        Panel::strokeCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(w))->currentIndex(), 1);
    EXPECT_EQ(
        Panel::despeckleCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(w))->currentIndex(),
        3);
    EXPECT_EQ(Panel::thresholdSlider(*TessivoTest::windowPart<Tessivo::PageInspector>(w))->value(),
              171);
    EXPECT_EQ(
        Panel::thresholdValueLabel(*TessivoTest::windowPart<Tessivo::PageInspector>(w))->text(),
        QStringLiteral("171"));
    EXPECT_EQ(Panel::headerLabel(*TessivoTest::windowPart<Tessivo::PageInspector>(w))->text(),
              QStringLiteral("Page 2 of 2 • B"));
    EXPECT_EQ(Panel::scopeAllRadio(*TessivoTest::windowPart<Tessivo::PageInspector>(w))->text(),
              QStringLiteral("All (2)"));
}

// Stored setting and job profile disagree on purpose, 2 against 1, so the result tells which of
// them is in force.
TEST_F(Inspector, EngineComboShowsTheEngineInForce)
{
    // The active job profile's engine replaces the stored one at start, in memory only.
    Tessivo::ProgramSettings().setValue(QStringLiteral("ocr/engine"), 2);
    // The engine of this profile takes effect only if the active profile's name, set next, matches
    // its "name" exactly.
    Tessivo::ProgramSettings().setValue(
        QStringLiteral("Workflow/CustomJobProfilesJson"),
        QByteArray(R"([{"name": "Neural OCR", "ocrEngineIndex": 1}])"));
    Tessivo::ProgramSettings().setValue(QStringLiteral("Workflow/ActiveJobProfileName"),
                                        QStringLiteral("Neural OCR"));
    // A second window is needed because the profile is applied at start, and the fixture's window
    // was built before these settings existed.
    DesktopWindow stored;
    EXPECT_EQ(Panel::ocrEngineCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(stored))
                  ->currentIndex(),
              1);
    // The item's data is checked beside its position, as an engine could also be looked up by that
    // number.
    EXPECT_EQ(Panel::ocrEngineCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(stored))
                  ->currentData()
                  .toInt(),
              1);
    // Had the start written the profile's engine back, this would read 1 and the user's own choice
    // would be lost.
    EXPECT_EQ(Tessivo::loadOcrSettings().engine, 2);
}

// Pages as intake leaves them (binarised from their own enhancement), so that presets and
// drags re-binarise for real.
class InspectorThresholds : public Inspector {
protected:
    // Runs real pages through intake, so each has a scan result to cut again. Imported pages leave
    // the current page alone, which is why the batch's index and the list's row are both set to
    // the first page afterwards.
    void addTextPages(int count)
    {
        const QImage text =
            Tessivo::imageFromGrayBuffer(TessivoTest::make_text_page(320, 240, 0.0));
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(window->features().intake->addPageImage(text, 300, QStringLiteral("p.png"),
                                                                QStringLiteral("p"), true));
        Access::batch(*window).setCurrentIndex(0);
        list()->setCurrentRow(0);
    }
    QList<int> thresholds()
    {
        QList<int> values;
        for (const Tessivo::BatchPage& page : records()) values.append(page.currentThreshold);
        return values;
    }
    // Counts the undo steps of each page in batch order, which shows where a change was recorded
    // and where none was needed.
    QList<int> undoDepths()
    {
        QList<int> depths;
        for (const Tessivo::BatchPage& page : records()) depths.append(page.undoStack.size());
        return depths;
    }
};

TEST_F(InspectorThresholds, PresetGivesEachSelectedPageItsOwnLevel)
{
    DesktopWindow& w = *window;
    addTextPages(4);
    // Overwrites the levels found by the scan with four different ones, so that a single level
    // applied to several pages could not pass.
    const int darkLevels[] = {150, 160, 170, 180};
    for (int i = 0; i < 4; ++i) {
        records()[i].tDark = darkLevels[i];
        records()[i].currentThreshold = 128;
    }
    // This page already stands at its own dark level, which is the case that must not cost an undo
    // step.
    records()[1].currentThreshold = 160;

    // The first click falls into a busy window and has to be without effect: the levels stay 128,
    // 160, 128, 128.
    Access::setBusy(w, true);
    select({0, 1, 2});
    button(QStringLiteral("Dark"))->click();
    EXPECT_EQ(thresholds(), (QList<int>{128, 160, 128, 128}));
    Access::setBusy(w, false);

    button(QStringLiteral("Dark"))->click();
    // The preset runs as the window's task, which holds the window busy until its end.
    EXPECT_TRUE(Access::busy(w));
    Access::finishLongTask(w);
    EXPECT_FALSE(Access::busy(w));
    // The last page keeps 128 although its dark level is 180, because the selection covers only
    // the first three.
    EXPECT_EQ(thresholds(), (QList<int>{150, 160, 170, 128}));
    // A page already at its level gets no undo step; the unselected page is left alone.
    EXPECT_EQ(undoDepths(), (QList<int>{1, 0, 1, 0}));
    // The slider has to show the first page's new level once the task has ended, not the value
    // from before the click.
    EXPECT_EQ(Panel::thresholdSlider(*TessivoTest::windowPart<Tessivo::PageInspector>(w))->value(),
              150);
    EXPECT_EQ(
        Panel::thresholdValueLabel(*TessivoTest::windowPart<Tessivo::PageInspector>(w))->text(),
        QStringLiteral("150"));
}

TEST_F(InspectorThresholds, DragAppliesTheValueToTheOtherSelectedPagesOnRelease)
{
    DesktopWindow& w = *window;
    addTextPages(3);
    // An equal start value for each page makes any change visible.
    for (Tessivo::BatchPage& page : records()) page.currentThreshold = 128;
    select({0, 2});
    QSlider* slider = Panel::thresholdSlider(*TessivoTest::windowPart<Tessivo::PageInspector>(w));

    // A reference to the feature's own flag, so the test can raise it by hand and see whether
    // pressing and releasing the slider each lower it again.
    bool& dragUndoTaken = w.features().threshold->dragUndoTaken();
    dragUndoTaken = true;
    // setSliderDown makes the slider emit its pressed and released signals, so a drag can be
    // played without mouse events.
    slider->setSliderDown(true);
    EXPECT_FALSE(dragUndoTaken);
    slider->setValue(141);
    // Until release only the current page may change.
    EXPECT_EQ(records()[2].currentThreshold, 128);
    // Raised once more, or the check after release would pass on the reset made by the press.
    dragUndoTaken = true;
    slider->setSliderDown(false);
    EXPECT_FALSE(dragUndoTaken);
    // The other pages are cut on the window's task.
    Access::finishLongTask(w);
    // The third page is selected and takes 141 from the release; the second is not and keeps 128.
    EXPECT_EQ(records()[2].currentThreshold, 141);
    EXPECT_EQ(records()[1].currentThreshold, 128);

    // With the current page alone nothing more is re-binarised on release.
    select({0});
    // The second drag ends at 90, a value neither other page has, so a stray change to them could
    // not go unnoticed.
    slider->setSliderDown(true);
    slider->setValue(90);
    slider->setSliderDown(false);
    Access::finishLongTask(w);
    EXPECT_EQ(records()[1].currentThreshold, 128);
    EXPECT_EQ(records()[2].currentThreshold, 141);
}

}  // namespace
