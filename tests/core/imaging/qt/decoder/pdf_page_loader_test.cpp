/*
 * Runs the PDF loader from a file on disk to the callback that receives the pages, and checks
 * which pages arrive, in what order and with what pixels. Tests of real rendering write small PDFs
 * to temporary directories, and some compare a run on one thread with runs on several. Tests of
 * ordering, stopping and sizes plug in FakeRenderer as the worker starter: its threads follow the
 * channel's protocol of plan, claim, push or skip, and finish, but hand over ready-made images, so
 * timing and bad pages can be arranged exactly.
 */
#include "core/imaging/qt/decoder/pdf_page_loader.h"

#include "core/imaging/qt/decoder/refused_page_text.h"
#include "tests/support/documents/test_pdf.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace Tessivo {
namespace {

using TessivoTest::TestPdfPage;

// `index` counts from 0 and is the page's place in the file, not in the delivery: a page that
// fails to render leaves a gap. `count` is the file's page total, so it can be larger than the
// number of pages delivered.
struct Delivered {
    int index;
    int count;
    LoadedPage page;
};

// Collects every page; returns false on the page numbered `stopAt` (1-based; 0 never).
PageCallback collector(std::vector<Delivered>& pages, int stopAt = 0)
{
    // The lambda holds a reference to `pages`, so the vector must outlive the load it is passed
    // to.
    return [&pages, stopAt](LoadedPage&& page, int index, int count) {
        pages.push_back({index, count, std::move(page)});
        // The page is stored before this check, so the page that stops the load is kept too: with
        // stopAt 2 the second call leaves two pages and returns false. The size is at least 1
        // here, so stopAt 0 matches no page.
        return int(pages.size()) != stopAt;
    };
}

QString writeFile(const std::string& name, const std::string& bytes)
{
    const auto path = TessivoTest::make_temp_dir("pdf") / name;
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning QString does not allow.
    EXPECT_TRUE(TessivoTest::write_file_bytes(path, bytes));
    return QString::fromStdString(path.string());
}

// Samples one pixel in the middle of the top left quarter and one in the middle of the bottom
// right. On an 850 x 1100 page these are (212, 275), which must be dark, and (637, 825), which
// must be light, so ink turned into another quarter fails. One byte is read per pixel, so the
// image must be Format_Grayscale8.
bool inkSitsTopLeft(const QImage& gray)
{
    const int w = gray.width();
    const int h = gray.height();
    return gray.constScanLine(h / 4)[w / 4] < 160 && gray.constScanLine(3 * h / 4)[3 * w / 4] > 192;
}

TEST(ClampPdfRenderDpi, KeepsTheRenderResolutionWithin100To600)
{
    EXPECT_EQ(clampPdfRenderDpi(1200), 600);
    EXPECT_EQ(clampPdfRenderDpi(72), 100);
    EXPECT_EQ(clampPdfRenderDpi(300), 300);
}

TEST(LoadPdfPages, RendersEveryPageGreyAtTheClampedDpi)
{
    // The second page is turned by 90 degrees and has colour, so turning and colour are checked on
    // the same page.
    const QString path = writeFile(
        "three.pdf", TessivoTest::make_test_pdf({{612, 792, 0}, {612, 792, 90, true}, {612, 792}}));
    for (const bool keepColour : {false, true}) {
        std::vector<Delivered> pages;
        bool stopped = false;
        // 30 dpi is below the range and is raised to 100. A wrong count ends the test here, since
        // the loop below indexes three pages.
        ASSERT_EQ(loadPdfPages(path, 30, collector(pages), &stopped, keepColour), 3);
        EXPECT_FALSE(stopped);
        // PDF points are 1/72 inch: 612 / 72 * 100 = 850 and 792 / 72 * 100 = 1100, with the sides
        // swapped for the turned page.
        const QSize expectedSizes[] = {{850, 1100}, {1100, 850}, {850, 1100}};
        for (int i = 0; i < 3; ++i) {
            const LoadedPage& page = pages[i].page;
            EXPECT_EQ(pages[i].index, i);
            EXPECT_EQ(pages[i].count, 3);
            EXPECT_EQ(page.image.format(), QImage::Format_Grayscale8);
            EXPECT_EQ(page.image.size(), expectedSizes[i]);
            EXPECT_EQ(page.dpi, 100);
            EXPECT_EQ(page.dpiY, 0);
            EXPECT_TRUE(inkSitsTopLeft(page.image)) << i;
        }
        EXPECT_TRUE(pages[0].page.colorOriginal.isNull())
            << "a black-and-white page keeps no colour";
        EXPECT_EQ(pages[1].page.colorOriginal.isNull(), !keepColour) << "the red page";
    }
}

TEST(LoadPdfPages, CallbackStopEndsTheFileAndSetsTheFlag)
{
    const QString path =
        writeFile("five.pdf", TessivoTest::make_test_pdf(std::vector<TestPdfPage>(5)));
    std::vector<Delivered> pages;
    bool stopped = false;
    // The page that asks for the stop counts as delivered, so the result is 2 and not 1.
    EXPECT_EQ(loadPdfPages(path, 100, collector(pages, 2), &stopped, false), 2);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(pages.size(), 2u);
    // `pages` still holds the two pages of the first run, so from here on the return value alone
    // is checked.
    EXPECT_EQ(loadPdfPages(path, 100, collector(pages), nullptr, false), 5) << "no stop flag given";
    EXPECT_EQ(loadPdfPages(path, 100, PageCallback(), &stopped, false), 0) << "empty callback";
}

TEST(LoadPdfPages, UnreadableTruncatedOrLockedFilesGiveNoPagesAndNoStop)
{
    const std::string pdf = TessivoTest::make_test_pdf(std::vector<TestPdfPage>(4));
    const QString plain = writeFile("plain.pdf", pdf);
    const auto dir = TessivoTest::make_temp_dir("locked");
    const std::string locked = (dir / "locked.pdf").string();
    // Without this check a failed encryption would leave no locked file, and the password case
    // would pass as a second missing file.
    ASSERT_TRUE(TessivoTest::encrypt_pdf_with_qpdf(plain.toStdString(), locked))
        << "qpdf is needed";
    // The cuts keep different amounts of one valid file: its first 9 bytes, a tenth, half, and
    // everything but the last 30 bytes. Even the longest of them must give no pages at all.
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"zero bytes", writeFile("empty.pdf", "")},
        {"header only", writeFile("header.pdf", pdf.substr(0, 9))},
        {"first tenth", writeFile("tenth.pdf", pdf.substr(0, pdf.size() / 10))},
        {"first half", writeFile("half.pdf", pdf.substr(0, pdf.size() / 2))},
        {"trailer cut off", writeFile("trailer.pdf", pdf.substr(0, pdf.size() - 30))},
        {"not a PDF", writeFile("text.pdf", "hello, world\n")},
        {"password", QString::fromStdString(locked)},
        {"missing", QStringLiteral("/nonexistent/missing.pdf")},
    };
    for (const auto& c : cases) {
        std::vector<Delivered> pages;
        bool stopped = false;
        EXPECT_EQ(loadPdfPages(c.path, 150, collector(pages), &stopped, true), 0) << c.name;
        // The flag reports a stop by the callback. A file that cannot be read leaves it false,
        // which tells the two outcomes apart.
        EXPECT_FALSE(stopped) << c.name;
    }
}

