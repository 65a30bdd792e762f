/*
 * Has pages read by a child process, which is kept from one call to the next. recognize starts the
 * child when there is none, sends the environment and the bitmap, and waits for the reply. Only a
 * decoded reply leaves the child running; after any other exchange stop() ends it, so the next
 * call begins with a new child and a stream in step. start sets child_, socket_ and owner_
 * together, and a negative child_ means there is no child.
 */
#include "platform/ocr/worker/system_ocr_worker.h"

#include "platform/ocr/system_ocr_cancel.h"
#include "platform/ocr/system_ocr_wire.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace TessivoCore {
namespace {

constexpr const char* kProgramName = "tessivo-ocr-worker";
// A reply holds a page's words: a few hundred kilobytes at most.
constexpr std::size_t kMaxReply = 16u << 20;

// The outcome is already `failed` by default in a new SystemOcrPage.
SystemOcrPage failed(std::string reason)
{
    SystemOcrPage page;
    page.reason = std::move(reason);
    return page;
}

// The stream drops trailing zeros: 1500 ms reads "1.5" and 30000 ms reads "30".
std::string seconds(std::chrono::milliseconds limit)
{
    std::ostringstream text;
    text << static_cast<double>(limit.count()) / 1000.0;
    return text.str();
}

// Takes a waitpid status. A child that was still running when stop() killed it shows as signal 9,
// one that ended before shows its own end.
std::string describe_end(int status)
{
    if (WIFSIGNALED(status)) return " (signal " + std::to_string(WTERMSIG(status)) + ")";
    if (WIFEXITED(status)) return " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    return {};
}

}  // namespace

const std::string& SystemOcrWorker::default_program()
{
    // Worked out once, on first use. A worker program beside the running executable is preferred,
    // and the path set at build time is used when none there can be run.
    static const std::string program = [] {
        std::error_code error;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error) {
            const auto beside = self.parent_path() / kProgramName;
            if (::access(beside.c_str(), X_OK) == 0) return beside.string();
        }
        return std::string(TESSIVO_OCR_WORKER_BUILD_PATH);
    }();
    return program;
}

SystemOcrWorker::SystemOcrWorker(std::string program) : program_(std::move(program))
{
}

SystemOcrWorker::~SystemOcrWorker()
{
    if (child_ > 0) stop();
}

// A worker copied into a forked process still serves its parent there: the copy lets go of
// it without touching it.
void SystemOcrWorker::forget_inherited_child()
{
    // The process id differs from owner_ only in a forked copy. Closing the descriptor there
    // leaves the parent's own one open.
    if (child_ < 0 || owner_ == ::getpid()) return;
    ::close(socket_);
    socket_ = -1;
    child_ = -1;
}

// Notes: (1) posix_spawn, not fork: the caller has many threads, and only the spawning
// thread would survive in a forked copy; (2) the sockets are close-on-exec, so a worker
// started by another thread at the same moment holds no end of this one's stream, and
// each child sees its stream end when its client goes.
bool SystemOcrWorker::start(std::string& error)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        error = std::string("the OCR worker could not be started: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 are not close-on-exec, so the child keeps the stream as its standard
    // input and output while both original ends close.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(program_.c_str()), nullptr};
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program_.c_str(), &actions, nullptr, argv, environ);
    // The parent's copy of ends[1] is closed next; while it stayed open, the child's death would
    // not show as the end of the stream.
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (spawned != 0) {
        ::close(ends[0]);
        error = "the OCR worker could not be started: " + program_ + ": " + std::strerror(spawned);
        return false;
    }
    child_ = child;
    socket_ = ends[0];
    owner_ = ::getpid();
    return true;
}

// Returns the child's wait status, or 0 when there was no child of this process.
int SystemOcrWorker::stop()
{
    forget_inherited_child();
    if (child_ < 0) return 0;
    ::close(socket_);
    socket_ = -1;
    ::kill(child_, SIGKILL);
    int status = 0;
    // Waiting collects the ended child, which would otherwise stay behind as a zombie; a signal
    // only restarts the wait.
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    return status;
}

SystemOcrPage SystemOcrWorker::recognize(const unsigned char* bmp, std::size_t size,
                                         std::chrono::milliseconds limit)
{
    // One deadline covers starting the child, both writes and the reply.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (system_ocr_cancelled()) return failed(kCancelledReason);
    std::string error;
    forget_inherited_child();
    if (child_ < 0 && !start(error)) return failed(error);

    // Sent with each page, because a running child still has the environment it was started with.
    const std::string environment = encode_environment(current_system_ocr_environment());
    FrameResult io = write_frame(socket_, environment.data(), environment.size(), deadline);
    if (io == FrameResult::done) io = write_frame(socket_, bmp, size, deadline);
    std::string reply;
    if (io == FrameResult::done) io = read_frame(socket_, reply, kMaxReply, deadline);

    SystemOcrPage page;
    // A reply that arrives whole but does not decode goes on to the switch with `done` and ends as
    // unreadable.
    if (io == FrameResult::done && decode_reply(reply, page)) return page;
    switch (io) {
        case FrameResult::timed_out: {
            stop();
            SystemOcrPage late =
                failed("the page took longer than the " + seconds(limit) + " s time limit");
            late.timedOut = true;
            return late;
        }
        case FrameResult::closed:
            // stop() supplies the status for the message as well as clearing the child away.
            return failed("the OCR worker stopped unexpectedly" + describe_end(stop()));
        case FrameResult::cancelled:
            stop();
            return failed(kCancelledReason);
        case FrameResult::done:
        case FrameResult::refused:
            break;
    }
    // After a refused frame its payload is still in the stream, so this child cannot serve another
    // page.
    stop();
    return failed("the OCR worker sent an unreadable reply");
}

}  // namespace TessivoCore
