// Every dialog that a command of the main window opens fits a 1280 x 720 screen in every
// language and stays usable there: its frame lies within the screen's room, and no part of
// it is squeezed below the size its contents need, wrapped lines included. The
// offscreen screen of this program is 1280 x 720, so each dialog is sized and placed as it
// would open there.

#include "app/desktop/desktop_window.h"
#include "app/shell/startup/window_fit.h"
#include "app/shell/translation/ui_language.h"
#include "tests/app/shell/translation/language_test.h"
#include "tests/app/workspace/batch_fixture.h"
#include "tests/support/desktop/silent_prompts.h"
#include "tests/support/test_environment.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace {

using Tessivo::UiLanguage;
using TessivoTest::everyLanguage;

constexpr QSize kScreen(1280, 720);

// The height `layout` needs at `width`: its minimum and the lines of its wrapped labels.
int neededHeight(const QLayout& layout, int width)
{
    const int minimum = layout.totalMinimumSize().height();
    return layout.hasHeightForWidth() ? std::max(minimum, layout.totalMinimumHeightForWidth(width))
                                      : minimum;
}

// Shows each dialog in every language as it opens on the screen, notes one row per dialog
// and language that does not fit or is squeezed, and rejects the dialog.
class FitInspector : public TessivoTest::SilentPrompts {
public:
    FitInspector() : previous(Tessivo::installPrompts(this)) {}
    ~FitInspector() override { Tessivo::installPrompts(previous); }

    int runDialog(QDialog& dialog) override
    {
        if (qobject_cast<QAbstractPrintDialog*>(&dialog)) return QDialog::Rejected;
        const QRect available = dialog.screen()->availableGeometry();
        const QSize room = available.size() - Tessivo::kWindowFrameAllowance;
        const bool sizedByProgram = dialog.testAttribute(Qt::WA_Resized);
        const QSize programSize = dialog.size();
        const UiLanguage before = Tessivo::configuredLanguage();
        for (const auto& [language, name] : everyLanguage()) {
            TessivoTest::showDialogInLanguage(dialog, language, sizedByProgram, programSize);
            const QString where =
                QStringLiteral("%1 %2 \"%3\"")
                    .arg(name, QString::fromLatin1(dialog.metaObject()->className()),
                         dialog.windowTitle());
            const QRect frame(dialog.pos(), dialog.size() + Tessivo::kWindowFrameAllowance);
            if (dialog.width() > room.width() || dialog.height() > room.height() ||
                !available.contains(frame))
                faults << QStringLiteral("%1: opens at %2x%3 at (%4, %5)")
                              .arg(where)
                              .arg(dialog.width())
                              .arg(dialog.height())
                              .arg(dialog.x())
                              .arg(dialog.y());
            if (const QLayout* layout = dialog.layout()) {
                const int height = neededHeight(*layout, dialog.width());
                const int width = layout->totalMinimumSize().width();
                if (height > dialog.height() || width > dialog.width())
                    faults << QStringLiteral("%1: needs %2x%3, has %4x%5")
                                  .arg(where)
                                  .arg(width)
                                  .arg(height)
                                  .arg(dialog.width())
                                  .arg(dialog.height());
            }
            dialog.hide();
            ++shown;
        }
        Tessivo::setConfiguredLanguage(before);
        return QDialog::Rejected;
    }

    QStringList faults;
    int shown = 0;

private:
    Tessivo::Prompts* previous;
};

class DialogFit : public TessivoTest::BatchWindowTest {
protected:
    void SetUp() override
    {
        // Read when the application object is made, which the base fixture does first.
        const auto config = TessivoTest::make_temp_dir("screen") / "screen.json";
        ASSERT_TRUE(TessivoTest::write_file_bytes(
            config, QStringLiteral("{\"screens\": [{\"name\": \"office\", \"x\": 0, \"y\": 0, "
                                   "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                                   "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                        .arg(kScreen.width())
                        .arg(kScreen.height())
                        .toStdString()));
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
        BatchWindowTest::SetUp();
    }
    void TearDown() override
    {
        Tessivo::setConfiguredLanguage(UiLanguage::Auto);
        BatchWindowTest::TearDown();
    }
};

TEST_F(DialogFit, EveryDialogFitsA1280By720ScreenInEveryLanguage)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
    window->resize(1280, 720);
    window->show();
    addPages(4);
    TessivoTest::Access::showCurrentRow(*window, 0);
    FitInspector inspector;
    // Two documents, so that Export Studio opens with its split rows.
    TessivoTest::runEveryWindowSlot(*window, [this] {
        if (records().size() < 4) addPages(4 - static_cast<int>(records().size()));
        records()[2].splitBefore = true;
    });
    EXPECT_GT(inspector.shown, 8 * 7);
    EXPECT_TRUE(inspector.faults.isEmpty())
        << inspector.faults.size() << " faults:\n"
        << inspector.faults.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
