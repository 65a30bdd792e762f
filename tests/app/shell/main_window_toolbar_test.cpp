/*
 * Checks the desktop window's tool bar: its items and their order, its icon bindings, when its
 * controls become enabled, what its button menus do, and whether its commands stay reachable at
 * 1280 pixels. The fixture finds actions by their text or tool tip, so the tests depend on those
 * exact strings, while named widgets are fetched through windowPart. Effects are observed from
 * outside, through signal spies, runsCommand and scripted prompts, which have to be in place
 * before the action is triggered. Tests that act on pages add them first, because several controls
 * are disabled in an empty batch.
 */
#include "app/desktop/desktop_window.h"

#include "app/shell/icons/icon_glyph.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/viewer/document_viewer.h"
#include "tests/app/workspace/batch_fixture.h"
#include "tests/support/desktop/main_window_parts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

using Tessivo::DesktopWindow;
using TessivoTest::Access;
namespace Glyph = Tessivo::IconGlyph;

class WorkflowToolbar : public TessivoTest::BatchWindowTest {
protected:
    // Searches the window's children by type alone, so it relies on no other QToolBar being found
    // first. The result is null if there is none.
    QToolBar* toolbar() { return window->findChild<QToolBar*>(); }

    // The toolbar's item that shows this text (or, for an icon-only action, tooltip).
    QAction* item(const QString& text)
    {
        // Text takes precedence: a tool tip is compared only when the action has no text, so an
        // action that has both cannot be found by its tool tip. The first match in bar order wins.
        for (QAction* action : toolbar()->actions())
            if (action->text() == text || (action->text().isEmpty() && action->toolTip() == text))
                return action;
        return nullptr;
    }

    // Flattens a menu into one string per entry, with "-" for a separator, so order and grouping
    // are compared in one go. Texts are taken raw, which is why expected strings keep "&&", Qt's
    // escape for a literal ampersand.
    static QStringList texts(const QMenu* menu)
    {
        QStringList entries;
        for (const QAction* action : menu->actions())
            entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return entries;
    }
};

