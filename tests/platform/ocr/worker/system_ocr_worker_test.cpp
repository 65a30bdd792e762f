#include "platform/ocr/worker/system_ocr_worker.h"

#include "platform/ocr/system_ocr_cancel.h"
#include "platform/ocr/system_ocr_wire.h"
#include "tests/support/gui_application.h"
#include "tests/support/process_table.h"
#include "tests/support/test_environment.h"
#include "tests/support/text_page.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

extern char** environ;

namespace TessivoCore {
namespace {

using namespace std::chrono_literals;

constexpr auto kRoomy = 2min;

std::string bmpOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

std::string textPage()
{
    TessivoTest::ensure_gui_application();
    return bmpOf(TessivoTest::draw_text_page(
                     QSize(1200, 400),
                     {QStringLiteral("Annual report"), QStringLiteral("Public library")},
                     QPoint(60, 150), 60, 150)
                     .image);
}

const unsigned char* bytes(const std::string& data)
{
    return reinterpret_cast<const unsigned char*>(data.data());
}

// Same outcome, reason and words, boxes bit for bit.
void expectSamePage(const SystemOcrPage& actual, const SystemOcrPage& expected,
                    const std::string& name)
{
    EXPECT_EQ(actual.outcome, expected.outcome) << name;
    EXPECT_EQ(actual.reason, expected.reason) << name;
    ASSERT_EQ(actual.lines.size(), expected.lines.size()) << name;
    for (std::size_t l = 0; l < actual.lines.size(); ++l) {
        const auto& got = actual.lines[l].words;
        const auto& want = expected.lines[l].words;
        ASSERT_EQ(got.size(), want.size()) << name << " line " << l;
        for (std::size_t w = 0; w < got.size(); ++w) {
            EXPECT_EQ(got[w].text, want[w].text) << name;
            EXPECT_EQ(got[w].x, want[w].x) << name << " " << want[w].text;
            EXPECT_EQ(got[w].y, want[w].y) << name << " " << want[w].text;
            EXPECT_EQ(got[w].width, want[w].width) << name << " " << want[w].text;
            EXPECT_EQ(got[w].height, want[w].height) << name << " " << want[w].text;
        }
    }
}

// One worker reads page after page: each as this process would read it, with the
// environment of the moment (the language folder changes between pages).
TEST(SystemOcrWorker, ReadsEveryPageAsTheEngineDoesInProcess)
{
    TessivoTest::ensure_gui_application();
    const QImage colour =
        TessivoTest::draw_text_page(QSize(900, 300), {QStringLiteral("Delivery note")},
                                    QPoint(60, 150), 60, 100)
            .image.convertToFormat(QImage::Format_RGB32);
    QImage blank(2480, 3508, QImage::Format_Grayscale8);
    blank.fill(255);
    const std::string noLanguages = TessivoTest::make_temp_dir("no-languages").string() + "/";

    struct Case {
        const char* name;
        std::string bmp;
        std::optional<std::string> tessdata;
        SystemOcrOutcome outcome;
    };
    const Case cases[] = {
        {"grey text page", textPage(), std::nullopt, SystemOcrOutcome::read},
        {"32-bit page", bmpOf(colour), std::nullopt, SystemOcrOutcome::read},
        {"blank A4 page", bmpOf(blank), std::nullopt, SystemOcrOutcome::read},
        {"bytes that are no BMP", "BM and nothing else", std::nullopt, SystemOcrOutcome::failed},
        {"no language installed", textPage(), noLanguages, SystemOcrOutcome::unavailable},
        {"languages back", textPage(), std::nullopt, SystemOcrOutcome::read},
    };
    SystemOcrWorker worker;
    for (const auto& c : cases) {
        if (c.tessdata)
            ::setenv("TESSDATA_PREFIX", c.tessdata->c_str(), 1);
        else
            ::unsetenv("TESSDATA_PREFIX");
        const SystemOcrPage inProcess = read_system_ocr_page(bytes(c.bmp), c.bmp.size());
        const SystemOcrPage viaWorker = worker.recognize(bytes(c.bmp), c.bmp.size(), kRoomy);
        EXPECT_EQ(inProcess.outcome, c.outcome) << c.name << ": " << inProcess.reason;
        expectSamePage(viaWorker, inProcess, c.name);
    }
}

// Every failure of the worker fails only its page: the next one is read by a new worker.
TEST(SystemOcrWorker, AWorkerThatHangsDiesOrBabblesFailsOnlyItsPage)
{
    const std::string page = textPage();
    const SystemOcrPage inProcess = read_system_ocr_page(bytes(page), page.size());
    ASSERT_EQ(inProcess.outcome, SystemOcrOutcome::read) << inProcess.reason;
    const std::string missing = TessivoTest::make_temp_dir("nothing").string() + "/worker";

    struct Case {
        const char* name;
        std::string program;
        const char* fault;
        std::chrono::milliseconds limit;
        std::string reason;
    };
    const Case cases[] = {
        {"hangs past the limit", SystemOcrWorker::default_program(), "hang", 300ms,
         "the page took longer than the 0.3 s time limit"},
        {"crashes", SystemOcrWorker::default_program(), "crash", kRoomy,
         "the OCR worker stopped unexpectedly (signal 6)"},
        {"answers garbage", SystemOcrWorker::default_program(), "garbage", kRoomy,
         "the OCR worker sent an unreadable reply"},
        {"cannot start", missing, nullptr, kRoomy,
         "the OCR worker could not be started: " + missing + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        if (c.fault)
            ::setenv("TESSIVO_OCR_WORKER_FAULT", c.fault, 1);
        else
            ::unsetenv("TESSIVO_OCR_WORKER_FAULT");
        SystemOcrWorker worker(c.program);
        const SystemOcrPage failed = worker.recognize(bytes(page), page.size(), c.limit);
        EXPECT_EQ(failed.outcome, SystemOcrOutcome::failed) << c.name;
        EXPECT_EQ(failed.reason, c.reason) << c.name;
        EXPECT_TRUE(failed.lines.empty()) << c.name;

        ::unsetenv("TESSIVO_OCR_WORKER_FAULT");
        if (c.program != missing)
            expectSamePage(worker.recognize(bytes(page), page.size(), kRoomy), inProcess, c.name);
    }
}

// A cancel flag set on the reading thread, before the page or while its worker hangs over
// it, fails the page at once instead of at the time limit and leaves no worker running; the
// next page is read by a new worker, and a flag left unset changes nothing.
TEST(SystemOcrWorker, ACancelledPageFailsAtOnceAndLeavesNoWorker)
{
    const std::string page = textPage();
    const SystemOcrPage inProcess = read_system_ocr_page(bytes(page), page.size());
    struct Case {
        const char* name;
        bool setBefore;
    };
    for (const Case c : {Case{"set before the page", true}, Case{"set while it hangs", false}}) {
        ::setenv("TESSIVO_OCR_WORKER_FAULT", "hang", 1);
        SystemOcrWorker worker;
        std::atomic<bool> cancel{c.setBefore};
        SystemOcrPage failed;
        {
            const SystemOcrCancelScope scope(cancel);
            // The flag is set once the worker runs: the wait for its reply must notice it.
            std::thread canceller([&cancel] {
                while (!cancel &&
                       TessivoTest::live_children_running(::getpid(), "tessivo-ocr-worker") == 0)
                    std::this_thread::yield();
                cancel = true;
            });
            failed = worker.recognize(bytes(page), page.size(), kRoomy);
            canceller.join();
        }
        ::unsetenv("TESSIVO_OCR_WORKER_FAULT");
        EXPECT_EQ(failed.outcome, SystemOcrOutcome::failed) << c.name;
        EXPECT_EQ(failed.reason, SystemOcrWorker::kCancelledReason) << c.name;
        EXPECT_EQ(TessivoTest::live_children_running(::getpid(), "tessivo-ocr-worker"), 0)
            << c.name;

        std::atomic<bool> unset{false};
        const SystemOcrCancelScope scope(unset);
        expectSamePage(worker.recognize(bytes(page), page.size(), kRoomy), inProcess, c.name);
    }
}

// A client that goes while its page is being read takes its worker with it: the worker
// program watches its stream.
TEST(SystemOcrWorker, AWorkerEndsWhenItsClientGoesMidPage)
{
    const std::string page = textPage();
    ::setenv("TESSIVO_OCR_WORKER_FAULT", "hang", 1);
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const std::string program = SystemOcrWorker::default_program();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    ::unsetenv("TESSIVO_OCR_WORKER_FAULT");

    const auto noDeadline = std::chrono::steady_clock::time_point::max();
    const std::string environment = encode_environment(current_system_ocr_environment());
    EXPECT_EQ(write_frame(ends[0], environment.data(), environment.size(), noDeadline),
              FrameResult::done);
    EXPECT_EQ(write_frame(ends[0], page.data(), page.size(), noDeadline), FrameResult::done);
    ::close(ends[0]);

    // The child's process descriptor turns readable when it ends.
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    ASSERT_GE(process, 0);
    pollfd ended{process, POLLIN, 0};
    const bool endedInTime = ::poll(&ended, 1, 20000) == 1;
    ::close(process);
    if (!endedInTime) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(endedInTime) << "the worker read on after its client went";
    EXPECT_TRUE(WIFEXITED(status)) << status;
}

}  // namespace
}  // namespace TessivoCore
