#include "platform/ocr/worker/system_ocr_worker_pool.h"

#include "tests/support/gui_application.h"
#include "tests/support/process_table.h"
#include "tests/support/text_page.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <latch>
#include <semaphore>
#include <thread>
#include <vector>

namespace TessivoCore {
namespace {

using namespace std::chrono_literals;

constexpr auto kRoomy = 2min;

std::string textPage()
{
    TessivoTest::ensure_gui_application();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TessivoTest::draw_text_page(QSize(1200, 400),
                                {QStringLiteral("Annual report"), QStringLiteral("Public library")},
                                QPoint(60, 150), 60, 150)
        .image.save(&buffer, "BMP");
    return bytes.toStdString();
}

const unsigned char* bytes(const std::string& data)
{
    return reinterpret_cast<const unsigned char*>(data.data());
}

std::vector<std::string> wordsOf(const SystemOcrPage& page)
{
    std::vector<std::string> words;
    for (const SystemOcrLine& line : page.lines)
        for (const SystemOcrWord& word : line.words) words.push_back(word.text);
    return words;
}

int workerChildren()
{
    return TessivoTest::live_children_running(
        ::getpid(), std::filesystem::path(SystemOcrWorker::default_program()).filename());
}

// Threads that read pages only a few at a time share that few children, each reading as the
// engine does in process; the children end with the threads.
TEST(SystemOcrWorkerPool, KeepsAsManyChildrenAsPagesReadAtOnce)
{
    const std::string page = textPage();
    const SystemOcrPage inProcess = read_system_ocr_page(bytes(page), page.size());
    ASSERT_EQ(inProcess.outcome, SystemOcrOutcome::read) << inProcess.reason;
    ASSERT_FALSE(wordsOf(inProcess).empty());

    struct Case {
        const char* name;
        int threads;
        int atOnce;
    };
    const Case cases[] = {
        {"six threads, two pages at a time", 6, 2},
        {"four threads, one page at a time", 4, 1},
        {"three threads, all at once", 3, 3},
    };
    for (const Case& c : cases) {
        SystemOcrWorkerPool pool;
        std::counting_semaphore<> atOnce(c.atOnce);
        std::latch read(c.threads);
        std::latch mayEnd(1);
        std::vector<std::vector<std::string>> words(std::size_t(c.threads) * 2);
        std::vector<std::thread> threads;
        for (int t = 0; t < c.threads; ++t) {
            threads.emplace_back([&, t] {
                for (int p = 0; p < 2; ++p) {
                    atOnce.acquire();
                    words[std::size_t(t) * 2 + std::size_t(p)] =
                        wordsOf(pool.recognize(bytes(page), page.size(), kRoomy));
                    atOnce.release();
                }
                read.count_down();
                mayEnd.wait();
            });
        }
        read.wait();
        EXPECT_GE(pool.workers(), 1) << c.name;
        EXPECT_LE(pool.workers(), c.atOnce) << c.name;
        EXPECT_EQ(workerChildren(), pool.workers()) << c.name;
        mayEnd.count_down();
        for (std::thread& thread : threads) thread.join();
        for (const auto& pageWords : words) EXPECT_EQ(pageWords, wordsOf(inProcess)) << c.name;
        EXPECT_EQ(pool.workers(), 0) << c.name << ": children outlived their threads";
        EXPECT_EQ(workerChildren(), 0) << c.name;
    }
}

// Threads take turns with the children: a child started by a thread that has ended reads on
// for the others.
TEST(SystemOcrWorkerPool, AChildServesOnAfterTheThreadThatStartedItEnds)
{
    const std::string page = textPage();
    const SystemOcrPage inProcess = read_system_ocr_page(bytes(page), page.size());
    ASSERT_EQ(inProcess.outcome, SystemOcrOutcome::read) << inProcess.reason;
    SystemOcrWorkerPool pool;
    std::latch startedIt(1);
    std::latch mayEnd(1);
    std::thread starter([&] {
        EXPECT_EQ(wordsOf(pool.recognize(bytes(page), page.size(), kRoomy)), wordsOf(inProcess));
        startedIt.count_down();
        mayEnd.wait();
    });
    startedIt.wait();
    EXPECT_EQ(wordsOf(pool.recognize(bytes(page), page.size(), kRoomy)), wordsOf(inProcess));
    mayEnd.count_down();
    starter.join();
    const SystemOcrPage after = pool.recognize(bytes(page), page.size(), kRoomy);
    EXPECT_EQ(after.outcome, SystemOcrOutcome::read) << after.reason;
    EXPECT_EQ(wordsOf(after), wordsOf(inProcess));
    EXPECT_EQ(pool.workers(), 1);
    EXPECT_EQ(workerChildren(), 1);
}

// A child that fails its page goes back to the pool and is restarted for the next one: the
// page after a failure reads, and no child is added or lost.
TEST(SystemOcrWorkerPool, AChildThatFailsItsPageServesTheNextOne)
{
    const std::string page = textPage();
    const SystemOcrPage inProcess = read_system_ocr_page(bytes(page), page.size());
    ASSERT_EQ(inProcess.outcome, SystemOcrOutcome::read) << inProcess.reason;

    struct Case {
        const char* fault;
        std::chrono::milliseconds limit;
    };
    const Case cases[] = {{"hang", 300ms}, {"crash", kRoomy}, {"garbage", kRoomy}};
    for (const Case& c : cases) {
        SystemOcrWorkerPool pool;  // the child starts with the fault set
        ::setenv("TESSIVO_OCR_WORKER_FAULT", c.fault, 1);
        const SystemOcrPage failed = pool.recognize(bytes(page), page.size(), c.limit);
        ::unsetenv("TESSIVO_OCR_WORKER_FAULT");
        EXPECT_EQ(failed.outcome, SystemOcrOutcome::failed) << c.fault;
        EXPECT_EQ(workerChildren(), 0) << c.fault;
        EXPECT_EQ(wordsOf(pool.recognize(bytes(page), page.size(), kRoomy)), wordsOf(inProcess))
            << c.fault;
        EXPECT_EQ(pool.workers(), 1) << c.fault;
        EXPECT_EQ(workerChildren(), 1) << c.fault;
    }
}

}  // namespace
}  // namespace TessivoCore
