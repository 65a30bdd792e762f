// The scanner controller without hardware: listing and selection, the deferred start and
// its busy rule, and the two virtual sources with their pages and signal order.

#include "app/intake/twain_controller.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include <memory>

#include "tests/app/intake/controller_signal_log.h"
#include "tests/app/intake/intake_fixture.h"

namespace TessivoTest {
namespace {

using Tessivo::TwainController;

const QString kFeeder = TwainController::kVirtualFeederEntry;
const QString kFlatbed = TwainController::kVirtualFlatbedEntry;
const WId kWindow = 0x5eed;

// Opens the store that SetUp clears. QSettings can be neither copied nor moved, so the object has
// to be returned as a temporary, which is built directly in the caller.
QSettings settingsStore()
{
    return QSettings(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise"));
}

using ControllerTest = IntakeTest;

struct RestoreRow {
    const char* name;
    const char* remembered;  // null: no key
    QString selected;
};

TEST_F(ControllerTest, InitializeListsTheVirtualSourcesAndRestoresTheRememberedChoice)
{
    // The stored text is trimmed before it is compared, but letter case counts. Whatever matches
    // no listed source falls back to the feeder.
    const RestoreRow rows[] = {
        {"nothing remembered", nullptr, kFeeder},
        {"remembered with blanks", "  TWAIN Flatbed Scanner (Virtual)\t", kFlatbed},
        {"remembered scanner no longer listed", "Gone Scanner [WIA]", kFeeder},
        {"another letter case", "twain flatbed scanner (virtual)", kFeeder},
    };
    for (const RestoreRow& row : rows) {
        SCOPED_TRACE(row.name);
        {
            // The inner scope ends the settings object, which writes its changes out, before the
            // controller is created and reads them.
            QSettings settings = settingsStore();
            settings.clear();
            if (row.remembered) settings.setValue("scanner/lastSelected", row.remembered);
        }
        TwainController controller;
        ControllerSignalLog log(controller);
        ASSERT_TRUE(controller.initialize(kWindow));
        EXPECT_EQ(controller.sourceNames(), QStringList({kFeeder, kFlatbed}));
        EXPECT_EQ(controller.selectedSource(), row.selected);
        EXPECT_EQ(controller.parentWindow(), kWindow);
        EXPECT_EQ(log.events, QStringList{QStringLiteral("status Ready (%1)").arg(row.selected)});
    }
}

TEST_F(ControllerTest, SelectionIsRememberedAcrossControllersAndUnknownTextsChangeNothing)
{
    {
        TwainController first;
        first.initialize(kWindow);
        ControllerSignalLog log(first);
        EXPECT_FALSE(first.selectScanner(QStringLiteral("Not A Scanner")));
        EXPECT_FALSE(first.selectScanner(kFlatbed.toLower()));
        // A refused selection stays without effect in both places: no status is sent and nothing
        // is stored.
        EXPECT_TRUE(log.events.isEmpty());
        EXPECT_FALSE(settingsStore().contains("scanner/lastSelected"));

        EXPECT_TRUE(first.selectScanner(kFlatbed));
        EXPECT_EQ(log.events, QStringList{QStringLiteral("status Selected: ") + kFlatbed});
        EXPECT_TRUE(first.initialize(kWindow));  // a refresh keeps a choice that is listed
        EXPECT_EQ(first.selectedSource(), kFlatbed);
    }
    // The first controller is gone, so the flatbed can come just from the settings; without them
    // the feeder would be selected.
    TwainController second;
    second.initialize(kWindow);
    EXPECT_EQ(second.selectedSource(), kFlatbed);
}

TEST_F(ControllerTest, WhileBusyAScanAndARefreshAreRefusedButSelectionWorks)
{
    TwainController controller;
    controller.initialize(kWindow);
    ControllerSignalLog log(controller);
    ASSERT_TRUE(controller.startScan(scanRequest(300, 0)));
    EXPECT_TRUE(controller.busy());
    // Taken after the accepted start, so that the comparison below shows the two refused calls
    // sent no signal of their own.
    const QStringList scheduled = log.events;

    EXPECT_FALSE(controller.startScan(scanRequest(300, 0)));
    EXPECT_FALSE(controller.initialize(0));
    EXPECT_EQ(log.events, scheduled);
    // The refused refresh passed 0 as its window, so an unchanged window proves it was turned away
    // before it stored anything.
    EXPECT_EQ(controller.parentWindow(), kWindow);
    EXPECT_TRUE(controller.selectScanner(kFlatbed));  // the running scan keeps its copy

    ASSERT_TRUE(log.waitForOutcome());
    EXPECT_FALSE(controller.busy());
    // The text names the feeder although the flatbed was selected before the scan began its work:
    // the source is fixed when the start is accepted.
    EXPECT_TRUE(log.events.contains(
        QStringLiteral("status Acquiring simulated scan (%1)...").arg(kFeeder)));
    // Shows that the outcome released the controller. This second scan is not awaited; the
    // controller is destroyed with it merely scheduled.
    EXPECT_TRUE(controller.startScan(scanRequest(300, 0)));
}

// dpi is what the test asks for and pageDpi what the pages must report. size follows from pageDpi
// for a sheet of 8.5 by 11 inches: 8.5 * 300 = 2550 and 11 * 300 = 3300.
struct VirtualRow {
    const char* name;
    QString entry;
    int sourceMode;
    int dpi;
    int pages;
    int pageDpi;
    QSize size;
};

void PrintTo(const VirtualRow& row, std::ostream* out)
{
    *out << row.name;
}

class VirtualScanTest : public IntakeTest, public testing::WithParamInterface<VirtualRow> {};

TEST_P(VirtualScanTest, DeliversItsPagesInTheContractOrder)
{
    const VirtualRow& row = GetParam();
    TwainController controller;
    controller.initialize(kWindow);
    ASSERT_TRUE(controller.selectScanner(row.entry));
    ControllerSignalLog log(controller);
    ASSERT_TRUE(controller.startScan(scanRequest(row.dpi, row.sourceMode)));
    ASSERT_TRUE(log.waitForOutcome());

    // The pages come in index order, then completion, and the closing status last.
    QStringList expected{QStringLiteral("status Acquiring simulated scan (%1)...").arg(row.entry)};
    for (int i = 0; i < row.pages; ++i)
        expected << QStringLiteral("page %1 %2").arg(i).arg(row.pageDpi);
    expected << QStringLiteral("completed %1").arg(row.pages)
             << QStringLiteral("status Scan complete. Ingested %1 page(s).").arg(row.pages);
    EXPECT_EQ(log.events, expected);
    EXPECT_FALSE(log.busyAtOutcome);

    for (const QImage& page : log.pages) {
        EXPECT_EQ(page.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(page.size(), row.size);
        EXPECT_EQ(qGray(page.pixel(0, 0)), 245);  // paper
        // The footer band darkens the paper; the manifest rows put ink on it.
        EXPECT_LT(qGray(page.pixel(0, page.height() - 1)), 220);
        int ink = 0;
        // A strip around the line two inches down the page, scaled with the resolution. At 300 dpi
        // it starts at 600 - 21 = 579 and is 42 rows high; at 100 dpi it starts at 193 and is 14
        // rows high.
        const int y0 = 2 * row.pageDpi - row.pageDpi / 14;
        for (int y = y0; y < y0 + row.pageDpi / 7; ++y) {
            const uchar* line = page.constScanLine(y);
            // Counts pixels darker than 128. Paper at 245 stays out of the sum, so a blank strip
            // gives 0.
            for (int x = 0; x < page.width(); ++x) ink += line[x] < 128;
        }
        EXPECT_GT(ink, 0);
    }
}

// Two pages need both the feeder entry and source mode 1 or 2; the feeder in mode 0 and the
// flatbed in mode 1 give one. A resolution of 0 becomes 300, while 50 is raised to 100.
INSTANTIATE_TEST_SUITE_P(
    Sources, VirtualScanTest,
    testing::Values(VirtualRow{"FeederAt300", kFeeder, 1, 300, 2, 300, {2550, 3300}},
                    VirtualRow{"FeederDuplexAt200", kFeeder, 2, 200, 2, 200, {1700, 2200}},
                    VirtualRow{"FeederAsFlatbed", kFeeder, 0, 300, 1, 300, {2550, 3300}},
                    VirtualRow{"FlatbedInFeederMode", kFlatbed, 1, 150, 1, 150, {1275, 1650}},
                    // The page's own resolution is reported, not the request outside the range.
                    VirtualRow{"NoResolutionCountsAs300", kFeeder, 0, 0, 1, 300, {2550, 3300}},
                    VirtualRow{"TooLowClampedTo100", kFlatbed, 0, 50, 1, 100, {850, 1100}}),
    [](const testing::TestParamInfo<VirtualRow>& info) { return info.param.name; });

TEST_F(ControllerTest, WithoutInitializeTheEmptySelectionScansTheVirtualFeeder)
{
    TwainController controller;
    ControllerSignalLog log(controller);
    ASSERT_TRUE(controller.startScan(scanRequest(100, 1)));
    ASSERT_TRUE(log.waitForOutcome());
    // Nothing was selected, so the parentheses stay empty. The two pages below show that the
    // feeder was used, as the flatbed gives one.
    EXPECT_EQ(log.events.first(), QStringLiteral("status Acquiring simulated scan ()..."));
    EXPECT_EQ(log.pages.size(), 2);
}

TEST_F(ControllerTest, DeletingTheControllerFromAPageSlotEndsTheScanSilently)
{
    auto* controller = new TwainController;
    controller->initialize(kWindow);
    QStringList events;
    // The scan has two pages and the controller goes during the first, so neither "page 1" nor
    // "completed" may be recorded.
    QObject::connect(controller, &TwainController::pageScanned, controller,
                     [&events, controller](const QImage&, int index, int) {
                         events << QStringLiteral("page %1").arg(index);
                         delete controller;
                     });
    QObject::connect(controller, &TwainController::scanCompleted,
                     [&events] { events << "completed"; });
    bool destroyed = false;
    QObject::connect(controller, &QObject::destroyed, [&destroyed] { destroyed = true; });
    ASSERT_TRUE(controller->startScan(scanRequest(100, 1)));

    QEventLoop loop;
    // Connecting after startScan is early enough because the scan does its work from the event
    // loop, which starts below. The queued quit lets the deleting slot return first.
    QObject::connect(controller, &QObject::destroyed, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    // The loop also ends when the minute runs out; this flag tells that case from a real deletion.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(events, QStringList{"page 0"});
}

}  // namespace
}  // namespace TessivoTest
