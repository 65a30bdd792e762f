/*
 * Closes real windows and checks what a close asks, decides and leaves behind. A busy window
 * refuses at once, and unsaved pages bring up a question whose answer decides. An accepted close
 * removes the recovery manifest and stores the window's state, while a refused one does neither;
 * the tests read this back from the disk and from ProgramSettings. Answers have to be queued in
 * prompts before close() is called, because the question is settled within that call.
 */
#include "app/desktop/desktop_window.h"

#include "app/shell/settings_stores.h"
#include "app/shell/startup/startup_actions.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_test_access.h"

#include <QStatusBar>
#include <QTest>

#include <memory>

namespace {

using Tessivo::DesktopWindow;
using Tessivo::MainWindowTestAccess;

// These must match the keys the window writes. With another spelling, the checks that a key is
// absent would pass without testing anything.
constexpr char kGeometryKey[] = "window/geometry";
constexpr char kMaximizedKey[] = "window/maximized";

// Appends bare records with swap ids from 1 and no image, which is enough for a question that
// counts pages.
void addPages(DesktopWindow& window, int count)
{
    for (int i = 0; i < count; ++i) {
        Tessivo::BatchPage page;
        page.swapId = i + 1;
        TessivoTest::pageRecords(MainWindowTestAccess::batch(window)).append(page);
    }
}

// A manifest in the window's swap session, as the autosave leaves it.
QString writeManifest(DesktopWindow& window)
{
    // The manifest lists a single page whatever the batch holds, since the tests only look at
    // whether the file exists.
    Tessivo::PageSwapStore& store = MainWindowTestAccess::batch(window).swapStore();
    Tessivo::RecoverablePage page;
    page.swapId = 1;
    // A failed write is reported here; otherwise a later check that the manifest is gone could
    // pass because it was never there.
    EXPECT_TRUE(store.writeRecoveryManifest({page}, QStringLiteral("Doc"), 0));
    return store.manifestPath();
}

class MainWindowClose : public TessivoTest::DesktopTest {};

TEST_F(MainWindowClose, IsRefusedWhileBusyAndWritesNothing)
{
    DesktopWindow window;
    window.show();
    // The window must be on screen first, or finding it visible after the refused close would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString manifest = writeManifest(window);
    MainWindowTestAccess::setBusy(window, true);

    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QStringLiteral(
                  "Please wait for the active scan or batch operation to finish before closing."));
    EXPECT_TRUE(QFile::exists(manifest));
    EXPECT_FALSE(Tessivo::ProgramSettings().contains(QLatin1String(kGeometryKey)));

    // Closing the same window once the flag is cleared shows that the flag alone caused the
    // refusal.
    MainWindowTestAccess::setBusy(window, false);
    EXPECT_TRUE(window.close());
}

