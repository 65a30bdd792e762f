// TessivoEnterprise as a child process: the real start-up, window and snapshot.
#include "tests/support/desktop/desktop_program.h"
#include "app/shell/settings_stores.h"
#include "app/shell/theme/theme_palette.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Tessivo::AppThemeId;

// The snapshot of a fresh window: 1500 x 930, the batch panel on the left on the theme's
// window background.
void expectWindowSnapshot(const std::string& path, AppThemeId theme)
{
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull()) << "no PNG at " << path;
    EXPECT_EQ(image.size(), QSize(1500, 930));
    const QColor background(Tessivo::themePalette(theme).windowBackground);
    for (const QPoint point : {QPoint(2, 400), QPoint(2, 880)})
        EXPECT_EQ(image.pixelColor(point).name(), background.name())
            << point.x() << "," << point.y();
}

// A point in the middle of the page canvas of the 1500 x 930 window.
constexpr QPoint kCanvasMiddle(680, 470);

class DesktopProgram : public TessivoTest::DesktopTest {
protected:
    std::string snapshotPath() const
    {
        return (TessivoTest::test_root() / "tmp" / "window.png").string();
    }
};

TEST_F(DesktopProgram, SnapshotShowsTheStoredThemeAndTheProgramQuitsCleanly)
{
    struct Row {
        const char* name;
        QVariant current;  // "ui/theme" in the program's store; invalid: absent
        QVariant older;    // in the older store
        AppThemeId expected;
    };
    const Row rows[] = {
        {"fresh installation", {}, {}, AppThemeId::Dark},
        {"middle", 1, {}, AppThemeId::Middle},
        {"light", 2, {}, AppThemeId::Light},
        {"above the range", 7, {}, AppThemeId::Light},
        {"below the range", -3, {}, AppThemeId::Dark},
        {"not a number", QStringLiteral("bright"), {}, AppThemeId::Dark},
        {"older store", {}, 1, AppThemeId::Middle},
        {"program's store first", 2, 1, AppThemeId::Light},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            Tessivo::ProgramSettings current;
            current.clear();
            if (row.current.isValid()) current.setValue(QStringLiteral("ui/theme"), row.current);
            Tessivo::OlderProgramSettings older;
            older.clear();
            if (row.older.isValid()) older.setValue(QStringLiteral("ui/theme"), row.older);
        }
        const QString olderFile = Tessivo::OlderProgramSettings().fileName();
        const std::string olderBefore = TessivoTest::read_file_bytes(olderFile.toStdString());
        QFile::remove(QString::fromStdString(snapshotPath()));

        const TessivoTest::CommandResult run =
            TessivoTest::run_desktop_program({"--ui-snapshot", snapshotPath()});
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        expectWindowSnapshot(snapshotPath(), row.expected);

        // The theme in force is written back to the program's store only.
        Tessivo::ProgramSettings current;
        current.sync();
        EXPECT_EQ(current.value(QStringLiteral("ui/theme")).toInt(),
                  static_cast<int>(row.expected));
        EXPECT_EQ(TessivoTest::read_file_bytes(olderFile.toStdString()), olderBefore);
    }
}

TEST_F(DesktopProgram, SnapshotWithAStartupFileStillQuitsAfterTheSnapshot)
{
    const std::string document = (TessivoTest::test_root() / "tmp" / "scan.png").string();
    QImage page(40, 40, QImage::Format_Grayscale8);
    page.fill(255);
    ASSERT_TRUE(page.save(QString::fromStdString(document)));

    const TessivoTest::CommandResult run = TessivoTest::run_desktop_program(
        {document, "--split-preview", "--ui-snapshot", snapshotPath()});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    expectWindowSnapshot(snapshotPath(), AppThemeId::Dark);
}

