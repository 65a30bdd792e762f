// tessivo-ocr-worker: reads pages with the operating system's OCR engine for one client,
// which started it with a socket as standard input and output (system_ocr_worker.h). It
// serves requests one after the other and exits when the client closes the stream.
//
// For the tests, TESSIVO_OCR_WORKER_FAULT makes it fail on every page it is sent: "hang"
// (never answers), "crash" (aborts) or "garbage" (answers with a frame no reply can have).
#include "platform/ocr/system_ocr_page.h"
#include "platform/ocr/system_ocr_wire.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using TessivoCore::FrameResult;

// A page reaches the engine fitted inside 4080 x 4080 pixels: 67 MB as 32-bit BMP.
constexpr std::size_t kMaxPage = 128u << 20;
constexpr std::size_t kMaxEnvironment = 1u << 20;
constexpr auto kNoDeadline = std::chrono::steady_clock::time_point::max();
constexpr int kIdleMs = 5000;

// The stream moves off standard output, so that nothing a library prints there can
// break a reply; such output goes to standard error instead.
int take_channel()
{
    const int channel = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (channel < 0 || nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0 ||
        ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return -1;
    ::close(nothing);
    return channel;
}

void apply(const TessivoCore::SystemOcrEnvironment& environment)
{
    for (const auto& [name, value] : environment) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

bool answer(int channel, const std::string& fault, const std::string& bmp)
{
    if (fault == "hang") {
        for (;;) ::pause();
    }
    if (fault == "crash") std::abort();
    if (fault == "garbage") {
        const std::uint64_t absurd = std::uint64_t(1) << 40;
        return ::write(channel, &absurd, sizeof absurd) == sizeof absurd;
    }
    const std::string reply = TessivoCore::encode_reply(TessivoCore::read_system_ocr_page(
        reinterpret_cast<const unsigned char*>(bmp.data()), bmp.size()));
    return TessivoCore::write_frame(channel, reply.data(), reply.size(), kNoDeadline) ==
           FrameResult::done;
}

// The heap a page leaves (some 55 MB for an A4 page) is kept while pages follow each other:
// giving it back costs up to half a second and more page faults on the next page. A worker
// left idle for a few seconds, as by a thread between jobs, gives it back.
void trim_when_idle(int channel, std::string& bmp)
{
    pollfd next{channel, POLLIN, 0};
    if (::poll(&next, 1, kIdleMs) != 0) return;
    std::string().swap(bmp);
    ::malloc_trim(0);
}

// A client that goes while a page is being read would otherwise leave this process reading
// on for minutes: this process ends as soon as the other end of its stream closes, which it
// does when the client process ends, however it ends.
// Notes 1: not the parent-death signal: it comes when the thread that started this process
// ends, and the client's threads take turns with its children.
void end_with_the_client(int channel)
{
    std::thread([channel] {
        pollfd hangUp{channel, POLLRDHUP, 0};
        while (::poll(&hangUp, 1, -1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }).detach();
}

}  // namespace

int main()
{
    const int channel = take_channel();
    if (channel < 0) return 2;
    end_with_the_client(channel);
    const char* fault = std::getenv("TESSIVO_OCR_WORKER_FAULT");
    const std::string fault_name = fault ? fault : "";

    std::string environment;
    std::string bmp;
    TessivoCore::SystemOcrEnvironment variables;
    for (;;) {
        const FrameResult request =
            TessivoCore::read_frame(channel, environment, kMaxEnvironment, kNoDeadline);
        if (request == FrameResult::closed) return 0;
        if (request != FrameResult::done ||
            TessivoCore::read_frame(channel, bmp, kMaxPage, kNoDeadline) != FrameResult::done ||
            !TessivoCore::decode_environment(environment, variables))
            return 2;
        apply(variables);
        if (!answer(channel, fault_name, bmp)) return 2;
        trim_when_idle(channel, bmp);
    }
}