TEST_F(MainWindowClose, AsksBeforeDiscardingUnsavedPages)
{
    struct Row {
        const char* name;
        int pages;
        bool unsaved;
        QString answer;  // empty: no question expected; "-" closes the box without a button
        bool closes;
    };
    // The question needs both the unsaved flag and at least one page. The first two rows each lack
    // one of these and close without asking.
    const Row rows[] = {
        {"empty batch", 0, true, {}, true},
        {"pages already exported", 2, false, {}, true},
        {"close without saving", 1, true, QStringLiteral("Close Without Saving"), true},
        {"cancel", 3, true, QStringLiteral("Cancel"), false},
        {"box closed", 3, true, QStringLiteral("-"), false},
        // The export's save dialog is cancelled: the pages stay unsaved, the window open.
        {"export that leaves the pages unsaved", 2, true, QStringLiteral("Export PDF..."), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A row that closes its window stores the geometry key, which would spoil the check in a
        // later row that must not store it.
        Tessivo::ProgramSettings().clear();
        DesktopWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        addPages(window, row.pages);
        MainWindowTestAccess::batch(window).setUnsavedChanges(row.unsaved);
        const QString manifest = writeManifest(window);
        // The record of questions grows over all rows, so each row counts only what was added
        // after this point.
        const qsizetype askedBefore = prompts.asked().size();
        if (row.answer == QLatin1String("-"))
            prompts.dismiss();
        else if (!row.answer.isEmpty())
            prompts.answer(row.answer);
        // The export answer leads on to a save dialog within the same close(), so its result has
        // to be queued beforehand too. The empty name plays the cancelled dialog.
        if (row.answer == QLatin1String("Export PDF...")) prompts.chooseSaveFile(QString());

        EXPECT_EQ(window.close(), row.closes);
        EXPECT_EQ(prompts.asked().size() - askedBefore, row.answer.isEmpty() ? 0 : 1);
        // Manifest and geometry go opposite ways: after an accepted close the file is gone and the
        // key is there, after a refused one the reverse.
        EXPECT_EQ(QFile::exists(manifest), !row.closes);
        EXPECT_EQ(Tessivo::ProgramSettings().contains(QLatin1String(kGeometryKey)), row.closes);
        // This window is still open and is destroyed at the end of the pass; by then it no longer
        // counts its pages as unsaved.
        if (!row.closes) MainWindowTestAccess::batch(window).setUnsavedChanges(false);
    }

    ASSERT_FALSE(prompts.asked().isEmpty());
    // The last question comes from the row with 2 pages, hence the plural. The first one, from the
    // row with a single page, is used below for the singular wording.
    const Tessivo::MessagePrompt& question = prompts.asked().constLast();
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.title, QStringLiteral("Unsaved Scanned Pages"));
    EXPECT_EQ(question.text, QStringLiteral("You have 2 unsaved pages in this batch."));
    EXPECT_EQ(question.informativeText,
              QStringLiteral("Would you like to export them before closing Tessivo®?"));
    ASSERT_EQ(question.buttons.size(), 3);
    EXPECT_EQ(question.buttons[0].role, QMessageBox::AcceptRole);
    // The default is the accepting button at index 0, so pressing Enter doesn't discard the pages.
    EXPECT_EQ(question.defaultButton, 0);
    EXPECT_EQ(question.buttons[1].role, QMessageBox::DestructiveRole);
    EXPECT_EQ(question.buttons[2].standard, QMessageBox::Cancel);
    EXPECT_EQ(prompts.asked()[0].text, QStringLiteral("You have 1 unsaved page in this batch."));
}

TEST_F(MainWindowClose, SavesTheNormalGeometryThatTheNextStartRestores)
{
    const QRect placed(64, 48, 900, 640);
    {
        // The first window lives in its own block and is gone before the next one is built, so
        // only the stored settings link the two.
        DesktopWindow window;
        window.setGeometry(placed);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(window.close());
    }
    // A missing key also reads as false, so this holds whether the close stores false or nothing.
    EXPECT_FALSE(Tessivo::ProgramSettings().value(QLatin1String(kMaximizedKey)).toBool());

    DesktopWindow next;
    Tessivo::showStartupWindow(next, {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_FALSE(next.isMaximized());
    EXPECT_EQ(next.geometry(), placed);
}

// A maximized close records the maximized flag but must not overwrite a normal geometry stored
// earlier. It stores a geometry of its own only when there is none.
TEST_F(MainWindowClose, AMaximizedWindowKeepsTheEarlierNormalGeometry)
{
    struct Row {
        const char* name;
        bool keyPresent;
    };
    for (const Row& row :
         {Row{"first close stores one anyway", false}, Row{"an earlier geometry stays", true}}) {
        SCOPED_TRACE(row.name);
        QByteArray earlier;
        {
            Tessivo::ProgramSettings settings;
            settings.clear();
            if (row.keyPresent) {
                // A widget that is never shown supplies a valid geometry blob. Finding the very
                // same bytes after the close means that the stored value was left alone.
                QWidget model;
                model.setGeometry(10, 20, 700, 500);
                earlier = model.saveGeometry();
                settings.setValue(QLatin1String(kGeometryKey), earlier);
            }
        }
        DesktopWindow window;
        window.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // If the platform ignored the request, the checks below would be testing an ordinary
        // close.
        ASSERT_TRUE(window.isMaximized());
        ASSERT_TRUE(window.close());

        const Tessivo::ProgramSettings settings;
        EXPECT_TRUE(settings.value(QLatin1String(kMaximizedKey)).toBool());
        const QByteArray stored = settings.value(QLatin1String(kGeometryKey)).toByteArray();
        if (row.keyPresent)
            EXPECT_EQ(stored, earlier);
        else
            EXPECT_FALSE(stored.isEmpty());
    }
}

}  // namespace