TEST(LoadPdfPages, ImportsOnSeveralThreadsAtOnceEachGetTheirOwnPages)
{
    const QString three =
        writeFile("three.pdf", TessivoTest::make_test_pdf(std::vector<TestPdfPage>(3)));
    const QString five =
        writeFile("five.pdf", TessivoTest::make_test_pdf(std::vector<TestPdfPage>(5)));
    // One slot per thread, so the writes need no lock; the slots are read after the joins.
    int results[4] = {};
    std::vector<std::thread> importers;
    for (int i = 0; i < 4; ++i) {
        // `i` is taken by value because the loop changes it while the threads run. Even numbers
        // load the three-page file, odd ones the five-page file.
        importers.emplace_back([&, i] {
            std::vector<Delivered> pages;
            results[i] =
                loadPdfPages(i % 2 == 0 ? three : five, 100, collector(pages), nullptr, false);
        });
    }
    for (std::thread& importer : importers) importer.join();
    EXPECT_EQ(results[0], 3);
    EXPECT_EQ(results[1], 5);
    EXPECT_EQ(results[2], 3);
    EXPECT_EQ(results[3], 5);
}

TEST(LoadPdfPages, SeveralRenderThreadsDeliverTheSamePagesInOrderAsOne)
{
    // Pages of different sizes and turns, so a page out of place shows.
    const QString path = writeFile("mixed.pdf", TessivoTest::make_test_pdf({{612, 792},
                                                                            {300, 400, 0, true},
                                                                            {612, 792, 90},
                                                                            {200, 200},
                                                                            {612, 792, 270, true},
                                                                            {500, 300},
                                                                            {612, 792}}));
    for (const bool keepColour : {false, true}) {
        std::vector<Delivered> alone;
        // The run on one render thread sets the pages that the runs on several must match.
        ASSERT_EQ(loadPdfPagesWith(startPdfRenderWorker, 1, path, 100, collector(alone), nullptr,
                                   keepColour),
                  7);
        // 16 is more than the seven pages, so asking for more threads than there is work is
        // covered too.
        for (const int threads : {2, 4, 16}) {
            std::vector<Delivered> together;
            ASSERT_EQ(loadPdfPagesWith(startPdfRenderWorker, threads, path, 100,
                                       collector(together), nullptr, keepColour),
                      7)
                << threads << " threads";
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(together[i].index, i) << threads << " threads";
                EXPECT_EQ(together[i].count, 7);
                // QImage compares size and pixel content, not shared data, so separately rendered
                // pages can be equal.
                EXPECT_EQ(together[i].page.image, alone[i].page.image)
                    << "page " << i << ", " << threads << " threads";
                EXPECT_EQ(together[i].page.colorOriginal, alone[i].page.colorOriginal)
                    << "page " << i << ", " << threads << " threads";
            }
        }
    }
}