TEST_F(WorkflowToolbar, ItemsStandInTheirOrder)
{
    QToolBar* bar = toolbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Studio Workflow Bar"));
    EXPECT_FALSE(bar->isMovable());
    EXPECT_EQ(bar->iconSize(), QSize(18, 18));
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

    QStringList items;
    // Turns each bar entry into one string. Plain actions give their text or tool tip; entries
    // that wrap a widget have to be read from the widget itself, so its type decides what is
    // recorded. Whatever is neither button, label nor combo box counts as the spacer.
    for (QAction* action : bar->actions()) {
        QWidget* widget = bar->widgetForAction(action);
        if (action->isSeparator())
            items.append(QStringLiteral("-"));
        else if (!qobject_cast<QWidgetAction*>(action))
            items.append(action->text().isEmpty() ? action->toolTip() : action->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            items.append(button->text());
        else if (auto* label = qobject_cast<QLabel*>(widget))
            items.append(label->text());
        else if (qobject_cast<QComboBox*>(widget))
            items.append(QStringLiteral("[profiles]"));
        else
            items.append(QStringLiteral("[spacer]"));
    }
    // The long sentences are tool tips of actions without text. The leading space in " Profile:"
    // belongs to the label and must match too.
    const QStringList expected{
        "Scan",
        "Open",
        "Folder",
        "-",
        " Profile:",
        "[profiles]",
        "Save current enhancement & intake settings as a reusable Job Profile",
        "Watch: OFF",
        "-",
        "Undo",
        "Reset selected page(s) back to original unedited scan (Ctrl+Shift+Z)",
        "-",
        "Zoom Out (Ctrl+-)",
        "100%",
        "Zoom In (Ctrl++)",
        "Fit",
        "-",
        "1-Bit",
        "Split",
        "Dual",
        "Peek",
        "[spacer]",
        "Find / PII",
        "Auto-Split",
        "-",
        "Save As...",
        "Print",
        "-",
        "Inspector",
    };
    // Comparing whole lists catches a missing, added or moved item as well as a changed caption.
    EXPECT_EQ(items, expected);

    DesktopWindow& w = *window;
    EXPECT_EQ(TessivoTest::windowPart<QToolButton>(w, "primaryToolbarExportBtn")->objectName(),
              QStringLiteral("primaryToolbarExportBtn"));
    EXPECT_TRUE(TessivoTest::windowPart<QPushButton>(w, "watchFolderButton")->isCheckable());
    EXPECT_EQ(TessivoTest::windowPart<QComboBox>(w, "jobProfileCombo")->toolTip(),
              QStringLiteral("Select a built-in or custom Saved Job Profile"));
    EXPECT_EQ(
        TessivoTest::menuItem(w, QStringLiteral("&View|Split"))->toolTip(),
        QStringLiteral("Interactive draggable Split-Curtain Before/After comparison (Ctrl+2)"));
    // The toolbar's own actions carry no keys; the menus' do.
    for (const char* text : {"Open", "Folder", "Fit", "Find / PII", "Print"})
        EXPECT_TRUE(item(QString::fromUtf8(text))->shortcuts().isEmpty()) << text;
}

TEST_F(WorkflowToolbar, ThemedIconsAreBoundButSaveAndPrintKeepTheirs)
{
    DesktopWindow& w = *window;
    QList<int> glyphs;
    // Each binding ties a glyph and a pixel size to a button or an action. The loop checks sizes
    // and exclusions, and collects the glyphs for the order check below.
    for (const Tessivo::IconBinding& binding : Access::iconBindings(w)) {
        glyphs.append(binding.glyph);
        // The watch folder glyph is drawn at 14 pixels; the rest use 18, the same as the bar's own
        // icon size.
        EXPECT_EQ(binding.pixelSize, binding.glyph == Glyph::WatchFolder ? 14 : 18);
        // Save and Print must not appear in any binding, as a bound icon would replace the one
        // they carry.
        EXPECT_NE(binding.button,
                  TessivoTest::windowPart<QToolButton>(w, "primaryToolbarExportBtn"));
        EXPECT_NE(binding.action, item(QStringLiteral("Print")));
    }
    // The sixteen glyphs are expected in the left to right order of their items on the bar, so a
    // binding made out of turn fails here.
    EXPECT_EQ(glyphs, (QList<int>{Glyph::Scanner, Glyph::OpenFile, Glyph::Folder,
                                  Glyph::SaveProfile, Glyph::WatchFolder, Glyph::Undo, Glyph::Reset,
                                  Glyph::ZoomOut, Glyph::ZoomIn, Glyph::FitToWindow,
                                  Glyph::CleanedView, Glyph::SplitCurtain, Glyph::SideBySide,
                                  Glyph::Peek, Glyph::Search, Glyph::SplitDocument}));
}

TEST_F(WorkflowToolbar, PageControlsWaitForPages)
{
    DesktopWindow& w = *window;
    const char* const pageItems[] = {
        "Reset selected page(s) back to original unedited scan (Ctrl+Shift+Z)",
        "Zoom Out (Ctrl+-)",
        "Zoom In (Ctrl++)",
        "Fit",
        "Find / PII",
        "Auto-Split",
        "Print"};
    const char* const alwaysItems[] = {"Open", "Folder",
                                       "Save current enhancement & intake settings as a "
                                       "reusable Job Profile"};
    // These are checked on the widgets themselves, since item() looks only at an action's text and
    // tool tip.
    QWidget* const pageButtons[] = {
        TessivoTest::windowPart<QToolButton>(w, "primaryToolbarExportBtn"),
        TessivoTest::windowPart<QToolButton>(w, "zoomButton"),
        TessivoTest::windowPart<QToolButton>(w, "peekButton")};
    QWidget* const alwaysWidgets[] = {TessivoTest::windowPart<QComboBox>(w, "jobProfileCombo"),
                                      TessivoTest::windowPart<QPushButton>(w, "watchFolderButton")};

    // Both rounds use the same window, so the second one proves that adding a page enables
    // controls that were disabled before.
    for (const int pageCount : {0, 1}) {
        addPages(pageCount);
        const bool hasPages = pageCount > 0;
        for (const char* text : pageItems) {
            QAction* action = item(QString::fromUtf8(text));
            // A renamed item would give null here; the assertion stops the test before the pointer
            // is used.
            ASSERT_NE(action, nullptr) << text;
            EXPECT_EQ(action->isEnabled(), hasPages) << text;
        }
        for (const char* text : alwaysItems)
            EXPECT_TRUE(item(QString::fromUtf8(text))->isEnabled());
        for (QWidget* button : pageButtons) EXPECT_EQ(button->isEnabled(), hasPages);
        for (QWidget* widget : alwaysWidgets) EXPECT_TRUE(widget->isEnabled());
    }
}

TEST_F(WorkflowToolbar, ButtonMenusOfferTheirCommands)
{
    DesktopWindow& w = *window;
    addPages(2);
    // Makes the first page current, so that the zoom, save and peek commands below have a page to
    // act on.
    Access::showCurrentRow(w, 0);

    QToolButton* zoom = TessivoTest::windowPart<QToolButton>(w, "zoomButton");
    EXPECT_EQ(zoom->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(texts(zoom->menu()), (QStringList{"Fit to Window (Ctrl+0)", "-", "25%", "50%", "75%",
                                                "100%", "150%", "200%", "300%", "400%"}));
    // The spy has to exist before the menu entry is triggered, or the signal would be missed.
    QSignalSpy zooms(TessivoTest::windowPart<Tessivo::DocumentViewer>(w, "pageCanvas"),
                     &Tessivo::DocumentViewer::zoomChanged);
    // Separators count as actions: 0 is Fit, 1 the separator, 2 to 5 are 25% to 100%, so 6 is 150%
    // and the canvas should report a factor of 1.5.
    zoom->menu()->actions().at(6)->trigger();
    // Exactly one signal is required, which also makes reading zooms[0] valid.
    ASSERT_EQ(zooms.size(), 1);
    EXPECT_DOUBLE_EQ(zooms[0][0].toDouble(), 1.5);
    EXPECT_EQ(zoom->text(), QStringLiteral("150%"));

    QToolButton* scan =
        qobject_cast<QToolButton*>(toolbar()->widgetForAction(toolbar()->actions()[0]));
    ASSERT_NE(scan, nullptr);
    // With this mode only the arrow opens the menu; a click on the main part runs the button's
    // action, which the Scan check below relies on.
    EXPECT_EQ(scan->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(texts(scan->menu()),
              (QStringList{
                  "Scan Settings && Acquire... (F5)", "-", "Quick Scan: ADF Single-Sided (Simplex)",
                  "Quick Scan: ADF Double-Sided (Duplex)", "Quick Scan: Flatbed (Single Page)", "-",
                  "Show Native Scanner Driver UI", "Select Scanner && Settings..."}));
    EXPECT_TRUE(Access::runsCommand(w, Tessivo::CommandId::Scan, [scan] { scan->click(); }));

    QToolButton* save = TessivoTest::windowPart<QToolButton>(w, "primaryToolbarExportBtn");
    EXPECT_EQ(save->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(
        texts(save->menu()),
        (QStringList{"Save Processed Document As (TIFF / PNG / PDF)... (Ctrl+S)",
                     "Save Current Page As (TIFF / PNG / PDF)...", "-",
                     "Quick Save 1-Bit CCITT G4 TIFF...", "Quick Save Searchable 1-Bit PDF...", "-",
                     "Export Studio (PDF/A, Hybrid MRC, Batch Split, OCR)...",
                     "Export Individual Page Files...", "Export Batch OCR Plain Text (.txt)..."}));
    // One caption for the click on the button, then one for each of the menu entries 0, 1, 3, 4
    // and 8. The first two are equal because entry 0 asks the same question as the button.
    const QStringList captions{"Save Processed Document As",  "Save Processed Document As",
                               "Save Processed Page As",      "Export 1-Bit CCITT G4 TIFF",
                               "Export Searchable 1-Bit PDF", "Export Batch OCR Plain Text"};
    // The button's main part saves the whole document; the menu offers the other roads.
    prompts.chooseSaveFile(QString());
    save->click();
    // Entries 2 and 5 are separators; 6 and 7 open dialogs of their own and are checked separately
    // below.
    for (const int entry : {0, 1, 3, 4, 8}) {
        // The answer must be set before the trigger. A null path is what Qt returns for a
        // cancelled save dialog, and the caption is recorded all the same.
        prompts.chooseSaveFile(QString());
        save->menu()->actions().at(entry)->trigger();
    }
    QStringList asked;
    for (const auto& dialog : prompts.saveDialogs()) asked.append(dialog.caption);
    EXPECT_EQ(asked, captions);
    int dialogs = 0;
    // The comma operator counts the dialog and then returns 0, the value of QDialog::Rejected. One
    // handler is registered for each of the two dialogs.
    prompts.handleDialog([&dialogs](QDialog&) { return ++dialogs, 0; });
    prompts.handleDialog([&dialogs](QDialog&) { return ++dialogs, 0; });
    save->menu()->actions().at(6)->trigger();
    save->menu()->actions().at(7)->trigger();
    EXPECT_EQ(dialogs, 2);

    QSignalSpy peeks(TessivoTest::windowPart<Tessivo::DocumentViewer>(w, "pageCanvas"),
                     &Tessivo::DocumentViewer::peekOriginalChanged);
    TessivoTest::windowPart<QToolButton>(w, "peekButton")->click();
    // One click must emit the signal once, with true, meaning that the original is now being
    // shown.
    ASSERT_EQ(peeks.size(), 1);
    EXPECT_TRUE(peeks[0][0].toBool());

    QPushButton* watch = TessivoTest::windowPart<QPushButton>(w, "watchFolderButton");
    EXPECT_TRUE(
        Access::runsCommand(w, Tessivo::CommandId::ToggleWatchFolder, [watch] { watch->click(); }));
    // The profile selector's only receiver is the window (its handler takes the index).
    EXPECT_TRUE(QObject::disconnect(TessivoTest::windowPart<QComboBox>(w, "jobProfileCombo"),
                                    &QComboBox::currentIndexChanged, &w, nullptr));
}

TEST_F(WorkflowToolbar, InspectorComesBackFromItsKeyAndButton)
{
    DesktopWindow& w = *window;
    w.show();
    // Qt delivers a shortcut only to a visible, active window, so both steps must come before the
    // key sequence.
    QApplication::setActiveWindow(&w);
    // The inspector is itself the dock widget; &* yields a plain pointer to it whatever kind of
    // handle windowPart returns.
    QDockWidget* dock = &*TessivoTest::windowPart<Tessivo::PageInspector>(w);
    QAction* showHide = dock->toggleViewAction();
    EXPECT_EQ(showHide->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    EXPECT_EQ(showHide->toolTip(),
              QStringLiteral("Show or hide the Right Enhancement & Cleanup Inspector (Ctrl+I)"));

    dock->close();
    // Without this check, a dock that never closed would let the key test pass for nothing.
    ASSERT_FALSE(dock->isVisible());
    QTest::keySequence(&w, QKeySequence(QStringLiteral("Ctrl+I")));
    EXPECT_TRUE(dock->isVisible());

    // Hides the dock again, so the button is also tested from the closed state.
    dock->close();
    auto* button =
        qobject_cast<QToolButton*>(toolbar()->widgetForAction(toolbar()->actions().last()));
    ASSERT_NE(button, nullptr);
    // The button carries the dock's own toggle action rather than a copy, so key, button and dock
    // share one checked state.
    EXPECT_EQ(button->defaultAction(), showHide);
    button->click();
    EXPECT_TRUE(dock->isVisible());
}

// At 1280 pixels every command of the bar shows a button, or sits behind the bar's overflow
// button, in every language; no two of its buttons share a name.
TEST_F(WorkflowToolbar, EveryCommandStaysReachableAt1280PixelsInEveryLanguage)
{
    DesktopWindow& w = *window;
    w.resize(1280, 720);
    w.show();
    addPages(2);
    QToolBar* bar = toolbar();
    for (int language = 1; language <= 7; ++language) {
        TessivoTest::chooseLanguage(w, language);
        // This is the object name Qt gives to a tool bar's extension button. It is looked up again
        // for each language, because the width of the texts decides whether it is needed.
        const auto* overflow =
            bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        // The overflow button helps only if it can be clicked, so it must be visible, enabled and
        // wholly inside the bar.
        const bool overflowShown = overflow && overflow->isVisible() && overflow->isEnabled() &&
                                   bar->rect().contains(overflow->geometry());
        QStringList unreachable;
        QStringList names;
        for (QAction* action : bar->actions()) {
            QWidget* widget = bar->widgetForAction(action);
            // Separators and the expanding spacer are no commands, and an action without a widget
            // has nothing to measure.
            if (action->isSeparator() || !widget ||
                widget->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding)
                continue;
            const QString name = action->text().isEmpty() ? action->toolTip() : action->text();
            // A widget's geometry is relative to its parent, so it can be compared with the bar's
            // own rectangle; a button cut off at the edge counts as not shown.
            const bool shown = widget->isVisible() && bar->rect().contains(widget->geometry());
            if (!shown && !overflowShown) unreachable << name;
            // Buttons without text are left out, since their empty names would count as duplicates
            // of each other.
            if (auto* button = qobject_cast<QAbstractButton*>(widget);
                button && !button->text().isEmpty())
                names << button->text();
        }
        EXPECT_TRUE(unreachable.isEmpty()) << "language " << language << ": "
                                           << unreachable.join(QStringLiteral(", ")).toStdString();
        // The set drops repeated names: three names of which two are alike leave a size of 2
        // against 3.
        const QSet<QString> distinct(names.cbegin(), names.cend());
        EXPECT_EQ(distinct.size(), names.size())
            << "language " << language << ": " << names.join(QStringLiteral(", ")).toStdString();
    }
}

}  // namespace
