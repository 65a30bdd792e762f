/*
 * Builds progress dialogs through makeThemedProgressDialog and checks their range, texts,
 * modality, colours and cancelling. The first test needs only the returned object, while the
 * second sets the current theme, lets a progress value bring the dialog up and then clicks its
 * button.
 */
#include "app/shell/theme/themed_progress_dialog.h"

#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "tests/support/desktop/desktop_test.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Tessivo::AppThemeId;

class ThemedProgressDialog : public TessivoTest::DesktopTest {};

TEST_F(ThemedProgressDialog, RangeNeverCollapsesBelowOneStep)
{
    struct Row {
        const char* name;
        int maximum;
        int expected;
    };
    // A QProgressDialog whose minimum and maximum are both 0 shows a busy indicator instead of
    // progress, so 0 and -5 both have to become 1, while 37 passes through unchanged.
    const Row rows[] = {{"zero", 0, 1}, {"negative", -5, 1}, {"one", 1, 1}, {"pages", 37, 37}};
    QWidget parent;
    for (const Row& row : rows) {
        // The dialog has two possible owners, this pointer and its parent. The pointer deletes it
        // at the end of each round, which also takes it off the parent's child list, so it is not
        // deleted twice.
        const std::unique_ptr<QProgressDialog> dialog(Tessivo::makeThemedProgressDialog(
            QStringLiteral("Importing"), QStringLiteral("Reading..."), row.maximum, &parent));
        EXPECT_EQ(dialog->minimum(), 0) << row.name;
        EXPECT_EQ(dialog->maximum(), row.expected) << row.name;
    }
}

TEST_F(ThemedProgressDialog, IsAModalCancellablePanelInTheCurrentTheme)
{
    // The factory takes no theme argument, so the current theme has to be set before the call.
    Tessivo::setCurrentThemeId(AppThemeId::Light);
    const Tessivo::ThemePalette light = Tessivo::themePalette(AppThemeId::Light);
    QWidget parent;
    const std::unique_ptr<QProgressDialog> dialog(Tessivo::makeThemedProgressDialog(
        QStringLiteral("Exporting"), QStringLiteral("Page 1 of 3"), 3, &parent));

    EXPECT_EQ(dialog->parentWidget(), &parent);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Exporting"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Page 1 of 3"));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->minimumDuration(), 0);
    EXPECT_EQ(dialog->minimumWidth(), 420);
    EXPECT_TRUE(dialog->styleSheet().startsWith(Tessivo::dialogStyleSheet(AppThemeId::Light)));
    const QPushButton* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));

    QSignalSpy canceled(dialog.get(), &QProgressDialog::canceled);
    // Nothing here calls show(): with a minimum duration of 0 the first progress value makes the
    // dialog appear. 1 stays below the maximum of 3, at which the dialog would by default reset
    // and close itself.
    dialog->setValue(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // The dialog's own rule, after the shared sheet, gives it the panel colour.
    EXPECT_EQ(dialog->grab().toImage().pixelColor(3, 3).name(), light.panelBackground);
    // findChild was stored as a pointer to const, and mouseClick needs a mutable widget. The click
    // is handled before the call returns, so the signal can be counted at once.
    QTest::mouseClick(const_cast<QPushButton*>(cancel), Qt::LeftButton);
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_TRUE(dialog->wasCanceled());
}

}  // namespace