TEST(LoadPdfPages, ScansReadFromTheirImagesAmongRenderedPagesArriveInOrder)
{
    // At 144 dpi a 40 x 30 pt page is 80 x 60 pixels: pages that are one image of that many
    // samples are read from it, those with a box over it are rendered.
    std::vector<TessivoTest::TestScanPage> scans(9);
    for (std::size_t i = 0; i < scans.size(); ++i) {
        TessivoTest::TestScanPage& scan = scans[i];
        scan.image_width = 80;
        scan.image_height = 60;
        // Each page steps through the values 0 to 250 at its own pace, i + 1 per sample, so no two
        // pages have the same samples.
        for (int sample = 0; sample < 80 * 60; ++sample)
            scan.samples += char((sample * (i + 1)) % 251);
        // Pages 1, 4 and 7 get a black box and so must be rendered. Each stands between two pages
        // that are read from their images, which mixes the two ways in the delivery order.
        if (i % 3 == 1) scan.content += "0 g 0 0 10 10 re f\n";
    }
    const QString path = writeFile("scans.pdf", TessivoTest::make_scan_pdf(scans));
    std::vector<Delivered> alone;
    ASSERT_EQ(
        loadPdfPagesWith(startPdfRenderWorker, 1, path, 144, collector(alone), nullptr, false), 9);
    for (const int threads : {2, 4, 16}) {
        std::vector<Delivered> together;
        ASSERT_EQ(loadPdfPagesWith(startPdfRenderWorker, threads, path, 144, collector(together),
                                   nullptr, false),
                  9)
            << threads << " threads";
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(together[i].index, i) << threads << " threads";
            EXPECT_EQ(together[i].page.image, alone[i].page.image)
                << "page " << i << ", " << threads << " threads";
        }
    }
    // The samples of page 3 rise by 4: 0 * 4, 1 * 4, 2 * 4, 3 * 4. They must come back exactly,
    // with no smoothing or scaling.
    const uchar* firstRow = alone[3].page.image.constScanLine(0);
    EXPECT_EQ(std::vector<uchar>(firstRow, firstRow + 4), (std::vector<uchar>{0, 4, 8, 12}))
        << "a scan page gives its samples";
}