// The snapshot waits for the start-up import, so it shows the imported pages: two
// letter-size pages at 300 DPI, whose import outlasts the snapshot's 350 ms.
TEST_F(DesktopProgram, SnapshotWithStartupFilesShowsTheImportedPages)
{
    QImage page(2550, 3300, QImage::Format_Grayscale8);
    page.fill(255);
    // A black block near the top left: the page is not blank, and its middle stays white.
    for (int y = 200; y < 600; ++y) std::memset(page.scanLine(y) + 200, 0, 800);
    std::vector<std::string> arguments;
    for (const char* name : {"p1.png", "p2.png"}) {
        const std::string document = (TessivoTest::test_root() / "tmp" / name).string();
        ASSERT_TRUE(page.save(QString::fromStdString(document)));
        arguments.push_back(document);
    }
    arguments.insert(arguments.end(), {"--ui-snapshot", snapshotPath()});

    const TessivoTest::CommandResult run = TessivoTest::run_desktop_program(arguments);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    const QImage image(QString::fromStdString(snapshotPath()));
    ASSERT_FALSE(image.isNull());
    // The middle of the canvas shows the fitted white page, not the empty-batch panel.
    EXPECT_EQ(image.pixelColor(kCanvasMiddle).name(), QStringLiteral("#ffffff"));
}

TEST_F(DesktopProgram, WindowIsBuiltUnderTheProgramIdentityAndTakesItsSwapSessionAlong)
{
    // The swap store puts its sessions under the application's data folder, which the
    // identity names: a window built before the identity was set would miss this folder.
    const QString swapRoot =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
        QStringLiteral("/SwapSessions");
    ASSERT_TRUE(swapRoot.contains(QStringLiteral("Orvane Labs/Tessivo Razizizode")));
    ASSERT_FALSE(QDir(swapRoot).exists());

    const TessivoTest::CommandResult run =
        TessivoTest::run_desktop_program({"--ui-snapshot", snapshotPath()});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_TRUE(QDir(swapRoot).exists());
    EXPECT_EQ(QDir(swapRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(DesktopProgram, SnapshotLeavesTheStoredWindowPlacementAlone)
{
    {
        Tessivo::ProgramSettings settings;
        settings.setValue(QStringLiteral("window/maximized"), true);
        settings.setValue(QStringLiteral("window/geometry"), QByteArray("earlier geometry"));
    }
    const TessivoTest::CommandResult run =
        TessivoTest::run_desktop_program({"--ui-snapshot", snapshotPath()});
    EXPECT_EQ(run.exit_code, 0) << run.errors;

    Tessivo::ProgramSettings settings;
    settings.sync();
    EXPECT_TRUE(settings.value(QStringLiteral("window/maximized")).toBool());
    EXPECT_EQ(settings.value(QStringLiteral("window/geometry")).toByteArray(),
              QByteArray("earlier geometry"));
}

// On a 1280 x 720 screen the fresh window used to open at 1500 x 930, its right part and
// status bar off the screen; it fits, offscreen and under a real X server (where no window
// manager adds a frame, so the window is its frame).
TEST_F(DesktopProgram, AFreshWindowFitsASmallScreen)
{
    ASSERT_TRUE(TessivoTest::program_available("xvfb-run")) << "install xvfb (scripts/test does)";
    const struct {
        const char* name;
        bool xServer;
    } rows[] = {{"offscreen", false}, {"X server", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(QString::fromStdString(snapshotPath()));
        const std::vector<std::string> arguments{"--ui-snapshot", snapshotPath()};
        const TessivoTest::CommandResult run =
            row.xServer ? TessivoTest::run_desktop_program_on_x_server(arguments, 1280, 720)
                        : TessivoTest::run_desktop_program(arguments, 1280, 720);
        EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
        const QImage image(QString::fromStdString(snapshotPath()));
        ASSERT_FALSE(image.isNull());
        EXPECT_LE(image.width(), 1280);
        EXPECT_LE(image.height(), 720);
        EXPECT_GE(image.width(), 1200) << "the window still takes most of the screen";
        EXPECT_GE(image.height(), 640);
    }
}

// The same snapshot through a real X server and Qt's xcb platform: a native window is
// created, mapped and painted.
TEST_F(DesktopProgram, SnapshotOnARealXServer)
{
    ASSERT_TRUE(TessivoTest::program_available("xvfb-run")) << "install xvfb (scripts/test does)";
    Tessivo::ProgramSettings().setValue(QStringLiteral("ui/theme"), 1);

    const TessivoTest::CommandResult run =
        TessivoTest::run_desktop_program_on_x_server({"--ui-snapshot", snapshotPath()});
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    expectWindowSnapshot(snapshotPath(), AppThemeId::Middle);
}

}  // namespace
