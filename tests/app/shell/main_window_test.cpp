/*
 * Builds a desktop window and checks what it takes from the settings store, what it shows, and
 * what it owns. Stored values are written before the window is constructed, because the tests
 * expect them to be in effect straight afterwards. Inner parts are reached through the test access
 * classes, while labels and menu items are looked up in the live window. Cases that differ only in
 * their input are driven by tables of rows, and each check in those loops prints its row on
 * failure.
 */
#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"

#include "app/shell/inspector/page_inspector.h"
#include "app/shell/settings_stores.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/desktop/page_inspector_test_access.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTimer>

#include <memory>

namespace {

using Panel = Tessivo::PageInspectorTestAccess;

using Tessivo::DesktopWindow;
using Tessivo::MainWindowTestAccess;

class MainWindowFrame : public TessivoTest::DesktopTest {};

TEST_F(MainWindowFrame, ScannerSettingsAreReadWithTheirDefaultsAndLimits)
{
    // "scanner/dpi" is read too, but the active job profile's resolution replaces it before
    // the window is ready (job profile tests).
    struct Row {
        const char* name;
        QVariant sourceMode, colorMode, skipDialog;  // invalid: key absent
        int expectedSourceMode;
        bool expectedColor, expectedSkip;
    };
    // Sources 0 and 1 pass through unchanged, while 7 and -1 both end as 2, the same value an
    // absent key gives. Both sides of the range are tried, since an upper limit alone would let -1
    // through.
    const Row rows[] = {
        {"fresh installation", {}, {}, {}, 2, false, false},
        {"flatbed in colour without the dialog", 0, true, true, 0, true, true},
        {"feeder", 1, false, false, 1, false, false},
        {"unknown source is duplex", 7, {}, {}, 2, false, false},
        {"negative source is duplex", -1, {}, {}, 2, false, false},
    };
    for (const Row& row : rows) {
        {
            // The block ends this object's life before the window is built, so nothing is still
            // writing when the window reads.
            Tessivo::ProgramSettings settings;
            // Without clearing, the rows with absent keys would find the values stored by the row
            // before and never reach the defaults.
            settings.clear();
            settings.setValue(QStringLiteral("scanner/dpi"), 600);
            const std::pair<const char*, QVariant> values[] = {
                {"scanner/sourceMode", row.sourceMode},
                {"scanner/colorMode", row.colorMode},
                {"scanner/skipDialog", row.skipDialog}};
            // An invalid value is not written at all, so the row tests a missing key and not a key
            // that holds nothing.
            for (const auto& [key, value] : values)
                if (value.isValid()) settings.setValue(QString::fromLatin1(key), value);
        }
        DesktopWindow window;
        const Tessivo::ScanSettings& scan = window.features().scanning->settings();
        // 300 differs from the 600 stored above, so a value taken straight from the store cannot
        // pass.
        EXPECT_EQ(scan.dpi, 300) << row.name;
        EXPECT_EQ(scan.sourceMode, row.expectedSourceMode) << row.name;
        EXPECT_EQ(scan.color, row.expectedColor) << row.name;
        EXPECT_EQ(scan.skipDialog, row.expectedSkip) << row.name;
    }
}

TEST_F(MainWindowFrame, BuildsItsFrameInTheStoredThemeAndWritesTheThemeBack)
{
    // The OCR engine itself is the active job profile's choice.
    Tessivo::ProgramSettings().setValue(QStringLiteral("ocr/device"), 2);
    // The theme has to be current before the window exists; applyTheme is not called in this test,
    // so the style sheet below comes from construction alone.
    Tessivo::setCurrentThemeId(Tessivo::AppThemeId::Middle);
    DesktopWindow window;

    // The translation pass the constructor ends with puts the version after the product.
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Tessivo® Razizizode v7.9.0 - Cognitive Document Imaging Studio"));
    EXPECT_EQ(window.size(), QSize(1500, 930));
    EXPECT_EQ(window.styleSheet(), Tessivo::mainWindowStyleSheet(Tessivo::AppThemeId::Middle));
    // The theme is kept as a number, here 1 for Middle. Renumbering AppThemeId would change the
    // meaning of settings already stored.
    EXPECT_EQ(Tessivo::ProgramSettings().value(QStringLiteral("ui/theme")).toInt(), 1);
    EXPECT_EQ(MainWindowTestAccess::ocrSettings(window).device, 2);
    const QTimer* autosave = &MainWindowTestAccess::batch(window).autosaveTimer();
    ASSERT_NE(autosave, nullptr);
    // Construction sets the timer up without starting it. Being single shot, it fires once for
    // each start, 650 ms later.
    EXPECT_TRUE(autosave->isSingleShot());
    EXPECT_EQ(autosave->interval(), 650);
    EXPECT_FALSE(autosave->isActive());
}

TEST_F(MainWindowFrame, OwnsASwapSessionThatGoesWithTheWindow)
{
    // Held by pointer so that the window can be destroyed in the middle of the test.
    auto window = std::make_unique<DesktopWindow>();
    // The path is copied out now, because the swap store cannot be asked for it once the window is
    // gone.
    const QString session = MainWindowTestAccess::batch(*window).swapStore().sessionFolder();
    // An empty path has to stop the test here: QDir takes it as the working directory, which
    // exists, so the next check would prove nothing.
    ASSERT_FALSE(session.isEmpty());
    EXPECT_TRUE(QDir(session).exists());
    EXPECT_TRUE(QFile::exists(session + QStringLiteral("/session.lock")));
    window.reset();
    EXPECT_FALSE(QDir(session).exists());
}

TEST_F(MainWindowFrame, ToolHintFollowsTheToolAndChecksItsAction)
{
    DesktopWindow window;
    QLabel* hint = Panel::toolHintLabel(*TessivoTest::windowPart<Tessivo::PageInspector>(window));
    // The canvas tools' menu items, by ViewerTool.
    const char* const toolItems[] = {"&Edit && Zones|Pan / Inspect", "&Edit && Zones|Crop Zone",
                                     "&Edit && Zones|Erase Noise", "&Edit && Zones|Redact Zone"};
    struct Row {
        int tool;
        const char* hint;
    };
    // Tool 0 comes after the others, so its text must replace a different hint and cannot be left
    // over from the start. Value 9 has no menu item and gets the same text as 0.
    const Row rows[] = {
        {1, "Drag a box on the page to crop tightly (Space+Drag to pan, Esc to finish)."},
        {2, "Drag rectangles over staple marks or border noise to whiten (Ctrl+Z undo)."},
        {3, "Drag rectangles to permanently burn solid black & strip OCR words underneath."},
        {0, "Drag to pan • Scroll wheel to zoom • Hold Space to peek Original scan."},
        {9, "Drag to pan • Scroll wheel to zoom • Hold Space to peek Original scan."},
    };
    for (const Row& row : rows) {
        MainWindowTestAccess::showToolHint(window, static_cast<Tessivo::ViewerTool>(row.tool));
        EXPECT_EQ(hint->text(), QString::fromUtf8(row.hint)) << row.tool;
        // toolItems has entries for 0 to 3 only, so 9 must not be used as an index.
        if (row.tool < 4) {
            EXPECT_TRUE(
                TessivoTest::menuItem(window, QString::fromUtf8(toolItems[row.tool]))->isChecked())
                << row.tool;
        }
    }
}

TEST_F(MainWindowFrame, PixelInfoNamesTheSourceGreyAndTheOneBitResult)
{
    DesktopWindow window;
    const QLabel* label = TessivoTest::windowPart<QLabel>(window, "pixelInfoLabel");
    // The grey value is printed as given, and the last argument alone chooses the word: false
    // gives White, true gives Black.
    MainWindowTestAccess::updatePixelInfoLabel(window, 12, 40, 187, false);
    EXPECT_EQ(label->text(), QStringLiteral("(12, 40) • Src: 187 → White"));
    MainWindowTestAccess::updatePixelInfoLabel(window, 0, 0, 3, true);
    EXPECT_EQ(label->text(), QStringLiteral("(0, 0) • Src: 3 → Black"));
    // Passing -1 throughout empties the label, whereas (0, 0) above is a real position and still
    // gets its text.
    MainWindowTestAccess::updatePixelInfoLabel(window, -1, -1, -1, false);
    EXPECT_TRUE(label->text().isEmpty());
}

TEST_F(MainWindowFrame, OneBitWarningNamesThePagesAndCanBeSilencedInTheIdentityStore)
{
    DesktopWindow window;
    // Each answer is queued before the call that asks for it. The second one also passes true, and
    // after it the warning no longer appears.
    prompts.answer(QStringLiteral("Ok"));
    window.features().scanning->warnOneBitScan(1, 200);
    prompts.answer(QStringLiteral("Ok"), true);
    window.features().scanning->warnOneBitScan(3, 300);
    // Silenced: no third prompt is answered.
    window.features().scanning->warnOneBitScan(2, 300);

    // The count is asserted first because the checks below index entries 0 and 1. A third entry
    // would mean that silencing failed.
    ASSERT_EQ(prompts.asked().size(), 2);
    const Tessivo::MessagePrompt& first = prompts.asked()[0];
    EXPECT_EQ(first.parent, &window);
    EXPECT_EQ(first.icon, QMessageBox::Warning);
    EXPECT_EQ(first.title, QStringLiteral("1-Bit Scan Mode Detected"));
    EXPECT_EQ(
        first.text,
        QStringLiteral("Your scanner delivered 1 page in 1-bit (Black & White) mode (200 DPI)."));
    EXPECT_TRUE(
        first.informativeText.startsWith(QStringLiteral("For optimal results with Tessivo®")));
    EXPECT_EQ(first.checkBoxText, QStringLiteral("Don't show this warning again"));
    EXPECT_EQ(Tessivo::promptButtons(first).size(), 1);
    // Three pages need the plural, where the first prompt says "1 page"; the resolution also
    // follows the call, 300 instead of 200.
    EXPECT_EQ(
        prompts.asked()[1].text,
        QStringLiteral("Your scanner delivered 3 pages in 1-bit (Black & White) mode (300 DPI)."));

    EXPECT_TRUE(
        Tessivo::IdentitySettings().value(QStringLiteral("twain/suppressOneBitWarning")).toBool());
    // The choice must be in the identity store alone, so clearing the program settings does not
    // bring the warning back.
    EXPECT_FALSE(
        Tessivo::ProgramSettings().contains(QStringLiteral("twain/suppressOneBitWarning")));
}

}  // namespace