// The threads of this process now.
// The page over its time limit is told in its turn, with its place and the limit, and ends
// the file: the pages before it arrive, none after it, on one render thread as on several.
TEST(LoadPdfPages, APageOverTheRenderTimeLimitIsToldAndEndsTheFile)
{
    TestPdfPage slow;
    slow.strokes = 20000;
    const TestPdfPage plain;
    const QString path =
        writeFile("strokes.pdf", TessivoTest::make_test_pdf({plain, plain, slow, plain, plain}));
    // With three threads, pages after the slow one may be finished before it; they must be dropped
    // all the same.
    for (const int threads : {1, 3}) {
        std::vector<Delivered> pages;
        std::vector<RefusedPage> refused;
        bool stopped = false;
        // The 2 counts pages 0 and 1. The refused page is not among them and goes to the second
        // callback instead.
        EXPECT_EQ(loadPdfPagesWith(
                      startPdfRenderWorker, threads, path, 100, collector(pages), &stopped, false,
                      [&](const RefusedPage& page) { refused.push_back(page); },
                      std::chrono::milliseconds(1)),
                  2)
            << threads;
        ASSERT_EQ(pages.size(), 2u) << threads;
        EXPECT_EQ(pages[1].index, 1) << threads;
        ASSERT_EQ(refused.size(), 1u) << threads;
        EXPECT_EQ(refused[0].reason, RefusedPage::Reason::renderTimeLimit);
        // pageIndex counts from 0 and the message from 1, so index 2 reads as page 3. The limit of
        // 1 ms is printed in seconds, as 0.001.
        EXPECT_EQ(refused[0].pageIndex, 2);
        EXPECT_EQ(refused[0].pageCount, 5);
        EXPECT_EQ(refused[0].renderLimit, std::chrono::milliseconds(1));
        EXPECT_EQ(refusedPageText("strokes.pdf", refused[0]).toStdString(),
                  "Page 3 of 'strokes.pdf' took longer than the 0.001 s time limit to render, so "
                  "the file was not read further; its drawing is too complex. Print the file to "
                  "an image PDF or leave that page out.");
        EXPECT_FALSE(stopped) << "the caller did not stop the file";
    }
}

// Linux keeps one directory under /proc/self/task for each thread of the process, so the entries
// give the number of threads. The test's own thread is among them, so a caller subtracts a count
// taken before the load.
int threadCount()
{
    return int(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator()));
}

