/*
 * Covers the user guide from its text to the dialog that shows it. userGuideText() takes a folder
 * and returns the USER_GUIDE.md found there, or the built-in guide if there is no such file. One
 * test compares the built-in wording with the real View menu, so renaming a view mode means
 * editing the guide as well. The dialog test runs once per theme: a handler registered beforehand
 * records what the dialog shows and closes it, and the checks follow on that record.
 */
#include "app/desktop/desktop_window.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/user_guide_text.h"
#include "tests/app/shell/each_theme.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/test_environment.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>

#include <memory>

namespace {

using Tessivo::AppThemeId;

const QString kBuiltInTitle = QStringLiteral("# Tessivo® Razizizode — User Guide");

TEST(UserGuideText, AGuideBesideTheProgramReplacesTheBuiltInOne)
{
    struct Row {
        const char* name;
        const char* content;  // null: no file; "/": a folder of that name
        QString expectedStart;
    };
    const Row rows[] = {
        {"none beside the program", nullptr, kBuiltInTitle},
        {"one beside the program", "# Guide für Büro\n", QStringLiteral("# Guide für Büro\n")},
        {"an empty one is still the guide", "", QString()},
        {"a folder of that name", "/", kBuiltInTitle},
    };
    for (const Row& row : rows) {
        // Each row gets a new folder, so a guide written for one row cannot be found by the next.
        const QString folder = QString::fromStdString(TessivoTest::make_temp_dir("guide").string());
        const QString path = folder + QStringLiteral("/USER_GUIDE.md");
        // Wrapping the content in a QByteArray compares the characters; comparing two const char*
        // would compare addresses.
        if (row.content && QByteArray(row.content) == "/") {
            // The path then exists but cannot be read as a file, so a mere check for existence
            // would not be enough to choose it over the built-in guide.
            ASSERT_TRUE(QDir().mkpath(path));
        } else if (row.content) {
            // The file object ends with this block, which closes it and writes out its buffer
            // before the guide is read.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.content);
        }
        const QString text = Tessivo::userGuideText(folder);
        // Every string starts with an empty one, so the empty guide needs its own check;
        // startsWith() would also accept the built-in text.
        if (row.expectedStart.isEmpty())
            EXPECT_TRUE(text.isEmpty()) << row.name;
        else
            EXPECT_TRUE(text.startsWith(row.expectedStart))
                << row.name << ": " << text.left(80).toStdString();
    }
}

class UserGuideViewNames : public TessivoTest::DesktopTest {};

// The guide names the view modes as the View menu shows them (the toolbar shares and renames
// those actions).
TEST_F(UserGuideViewNames, TheGuideNamesTheViewModesAsTheViewMenuShowsThem)
{
    Tessivo::DesktopWindow window;
    QMenu* view = nullptr;
    // The menu is found by its English title, so the window has to be in English here.
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == QStringLiteral("&View")) view = action->menu();
    ASSERT_NE(view, nullptr);
    // The new folder is empty, which makes this the built-in guide.
    const QString guide = Tessivo::userGuideText(
        QString::fromStdString(TessivoTest::make_temp_dir("guide").string()));
    int modes = 0;
    for (QAction* action : view->actions()) {
        // Membership in an action group is what sets the view modes apart from the menu's other
        // entries.
        if (!action->actionGroup()) continue;
        ++modes;
        // Unless set separately, iconText() is the action's text without the mnemonic "&", which
        // is the form the guide's prose can contain.
        const QString name = QStringLiteral("**View ▸ %1**").arg(action->iconText());
        EXPECT_TRUE(guide.contains(name)) << name.toStdString();
    }
    // Without the count, a menu with no grouped actions would pass with nothing compared.
    EXPECT_EQ(modes, 3);
}

// Opens the guide dialog and keeps what it showed.
struct GuideSeen {
    QString title;
    QSize size;
    QString styleSheet;
    QString markdown;
    bool opensLinks = false;
    QString defaultButton;
    // Neither QDialog::Rejected (0) nor QDialog::Accepted (1), so it shows when no dialog was
    // handled.
    int closeResult = -1;
};

class UserGuideDialog : public TessivoTest::DesktopTest,
                        public testing::WithParamInterface<AppThemeId> {
protected:
    GuideSeen open(Tessivo::DesktopWindow& window)
    {
        GuideSeen seen;
        // The handler is set before the dialog opens and writes into a local variable by
        // reference, so it has to run before open() returns.
        prompts.handleDialog([&seen](QDialog& dialog) {
            seen.title = dialog.windowTitle();
            seen.size = dialog.size();
            seen.styleSheet = dialog.styleSheet();
            if (auto* browser = dialog.findChild<QTextBrowser*>()) {
                seen.markdown = browser->toMarkdown();
                seen.opensLinks = browser->openExternalLinks();
            }
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (!button->isDefault()) continue;
                seen.defaultButton = button->text();
                button->click();
            }
            // Read after the click, because pressing the default button is what sets the result.
            seen.closeResult = dialog.result();
            return dialog.result();
        });
        // The slot is called by name, and invokeMethod() returns false if there is none. EXPECT is
        // used because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(QMetaObject::invokeMethod(&window, "onUserGuideDialog"));
        return seen;
    }
};

TEST_P(UserGuideDialog, ShowsTheBuiltInGuideInTheThemesColours)
{
    // A guide beside the test program would replace the built-in one and make the text checks
    // below meaningless.
    ASSERT_FALSE(QFile::exists(QCoreApplication::applicationDirPath() + "/USER_GUIDE.md"));
    Tessivo::DesktopWindow window;
    window.applyTheme(GetParam());

    const GuideSeen seen = open(window);

    EXPECT_EQ(seen.title, QStringLiteral("Tessivo® Razizizode — User Guide"));
    EXPECT_EQ(seen.size, QSize(840, 660));
    const Tessivo::ThemePalette palette = Tessivo::themePalette(GetParam());
    // The whole style sheet is compared as a string, so spacing counts, and so does the order of
    // the colours: background, text, border.
    EXPECT_EQ(seen.styleSheet,
              Tessivo::dialogStyleSheet(GetParam()) +
                  QStringLiteral(" QTextBrowser { background-color: %1; color: %2; border: 1px "
                                 "solid %3; border-radius: 8px; padding: 12px; font-size: 13px; }")
                      .arg(palette.panelBackground, palette.textPrimary, palette.controlBorder));
    EXPECT_TRUE(seen.markdown.startsWith(kBuiltInTitle)) << seen.markdown.left(80).toStdString();
    EXPECT_TRUE(seen.markdown.contains(QStringLiteral("Drag and drop")));
    EXPECT_TRUE(seen.opensLinks);
    EXPECT_EQ(seen.defaultButton, QStringLiteral("Close"));
    EXPECT_EQ(seen.closeResult, int(QDialog::Accepted));
}

INSTANTIATE_TEST_SUITE_P(EachTheme, UserGuideDialog, TessivoTest::eachTheme(),
                         TessivoTest::themeName);

}  // namespace