TEST(LoadPdfPages, RendersOnNoMoreThreadsThanAsked)
{
    const QString path =
        writeFile("eight.pdf", TessivoTest::make_test_pdf(std::vector<TestPdfPage>(8)));
    for (const int threads : {1, 2}) {
        const int before = threadCount();
        int most = 0;
        std::vector<Delivered> pages;
        const PageCallback slow = [&](LoadedPage&& page, int index, int count) {
            // A slow first page lets every worker render ahead and wait with its page.
            if (index == 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Measured inside the callback because the workers exist while the load is running.
            most = std::max(most, threadCount() - before);
            pages.push_back({index, count, std::move(page)});
            return true;
        };
        EXPECT_EQ(loadPdfPages(path, 100, slow, nullptr, false, threads), 8);
        EXPECT_LE(most, threads) << threads << " render threads asked";
    }
}

TEST(LoadPdfPages, WorkerThreadsThatCannotStart)
{
    const QString path =
        writeFile("four.pdf", TessivoTest::make_test_pdf(std::vector<TestPdfPage>(4)));
    // Throws what std::thread's constructor throws when the system has no thread to give. The
    // return type is written out because a body that only throws would be deduced as void, which
    // the conditional in onlyTheFirst could not combine with a std::thread.
    const auto refuse = []() -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    int started = 0;
    // `started` is captured by reference and counts across calls, so the first worker is real and
    // later requests throw.
    const PdfWorkerStarter onlyTheFirst = [&](PdfRenderChannel& channel) {
        return ++started == 1 ? startPdfRenderWorker(channel) : refuse();
    };
    const PdfWorkerStarter none = [&](PdfRenderChannel&) { return refuse(); };
    // A default-constructed std::thread runs nothing, so no plan would ever be published; the load
    // must return instead of waiting for one.
    const PdfWorkerStarter notJoinable = [](PdfRenderChannel&) { return std::thread(); };
    const struct {
        const char* name;
        PdfWorkerStarter starter;
        int pages;
    } cases[] = {
        {"no thread at all gives no pages", none, 0},
        {"an empty thread gives no pages", notJoinable, 0},
        {"the first worker renders alone", onlyTheFirst, 4},
    };
    for (const auto& c : cases) {
        std::vector<Delivered> pages;
        bool stopped = false;
        // Four threads are asked for, yet in the last case the one worker that starts must render
        // all four pages itself.
        EXPECT_EQ(loadPdfPagesWith(c.starter, 4, path, 100, collector(pages), &stopped, false),
                  c.pages)
            << c.name;
        EXPECT_EQ(int(pages.size()), c.pages) << c.name;
        EXPECT_FALSE(stopped) << c.name;
    }
}

// A stand-in renderer: each worker claims pages through the channel as the real one does
// and "renders" page i as images[i]. Counts the pages rendered; `render` (may be empty)
// runs before each page is queued.
struct FakeRenderer {
    // Indexed by page like `asked`, and must be at least as long. Worker threads read both without
    // a lock, so they are filled before the load and left alone during it.
    std::vector<QImage> images;
    std::vector<QSize> asked;  // the plan: pixel size asked of each page
    // Atomic because several workers add to it.
    std::atomic<int> rendered{0};
    // Called on the worker threads, possibly several at once, so a hook that shares state must do
    // its own locking.
    std::function<void(int index)> render;

    PdfWorkerStarter starter()
    {
        // Captures `this`, and the thread refers to the channel, so both must outlive the threads
        // started here.
        return [this](PdfRenderChannel& channel) {
            return std::thread([this, &channel] {
                // Each worker publishes the same plan before its first claim, so it does not
                // matter which of them comes first.
                channel.publishPlan(asked);
                int index = 0;
                QSize size;
                while (channel.claimPage(index, size)) {
                    if (render) render(index);
                    // Counted before the image is looked at, so a page that is then skipped counts
                    // as rendered.
                    ++rendered;
                    // A null image stands for a page that failed to render. skipPage settles it
                    // without an image, so the pages after it can still be delivered.
                    if (images[std::size_t(index)].isNull())
                        channel.skipPage(index);
                    else
                        channel.pushPage(index, images[std::size_t(index)]);
                }
                channel.finish();
            });
        };
    }
};

QImage filled(QSize size, Qt::GlobalColor colour, QImage::Format format = QImage::Format_RGB32)
{
    // QImage leaves new pixels uninitialised, so the fill is needed before images can be compared.
    QImage image(size, format);
    image.fill(colour);
    return image;
}

TEST(LoadPdfPages, StopDiscardsPagesRenderedAheadAndBoundsTheQueue)
{
    for (const int threads : {1, 3}) {
        FakeRenderer fake;
        fake.images.assign(12, filled({8, 8}, Qt::white));
        fake.asked.assign(12, {8, 8});
        std::vector<Delivered> delivered;
        bool stopped = false;
        EXPECT_EQ(loadPdfPagesWith(fake.starter(), threads, "unused.pdf", 300,
                                   collector(delivered, 3), &stopped, false),
                  3);
        EXPECT_TRUE(stopped);
        EXPECT_EQ(delivered.size(), 3u);
        // An upper bound and not an exact count, because how far the workers get ahead depends on
        // timing.
        EXPECT_LE(fake.rendered, 3 + int(PdfRenderChannel::kMaxQueuedPages) + threads)
            << "the queue and one page in progress per thread at most beyond the stop";
    }
}

TEST(LoadPdfPages, PagesFinishedOutOfOrderArriveInOrder)
{
    // Page 0 finishes only after page 1 has been rendered by the other thread.
    FakeRenderer fake;
    // Widths 10 to 15 mark the pages, so an image can be matched to its index after delivery.
    for (int i = 0; i < 6; ++i) fake.images.push_back(filled({10 + i, 10}, Qt::black));
    for (int i = 0; i < 6; ++i) fake.asked.push_back({10 + i, 10});
    std::mutex mutex;
    std::condition_variable pageOneDone;
    bool one = false;
    fake.render = [&](int index) {
        std::unique_lock lock(mutex);
        // Waiting releases the mutex, which lets the hook for page 1 run. The flag covers the case
        // where page 1 came first and its notification is already over. Two threads are required:
        // a single one would claim page 0 and wait for ever.
        if (index == 0) pageOneDone.wait(lock, [&] { return one; });
        if (index == 1) one = true;
        pageOneDone.notify_all();
    };
    std::vector<Delivered> delivered;
    ASSERT_EQ(loadPdfPagesWith(fake.starter(), 2, "unused.pdf", 300, collector(delivered), nullptr,
                               false),
              6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(delivered[i].index, i);
        EXPECT_EQ(delivered[i].page.image.width(), 10 + i);
    }
}

TEST(LoadPdfPages, ConsumerSkipsUndecodablePagesAndFixesSizes)
{
    FakeRenderer fake;
    // Page 0 is transparent, page 1 has no image, page 2 is twice the size asked, page 3 is one
    // pixel short of it each way, and page 4 has no size in the plan. Pages 0, 2 and 3 arrive,
    // hence the result of 3.
    fake.images = {
        filled({20, 10}, Qt::transparent, QImage::Format_ARGB32),
        QImage(),
        filled({40, 20}, Qt::black),
        filled({40, 20}, Qt::black),
        filled({30, 30}, Qt::black),
    };
    fake.asked = {{20, 10}, {20, 10}, {20, 10}, {41, 21}, {}};
    std::vector<Delivered> delivered;
    ASSERT_EQ(
        loadPdfPagesWith(fake.starter(), 2, "unused.pdf", 300, collector(delivered), nullptr, true),
        3);
    EXPECT_EQ(delivered[0].index, 0);
    EXPECT_EQ(delivered[0].page.image.constScanLine(5)[5], 255) << "transparent becomes white";
    EXPECT_EQ(delivered[1].index, 2) << "the page that did not render leaves a gap";
    EXPECT_EQ(delivered[1].page.image.size(), QSize(20, 10)) << "scaled to the asked size";
    EXPECT_EQ(delivered[2].page.image.size(), QSize(40, 20)) << "one pixel of rounding is kept";
    EXPECT_EQ(fake.rendered, 4) << "a page of no size is never rendered";
    // The total stays at the five planned pages although three arrive.
    for (const auto& d : delivered) EXPECT_EQ(d.count, 5);
}

}  // namespace
}  // namespace Tessivo
